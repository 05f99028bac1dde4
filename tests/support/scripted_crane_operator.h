#pragma once
// A scripted crane operator for the pipe levels. Each frame it looks at the puzzle (open task slots, the stock
// platforms, the piece on the hook) and at the crane, and works only what a player works: the four virtual axes
// the crane keys write ("CraneHorizontal" slew, "CraneArmVertical" luff, "CraneStretchVertical" telescope,
// "CraneCordVertical" hook up) and the level screen's buttons (the TRUCK | CRANE switch, RELEASE, START WATER),
// pressed as a click would press them. It never moves the crane, the hook or a piece itself.
//
// A task: swing the empty hook over the platform of the slot's type, lower it into the piece's pick-up zone and
// wait for the piece, haul it up to a safe height, swing over the slot, lower it close to the ground and release.
// The boom tip is kept about 5 m above the turntable, its reach set by the telescope.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/car_park_game_rule.h"
#include "core/car_park_ui_ctrl.h"
#include "core/tip.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "vehicles/crane_control.h"
#include "vehicles/joint_items.h"
#include "vehicles/pipe_mission_manager.h"
#include "vehicles/vehicle_type.h"

namespace parksim::testing {

class ScriptedCraneOperator {
public:
    enum class Phase { Start, Raise, Swing, Lower, Wait, Release, Settle, Water, Done };
    Phase phase = Phase::Start;
    int released = 0;  // pieces dropped
    std::string trace;   // the last phase change, for failure messages
    std::string status;  // where the crane stands against the goal, for failure messages
    // Where the controls go: by default straight onto the virtual axes; a windowed host presses keys instead.
    std::function<void(float slew, float luff, float telescope, float hook)> output;
    // How a button is pressed: by default as a click would press it.
    std::function<void(engine::ui::Selectable*)> click;
    // How a tip is tapped away: by default a press of the primary pointer.
    std::function<void(engine::GameObject*)> tap;

    void Tick() {
        CarParkGameRule* rule = CarParkGameRule::Instance();
        PipeMissionManager* pipes = rule ? rule->pipeMissionManager.Get() : nullptr;
        CarParkUICtrl* ui = rule ? rule->uiCtrl.Get() : nullptr;
        VehicleType* vehicle = rule ? rule->currentVehicleType.Get() : nullptr;
        CraneControl* crane = vehicle ? vehicle->targetCrane.Get() : nullptr;
        const double now = engine::Time::unscaledTime;  // a tip may hold the game clock
        const float dt = static_cast<float>(engine::Time::deltaTime);
        if (!rule || !ui || !crane) return Out(0, 0, 0, 0);
        // A tip holds the game clock until it is tapped away (a first level's hints): tap it once it reads.
        if (tapDown_) {
            engine::Input::InjectMouseButton(0, false);
            tapDown_ = false;
        }
        if (Tip* hint = engine::FindObjectOfType<Tip>(); hint && hint->readOver) {
            Out(0, 0, 0, 0);
            if (now - lastTap_ > 0.5) {
                lastTap_ = now;
                if (tap) {
                    tap(hint->gameObject());
                } else {
                    engine::Input::InjectMouseButton(0, true);
                    tapDown_ = true;
                }
            }
            return;
        }
        // The water run: press START WATER once it shows.
        if (engine::ui::Button* start = ui->startFluidButton.Get(); start && start->gameObject()->activeInHierarchy()) {
            Out(0, 0, 0, 0);
            // Again after a second when the first tap only closed a tip.
            if (phase != Phase::Water || now - lastClick_ > 1.0) {
                if (phase != Phase::Water) Set(Phase::Water);
                lastClick_ = now;
                Press(start);
            }
            return;
        }
        if (!pipes || pipes->CheckFinish() || phase == Phase::Water) return Out(0, 0, 0, 0);
        // Crane work: the switch to CRANE once, then wait for the unfold.
        if (phase == Phase::Start) {
            engine::ui::Toggle* sw = ui->switchCar.Get();
            if (!crane->inOpenState || !crane->canControl) {
                if (sw && sw->gameObject()->activeInHierarchy() && sw->isOn() && now - lastClick_ > 1.0) {
                    lastClick_ = now;
                    Press(sw);
                }
                return Out(0, 0, 0, 0);
            }
            Set(Phase::Raise);
        }
        DiscControl* disc = crane->disc.Get();
        if (!disc) return Out(0, 0, 0, 0);
        WaterPipeSegment* carried = nullptr;
        if (Cargocontrol* c = disc->currentCargo.Get()) carried = c->GetComponent<WaterPipeSegment>();
        if (pipes->IsDealingPiece()) return Out(0, 0, 0, 0);

        // The goal: the platform of the nearest open task's type while the hook is empty, that task's slot with
        // a piece on the hook.
        WaterPipeSetter* task = Task(pipes, carried);
        if (!task) return Out(0, 0, 0, 0);
        engine::Vector3 goal;
        float lowHeight;  // the hook's height over the goal's ground at the bottom of the move
        if (!carried || IsWaiting(pipes, carried)) {
            WaterPipePlatform* stock = pipes->GetWaterPipePlatform(task->pipeDirectionType);
            WaterPipeSegment* waiting = stock ? stock->waterPipeInstance.Get() : nullptr;
            if (!waiting) return Out(0, 0, 0, 0);
            goal = waiting->transform()->position();
            lowHeight = 3.2f;
        } else {
            goal = task->transform()->position();
            lowHeight = 3.1f;  // the piece clear of its neighbours' flanges: the load's limit box stops above them
        }
        engine::Transform* axis = crane->body.Get() ? crane->body->transform() : crane->transform();
        engine::Transform* tip = crane->discArmConnectTarget.Get();
        if (!tip) return Out(0, 0, 0, 0);
        const engine::Vector3 a = axis->position(), t = tip->position(), d = disc->transform()->position();
        const float bearingGoal = Bearing(goal - a), bearingTip = Bearing(t - a);
        const float slewError = Wrap(bearingGoal - bearingTip);
        const float radiusGoal = Flat(goal - a), radiusTip = Flat(t - a);
        const float tipHeight = 5.0f + a.y;
        const float discGap = Flat(goal - d);
        const float hookHeight = d.y - goal.y;

        float slew = 0, luff = 0, tele = 0, hook = 0;
        status = "slew error " + std::to_string(slewError) + ", reach " + std::to_string(radiusTip) + "/" +
                 std::to_string(radiusGoal) + ", tip height " + std::to_string(t.y) + ", hook gap " +
                 std::to_string(discGap) + ", hook height " + std::to_string(hookHeight);
        switch (phase) {
            case Phase::Raise:  // hook up to the carrying height
                hook = 1;
                if (hookHeight > 4.6f || CordShort(crane)) Set(Phase::Swing);
                break;
            case Phase::Swing: {  // over the goal: slew first, then height and reach
                // What one frame moves at full speed: a coarse frame (a busy machine) gets a wider band.
                const float slewBand = std::max(1.0f, 25.0f * dt * 1.5f);
                const float reachBand = std::max(0.25f, 1.5f * dt * 1.5f);
                if (std::fabs(slewError) > slewBand) {
                    slew = Clamp(slewError / 12.0f);
                } else {
                    luff = Clamp((tipHeight - t.y) / 1.5f);
                    tele = Clamp((radiusGoal - radiusTip) / 1.2f);
                    if (std::fabs(radiusGoal - radiusTip) < reachBand && std::fabs(tipHeight - t.y) < 0.6f &&
                        discGap < 0.65f)
                        Set(Phase::Lower);
                }
                break;
            }
            case Phase::Lower:
                if (discGap > 1.2f) {
                    Set(Phase::Swing);
                    break;
                }
                // A band a metre deep: full speed down from above it, up from below it, done inside.
                if (hookHeight > lowHeight + 0.4f) hook = hookHeight > lowHeight + 1.5f ? -1.0f : -0.6f;
                else if (hookHeight < lowHeight - 0.6f) hook = 0.6f;
                else Set(carried && !IsWaiting(pipes, carried) ? Phase::Release : Phase::Wait);
                break;
            case Phase::Wait:  // the pick-up zone takes its time
                if (carried && !IsWaiting(pipes, carried)) Set(Phase::Raise);
                else if (now - since_ > 4.0) Set(Phase::Raise);  // not taken: try again
                break;
            case Phase::Release:
                if (engine::ui::Button* release = ui->forceReleaseButton.Get();
                    release && release->gameObject()->activeInHierarchy() && now - since_ > 0.5) {
                    Press(release);
                    ++released;
                    Set(Phase::Settle);
                }
                break;
            case Phase::Settle:
                if (!carried && now - since_ > 1.5) Set(Phase::Raise);
                else if (carried && now - since_ > 1.5) Set(Phase::Release);  // the tap only closed a tip
                break;
            default:
                break;
        }
        Out(slew, luff, tele, hook);
    }

    void Release() { Out(0, 0, 0, 0); }

    static float Bearing(engine::Vector3 v) { return glm::degrees(std::atan2(v.x, v.z)); }
    static float Flat(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    static float Wrap(float deg) {
        while (deg > 180) deg -= 360;
        while (deg < -180) deg += 360;
        return deg;
    }
    static float Clamp(float v) { return std::clamp(v, -1.0f, 1.0f); }

private:
    void Set(Phase p) {
        phase = p;
        since_ = engine::Time::unscaledTime;
        trace = PhaseName(p) + " at " + std::to_string(since_);
    }
    static std::string PhaseName(Phase p) {
        static const char* names[] = {"Start", "Raise", "Swing", "Lower", "Wait", "Release", "Settle", "Water", "Done"};
        return names[static_cast<int>(p)];
    }
    void Press(engine::ui::Selectable* s) {
        if (click) return click(s);
        if (auto* b = dynamic_cast<engine::ui::Button*>(s)) b->Press();
        if (auto* t = dynamic_cast<engine::ui::Toggle*>(s)) t->SetIsOn(!t->isOn());
    }
    void Out(float slew, float luff, float tele, float hook) {
        if (output) return output(slew, luff, tele, hook);
        engine::Input::SetAxis("CraneHorizontal", slew);
        engine::Input::SetAxis("CraneArmVertical", luff);
        engine::Input::SetAxis("CraneStretchVertical", tele);
        engine::Input::SetAxis("CraneCordVertical", hook);
    }
    static bool CordShort(CraneControl* crane) {
        const MoveLocalItem* cord = crane->discCrodItem.Get();
        return cord && cord->GetCurrentValue() <= crane->discCrodLimit.x + 0.05f;
    }
    static bool IsWaiting(PipeMissionManager* pipes, WaterPipeSegment* piece) {
        for (const auto& p : pipes->waterPipePlatforms)
            if (p && p->waterPipeInstance.Get() == piece) return true;
        return false;
    }
    // The open task slot the operator works on: the one the piece on the hook fits, else the first open one.
    static WaterPipeSetter* Task(PipeMissionManager* pipes, WaterPipeSegment* carried) {
        WaterPipeSetter* first = nullptr;
        for (const auto& s : pipes->waterPipeSettersInMissions) {
            WaterPipeSetter* slot = s.Get();
            if (!slot || slot->isFinish) continue;
            if (!first) first = slot;
            if (carried && slot->pipeDirectionType == carried->pipeDirectionType) return slot;
        }
        return first;
    }
    double since_ = 0;
    double lastClick_ = -10;
    double lastTap_ = -10;
    bool tapDown_ = false;
};

}  // namespace parksim::testing
