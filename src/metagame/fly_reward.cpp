/*
 * Runs a gift that flies along a spline at intervals, asks the player about it in a dialog and
 * pays weighted random rewards. FlyRewardControl counts down, picks a path and starts
 * FlyFollowSpline, which raises overEvents near the path's end. A tap opens DialogPanel_FlyReward,
 * which stops the time scale while open; a success answer raises watchAdSucceedEvents and ends the
 * show. FlyRewards draws from the weighted table that FlyRewardsDemo fills, and the demo queues
 * each payment until its animation time has passed. Delayed callbacks hold engine::Ref handles and
 * resolve them again before touching a component.
 */
#include "metagame/fly_reward.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/main.h"
#include "core/time_manager.h"
#include "engine/audio/playlist_controller_component.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/spline/spline.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/fuel.h"
#include "metagame/get_reward_anim.h"
#include "services/analytics_event.h"
#include "ui/tween_enum_names.h"
#include "ui/ui_tween.h"

ENGINE_ENUM_NAMES(FlyFollowSpline::ClampMode, "Clamp", "Loop", "PingPong");
ENGINE_ENUM_NAMES(FlyFollowSpline::UpdateHook, "Update", "LateUpdate", "FixedUpdate");

using Varnel::Widget::UITween;

namespace {
std::string TimeText() { return engine::text::FormatFloat(engine::Time::time); }
}  // namespace

// The modulo keeps the result within 0 to n - 1: for n = 3 a draw of 217 gives 1. An empty list
// gives -1, so callers must rule that out before indexing.
int flyreward::PickIndex(int n) {
    if (n <= 0) return -1;
    return engine::Random::Range(0, 100 * n) % n;
}

// ------------------------------------------------------------------------------------------- FlyRewardControl

ENGINE_COMPONENT(FlyRewardControl, engine::Component)
void FlyRewardControl::Describe(engine::TypeBuilder<FlyRewardControl>& t) {
    t.Field("intervalTime", &FlyRewardControl::intervalTime);
    t.Field("nowTime", &FlyRewardControl::nowTime);
    t.Field("giftBGMusics", &FlyRewardControl::giftBGMusics);
    t.Field("dialogPanel_FlyReward", &FlyRewardControl::dialogPanel_FlyReward);
    t.Field("pathList", &FlyRewardControl::pathList);
    t.Field("flyingGift", &FlyRewardControl::flyingGift);
    t.Field("watchAdSucceedEvents", &FlyRewardControl::watchAdSucceedEvents);
    t.Method("OnClickGift", &FlyRewardControl::OnClickGift);
    t.Method("Close", &FlyRewardControl::Close);
    t.Method("OnWatchAdSucceed", &FlyRewardControl::OnWatchAdSucceed);
    t.Method("OnNoAD", &FlyRewardControl::OnNoAD);
    t.Method("StartShow", &FlyRewardControl::StartShow);
    t.Method("ShowOver", &FlyRewardControl::ShowOver);
}

// The lookup is cached, and repeated if the cached ref no longer resolves. The result can be null,
// so callers test it.
FlyFollowSpline* FlyRewardControl::Mover() {
    if (!_flyFollowSpline.Get()) _flyFollowSpline = GetComponentInChildren<FlyFollowSpline>(true);
    return _flyFollowSpline.Get();
}

// The dialog sets the scale to 0 while open, so this also blocks a second tap behind it. The small
// threshold avoids an exact float comparison with zero.
bool FlyRewardControl::CanTapGift() { return TimeManager::scale() > 0.001f; }

void FlyRewardControl::Start() {
    // Paths that do not resolve are dropped once here, so the random pick in StartShow does not
    // land on them.
    std::erase_if(pathList, [](const engine::Ref<engine::Spline>& s) { return !s.Get(); });
    Mover();
    if (engine::GameObject* g = flyingGift.Get()) {
        giftButton_ = g->GetComponent<engine::ui::Button>();
        g->SetActive(false);
    }
    // The first gift waits a full interval, whatever value nowTime was loaded with.
    nowTime = intervalTime;
}

void FlyRewardControl::Update() {
    // Done before the isShowing return, because the button matters precisely while the gift is in
    // flight.
    if (engine::ui::Button* b = giftButton_.Get()) b->interactable = CanTapGift();
    if (isShowing) return;
    // The test comes before the subtraction: with 0.01 left and a frame of 0.02 the timer drops to
    // -0.01, and the show starts on the next update.
    if (nowTime <= 0) StartShow();
    else nowTime -= static_cast<float>(engine::Time::deltaTime);
}

void FlyRewardControl::StartShow() {
    engine::GameObject* music = engine::GameObject::Find("PlaylistController");
    auto* playlist = music ? music->GetComponent<engine::PlaylistControllerComponent>() : nullptr;
    if (playlist) {
        // The playlist to return to is the one playing now (the scene's start playlist when none plays).
        gameBGMusic = playlist->currentPlaylistName();
        if (gameBGMusic.empty()) gameBGMusic = playlist->startPlaylistName();
        // Works on a copy so giftBGMusics stays whole. The tune now playing is taken out so that
        // the music changes; if nothing else is left, it simply plays on.
        std::vector<std::string> tunes = giftBGMusics;
        if (auto it = std::find(tunes.begin(), tunes.end(), gameBGMusic); it != tunes.end()) tunes.erase(it);
        if (!tunes.empty()) playlist->StartPlaylist(tunes[flyreward::PickIndex(static_cast<int>(tunes.size()))]);
    }
    if (engine::GameObject* g = flyingGift.Get()) g->SetActive(true);
    // This stops the countdown in Update until ShowOver clears it, even if no path or mover is
    // found below.
    isShowing = true;
    FlyFollowSpline* mover = Mover();
    std::string pathName;
    // With no paths the mover keeps the Spline it already has and is still started.
    if (pathList.empty()) {
        engine::LogError("Empty Gift path");
    } else if (mover) {
        mover->Spline = pathList[flyreward::PickIndex(static_cast<int>(pathList.size()))];
    }
    if (mover) {
        if (engine::Spline* s = mover->Spline.Get()) pathName = s->gameObject()->name();
        mover->StartMove();
    }
    engine::Log(gameObject()->name() + " StartShow " + pathName + " --> Time " + TimeText());
}

// Undoes StartShow and restarts the countdown from a full interval.
void FlyRewardControl::ShowOver() {
    engine::Log(gameObject()->name() + " ShowOver --> Time " + TimeText());
    if (engine::GameObject* g = flyingGift.Get()) g->SetActive(false);
    isShowing = false;
    nowTime = intervalTime;
    // An empty name means there is no playlist to go back to. It is cleared afterwards, so a
    // second ShowOver does not restart the music.
    if (!gameBGMusic.empty()) {
        engine::GameObject* music = engine::GameObject::Find("PlaylistController");
        if (auto* playlist = music ? music->GetComponent<engine::PlaylistControllerComponent>() : nullptr)
            playlist->StartPlaylist(gameBGMusic);
    }
    gameBGMusic.clear();
}

void FlyRewardControl::OnClickGift() {
    if (!CanTapGift()) return;  // a paused game stays paused: the dialog would set the time going again
    DialogPanel_FlyReward* dialog = dialogPanel_FlyReward.Get();
    if (!dialog) return;
    // The dialog stores these callbacks, so they hold a ref and do nothing if this component is
    // gone by the time they run.
    engine::Ref<FlyRewardControl> self(this);
    dialog->ShowInfo(kAskText, nullptr, false,
                     [self] {
                         if (FlyRewardControl* me = self.Get()) me->OnWatchAdSucceed();
                     },
                     [self] {
                         if (FlyRewardControl* me = self.Get()) me->OnNoAD();
                     },
                     nullptr);
    AnalyticsEvent::LogEventName("Fly Git On Click Gift");
}

void FlyRewardControl::OnWatchAdSucceed() {
    // Handlers run while the gift is still active and isShowing is set; ShowOver comes after them.
    watchAdSucceedEvents.Invoke();
    ShowOver();
    AnalyticsEvent::LogEventName("Fly Git OnWatchAdSucceed");
}

void FlyRewardControl::OnNoAD() {
    // The show is not ended here, so the gift can still be tapped after the tip is closed.
    if (DialogPanel_FlyReward* dialog = dialogPanel_FlyReward.Get())
        dialog->ShowInfo(kNoAdText, nullptr, true, nullptr, nullptr, nullptr);
}

// -------------------------------------------------------------------------------------------- FlyFollowSpline

ENGINE_COMPONENT(FlyFollowSpline, engine::Component)
void FlyFollowSpline::Describe(engine::TypeBuilder<FlyFollowSpline>& t) {
    t.Field("needTransformPointFlag", &FlyFollowSpline::needTransformPointFlag);
    t.Field("Spline", &FlyFollowSpline::Spline);
    t.Field("Clamping", &FlyFollowSpline::Clamping);
    t.Field("InitialF", &FlyFollowSpline::InitialF);
    t.Field("Speed", &FlyFollowSpline::Speed);
    t.Field("Forward", &FlyFollowSpline::Forward);
    t.Field("UpdateIn", &FlyFollowSpline::UpdateIn);
    t.Field("overEvents", &FlyFollowSpline::overEvents);
    t.Method("ReStart", &FlyFollowSpline::ReStart);
    t.Method("MoveOver", &FlyFollowSpline::MoveOver);
}

// Puts the mover back at InitialF with a non-negative Speed. Both flags are reset first, because
// each exit below leaves a different state for Step to act on.
void FlyFollowSpline::StartMove() {
    mTF = InitialF;
    Speed = std::fabs(Speed);
    isMoving = false;
    waiting_ = false;
    engine::Spline* s = Spline.Get();
    if (!s) {
        // Step returns early without a spline, so nothing moves yet, but movement begins once an
        // initialised one is assigned.
        isMoving = true;
        return;
    }
    s->Refresh();
    if (!s->IsInitialized()) {
        waiting_ = true;  // checked again each frame
        return;
    }
    // Places the object on the start point now, so it is not seen at its old position until the
    // next Step.
    Place();
    isMoving = true;
}

void FlyFollowSpline::Place() {
    engine::Spline* s = Spline.Get();
    if (!s) return;
    targetPos = s->Interpolate(mTF);
    targetTan = s->GetTangent(mTF);
    targetUp = s->GetUp(mTF);
    if (needTransformPointFlag) {
        // TransformPoint also adds the spline's position, which must not affect directions, so the
        // transformed origin is subtracted. For a spline at (10,0,0) with scale 2, tangent (1,0,0)
        // becomes (12,0,0) - (10,0,0) = (2,0,0). Scale therefore stays in the tangent and up
        // vectors.
        const engine::Vector3 origin = s->transform()->TransformPoint({0, 0, 0});
        targetPos = s->transform()->TransformPoint(targetPos);
        targetTan = s->transform()->TransformPoint(targetTan) - origin;
        targetUp = s->transform()->TransformPoint(targetUp) - origin;
    }
    // Only the position is applied; the tangent and up vector are just stored.
    transform()->SetPosition(targetPos);
}

void FlyFollowSpline::Step(float dt) {
    engine::Spline* s = Spline.Get();
    // Waits for the spline to initialise, then starts from InitialF. It returns either way, so the
    // frame that ends the wait places the object without advancing it.
    if (waiting_ && s) {
        s->Refresh();
        if (s->IsInitialized()) {
            waiting_ = false;
            mTF = InitialF;
            Place();
            isMoving = true;
        }
        return;
    }
    if (!isMoving || !s || !s->IsInitialized()) return;
    const float length = s->Length();
    // A zero frame time, as when paused, or a spline without length skips the advance, but the
    // object is still placed below.
    if (length > 0 && dt > 0) {
        int dir = Dir();
        // PingPong moves with clamping so that it stops at the ends, where the line after the move
        // reverses the direction.
        const auto mode = Clamping == ClampMode::Loop ? engine::SplineClamping::Loop : engine::SplineClamping::Clamp;
        // The step is a distance: Speed 10 with dt 0.02 asks for 0.2 along the spline. The mTF
        // that comes back is the position on the path, with 0 and 1 as its ends.
        mTF = s->Move(mTF, Speed * dt, dir, mode);
        if (Clamping == ClampMode::PingPong && (mTF >= 1.0f || mTF <= 0.0f)) dir = -dir;
        SetDir(dir);
    }
    Place();
    // Arrival counts from 0.99, so it does not depend on hitting 1 exactly. Place has already run,
    // so handlers find the object at its final position.
    if (mTF >= 0.99f) MoveOver();
}

// The guard makes overEvents fire once per run. The flag is cleared before the call, so a handler
// may call StartMove without its new state being overwritten.
void FlyFollowSpline::MoveOver() {
    if (!isMoving) return;
    isMoving = false;
    overEvents.Invoke();
}

// UpdateIn selects which of the three hooks steps the mover, so it advances once per cycle; the
// fixed hook uses the fixed time step.
void FlyFollowSpline::Update() {
    if (UpdateIn == UpdateHook::Update) Step(static_cast<float>(engine::Time::deltaTime));
}
void FlyFollowSpline::LateUpdate() {
    if (UpdateIn == UpdateHook::LateUpdate) Step(static_cast<float>(engine::Time::deltaTime));
}
void FlyFollowSpline::FixedUpdate() {
    if (UpdateIn == UpdateHook::FixedUpdate) Step(static_cast<float>(engine::Time::fixedDeltaTime));
}

// ------------------------------------------------------------------------------------------------- FlyRewards

ENGINE_RECORD(FlyRewardActionConfigure)
void FlyRewardActionConfigure::Describe(engine::RecordBuilder<FlyRewardActionConfigure>& r) {
    r.Field("weight", &FlyRewardActionConfigure::weight);
    r.Field("action", &FlyRewardActionConfigure::action);
}

ENGINE_COMPONENT(FlyRewards, engine::Component)
void FlyRewards::Describe(engine::TypeBuilder<FlyRewards>& t) {
    t.Field("onlyFirstGiftReward", &FlyRewards::onlyFirstGiftReward);
    t.Field("GiftFlyRewardFirstTimePrefsKey", &FlyRewards::GiftFlyRewardFirstTimePrefsKey);
    t.Field("firstRewardAction", &FlyRewards::firstRewardAction);
    t.Field("actionList", &FlyRewards::actionList);
    t.Method("InvokeRandomAction", &FlyRewards::InvokeRandomAction);
}

void FlyRewards::Start() {
    if (!actionList.empty()) SetActionList(actionList);
}

// The list is taken by value, which lets Start pass the member itself although it is cleared
// first. Entry i of actionRateList always describes entry i of actionList.
void FlyRewards::SetActionList(std::vector<ActionConfigure> list) {
    actionList.clear();
    actionRateList.clear();
    float sum = 0;
    for (ActionConfigure& a : list) {
        const float w = std::max(0.0f, a.weight);
        // Each rate holds start, end and weight, later divided by the sum. Weights 1, 0 and 3 give
        // [0, 0.25), an empty range at 0.25, and [0.25, 1). A negative weight counts as 0.
        actionRateList.push_back({sum, sum + w, w});
        sum += w;
        actionList.push_back(std::move(a));
    }
    // If no entry has weight, the ranges stay empty and IndexFor finds nothing.
    if (sum > 0)
        for (engine::Vector3& r : actionRateList) r /= sum;
}

// One new weight changes the share of all entries, so the whole table is rebuilt. A lone action of
// weight 1 covers [0, 1); adding one of weight 3 shrinks it to [0, 0.25).
void FlyRewards::AddActionList(std::function<void()> fn, float weight) {
    std::vector<ActionConfigure> list = std::move(actionList);
    list.emplace_back(std::move(fn), weight);
    SetActionList(std::move(list));
}

// Ranges include their start but not their end, so a draw on a boundary belongs to the later entry
// and entries without weight are skipped. Returns -1 for an empty or weightless table.
int FlyRewards::IndexFor(float r) const {
    int last = -1;
    for (int i = 0; i < static_cast<int>(actionRateList.size()); ++i) {
        const engine::Vector3& rate = actionRateList[i];
        if (rate.y > rate.x) last = i;
        if (rate.x <= r && r < rate.y) return i;
    }
    // A draw of exactly 1 belongs to the last entry that has a weight.
    if (r >= 1.0f && last >= 0) return last;
    return -1;
}

int FlyRewards::GetRandomActionIndex() const { return IndexFor(engine::Random::Value()); }

void FlyRewards::InvokeRandomAction() {
    // Here the weight is only a switch, not a chance: above 0 the first reward is still due. It is
    // zeroed at once, so this branch is tried once per component.
    if (firstRewardAction.weight > 0) {
        firstRewardAction.weight = 0;
        // With onlyFirstGiftReward the stored value must also be 0, which limits the reward to one
        // across launches. If it was already given, the call goes on to the random draw.
        if (!onlyFirstGiftReward || engine::Prefs::GetInt(GiftFlyRewardFirstTimePrefsKey, 0) == 0) {
            // Stored before the action runs, so a nested call or an interrupted action does not
            // give the first reward again.
            engine::Prefs::SetInt(GiftFlyRewardFirstTimePrefsKey, 1);
            firstRewardAction.action.Invoke();
            engine::Log(GiftFlyRewardFirstTimePrefsKey);
            return;
        }
    }
    const int index = GetRandomActionIndex();
    engine::Log("Random Action Index " + engine::text::FormatInt(index) + " --> TIme  " + TimeText());
    if (index < 0) {
        engine::LogError("Null Action");
        return;
    }
    actionList[index].action.Invoke();
}

// Pays at once if the text or animation is missing, so a reward does not depend on its display.
// Otherwise the payment waits for animTime.
void FlyRewards::PlayRewardAnim(int count, engine::ui::Text* text, GetRewardAnim* anim, std::function<void()> pay,
                                engine::Object* owner) {
    if (!text || !anim) {
        if (pay) pay();
        return;
    }
    text->SetText("+" + engine::text::FormatInt(count));
    anim->PlayAnim();
    engine::tween::DelayedCall(anim->animTime, std::move(pay), true, owner);
}

// --------------------------------------------------------------------------------------------- FlyRewardsDemo

ENGINE_COMPONENT(FlyRewardsDemo, engine::Component)
void FlyRewardsDemo::Describe(engine::TypeBuilder<FlyRewardsDemo>& t) {
    t.Field("FlyRewardsAciton", &FlyRewardsDemo::FlyRewardsAciton);
    t.Field("moneyRewardText", &FlyRewardsDemo::moneyRewardText);
    t.Field("moneyRewarAnim", &FlyRewardsDemo::moneyRewarAnim);
    t.Field("goldRewardText", &FlyRewardsDemo::goldRewardText);
    t.Field("goldRewarAnim", &FlyRewardsDemo::goldRewarAnim);
    t.Field("hpRewardText", &FlyRewardsDemo::hpRewardText);
    t.Field("hpRewarAnim", &FlyRewardsDemo::hpRewarAnim);
    t.Field("oilRewardText", &FlyRewardsDemo::oilRewardText);
    t.Field("oilRewarAnim", &FlyRewardsDemo::oilRewarAnim);
    t.Field("InitRewardFlag", &FlyRewardsDemo::InitRewardFlag);
    t.Method("AddMoney", &FlyRewardsDemo::AddMoney);
    t.Method("AddOil", &FlyRewardsDemo::AddOil);
    t.Method("InitGiftRewardActions", &FlyRewardsDemo::InitGiftRewardActions);
}

void FlyRewardsDemo::Start() {
    // The animation objects stay hidden until Later activates the one it needs.
    for (GetRewardAnim* a : {moneyRewarAnim.Get(), goldRewarAnim.Get(), hpRewarAnim.Get(), oilRewarAnim.Get()})
        if (a) a->gameObject()->SetActive(false);
    InitGiftRewardActions();
}

void FlyRewardsDemo::InitGiftRewardActions() {
    if (InitRewardFlag) return;
    // Set before the lookup, so a missing FlyRewards is not tried again. If the flag is already
    // true in the loaded data, the table below is not installed.
    InitRewardFlag = true;
    FlyRewards* rewards = FlyRewardsAciton.Get();
    if (!rewards) return;
    engine::Ref<FlyRewardsDemo> self(this);
    // Builds an action for a fixed amount; the ref makes it do nothing once this component is
    // gone.
    auto money = [self](int n) {
        return [self, n] {
            if (FlyRewardsDemo* me = self.Get()) me->AddMoney(n);
        };
    };
    auto oil = [self](int n) {
        return [self, n] {
            if (FlyRewardsDemo* me = self.Get()) me->AddOil(n);
        };
    };
    // The weights add up to 100, so each reads as a percentage. A draw of 0.7 falls in [0.65,
    // 0.85) and pays 8000 money.
    std::vector<FlyRewards::ActionConfigure> table;
    table.emplace_back(money(2000), 40.0f);
    table.emplace_back(money(4000), 25.0f);
    table.emplace_back(money(8000), 20.0f);
    table.emplace_back(oil(60), 10.0f);
    table.emplace_back(oil(10), 5.0f);
    // Replaces any actions that were loaded with the component.
    rewards->SetActionList(std::move(table));
}

// Queues the payment under an id and lets the animation's callback collect it. PayPending empties
// the same queue, and whichever comes first pays.
void FlyRewardsDemo::Later(int count, engine::ui::Text* text, GetRewardAnim* anim, std::function<void()> pay) {
    if (text && anim) anim->gameObject()->SetActive(true);
    const int id = nextId_++;
    // Must be queued before PlayRewardAnim, which calls back immediately when the text or
    // animation is missing; the lookup would then find nothing and the reward would be lost.
    pending_.emplace_back(id, std::move(pay));
    engine::Ref<FlyRewardsDemo> self(this);
    FlyRewards::PlayRewardAnim(count, text, anim, [self, id] {
        FlyRewardsDemo* me = self.Get();
        if (!me) return;
        // Searched by id because removing other entries shifts positions. No match means
        // PayPending has already paid it.
        auto it = std::find_if(me->pending_.begin(), me->pending_.end(), [id](const auto& p) { return p.first == id; });
        if (it == me->pending_.end()) return;
        auto fn = std::move(it->second);
        // Removed before the call, so the payment cannot be found twice and may itself queue
        // another.
        me->pending_.erase(it);
        if (fn) fn();
    }, this);
}

void FlyRewardsDemo::PayPending() {
    // The queue is taken over before anything is paid, so animation callbacks that fire later find
    // no entry, and rewards queued by a payment do not disturb the loop.
    auto pending = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pending_.clear();
    for (auto& p : pending)
        if (p.second) p.second();
}

void FlyRewardsDemo::AddMoney(int count) {
    engine::Log("AddMoneu " + engine::text::FormatInt(count) + " --> TIme " + TimeText());
    // The money is earned when the queued payment runs, not at this call. The lambda carries only
    // the amount, so it does not need this component.
    Later(count, moneyRewardText.Get(), moneyRewarAnim.Get(), [count] { Main::EarnMoney(count, false); });
}

void FlyRewardsDemo::AddOil(int amount) {
    engine::Log("AddOil " + engine::text::FormatInt(amount) + " --> TIme " + TimeText());
    Later(amount, oilRewardText.Get(), oilRewarAnim.Get(),
          [amount] { OilAdder::GetSington()->WatchADsdPlayerLife(static_cast<float>(amount)); });
}

// -------------------------------------------------------------------------------------- DialogPanel_FlyReward

ENGINE_COMPONENT(DialogPanel_FlyReward, engine::Component)
void DialogPanel_FlyReward::Describe(engine::TypeBuilder<DialogPanel_FlyReward>& t) {
    t.Field("info", &DialogPanel_FlyReward::info);
    t.Field("ok", &DialogPanel_FlyReward::ok);
    t.Field("yes", &DialogPanel_FlyReward::yes);
    t.Field("no", &DialogPanel_FlyReward::no);
    t.Field("closeButton", &DialogPanel_FlyReward::closeButton);
    t.Field("noADImage", &DialogPanel_FlyReward::noADImage);
    t.Field("noADSprite", &DialogPanel_FlyReward::noADSprite);
    t.Field("nomalSprite", &DialogPanel_FlyReward::nomalSprite);
    t.Method("OnOK", &DialogPanel_FlyReward::OnOK);
    t.Method("OnWatchAdSucceed", &DialogPanel_FlyReward::OnWatchAdSucceed);
    t.Method("OnNoAD", &DialogPanel_FlyReward::OnNoAD);
    t.Method("OnNo", &DialogPanel_FlyReward::OnNo);
    t.Method("Open", &DialogPanel_FlyReward::Open);
    t.Method("Close", &DialogPanel_FlyReward::Close);
}

void DialogPanel_FlyReward::ShowInfo(const std::string& text, std::function<void()> okFn, bool isTip,
                                     std::function<void()> watchAdSucceed, std::function<void()> noAd,
                                     std::function<void()> noFn) {
    // Only the callbacks of the requested kind are replaced; showing a tip leaves the ad answers
    // as they were.
    if (isTip) {
        OKFunction = std::move(okFn);
    } else {
        WatchAdSucceedFunction = std::move(watchAdSucceed);
        NoAdFunction = std::move(noAd);
        NoFunction = std::move(noFn);
    }
    engine::Ref<DialogPanel_FlyReward> self(this);
    // The delay matters when an answer opens the next message: OnNoAD runs its callback, which
    // calls ShowInfo, and then closes the panel. Shown at once, the new message would be hidden by
    // that Close.
    engine::tween::DelayedCall(0.1f, [self, text, isTip] {
        if (DialogPanel_FlyReward* me = self.Get()) me->Show(text, isTip);
    }, true, this);
}

void DialogPanel_FlyReward::Show(const std::string& text, bool isTip) {
    engine::Log(text);
    if (engine::ui::Text* t = info.Get()) t->SetText(text);
    Open();
    auto set = [](const engine::Ref<engine::GameObject>& r, bool on) {
        if (engine::GameObject* g = r.Get()) g->SetActive(on);
    };
    set(ok, isTip);
    set(yes, !isTip);
    set(no, !isTip);
    engine::ui::Text* infoText = info.Get();
    engine::ui::Image* image = noADImage.Get();
    // The picture depends on the wording of the text, not on isTip, so changing that phrase in a
    // message changes which branch runs.
    if (engine::text::Contains(text, "No Ad Available")) {
        if (infoText) infoText->gameObject()->SetActive(false);
        set(closeButton, false);
        // Without a special sprite, the text hidden just above is shown again with kNoAdTip.
        if (noADSprite) {
            if (image) image->sprite = noADSprite;
        } else if (infoText) {
            infoText->gameObject()->SetActive(true);
            infoText->SetText(kNoAdTip);
        }
    } else {
        // Restores what an earlier no-ad message hid, since the same panel is reused.
        if (infoText) infoText->gameObject()->SetActive(true);
        set(closeButton, true);
        if (image && nomalSprite) image->sprite = nomalSprite;
    }
    // Done after the sprite swap, so the size is taken from the new sprite.
    if (image) image->SetNativeSize();
}

void DialogPanel_FlyReward::Open() {
    gameObject()->SetActive(true);
    // The hidden state is applied first, so the show tween starts from it each time the panel
    // opens.
    UITween::SetTweenHide(kTween);
    UITween::ShowTween(kTween, true);
    TimeManager::SetScale(0);
}

void DialogPanel_FlyReward::Close() {
    // Sets the scale to 1, not to its value before Open. This is why OnClickGift refuses taps
    // while the game is paused.
    TimeManager::SetScale(1);
    gameObject()->SetActive(false);
}

// Runs a stored callback at most once. The member is emptied before the call, so a callback that
// stores a new function there through ShowInfo keeps it; clearing afterwards would erase it.
void DialogPanel_FlyReward::Answer(std::function<void()>& fn) {
    auto call = std::move(fn);
    fn = nullptr;
    if (call) call();
}

void DialogPanel_FlyReward::OnOK() {
    // The answer runs while the panel is still open and time is stopped; Close then releases both.
    // The other three answers follow the same order.
    Answer(OKFunction);
    Close();
}
void DialogPanel_FlyReward::OnWatchAdSucceed() {
    Answer(WatchAdSucceedFunction);
    Close();
}
void DialogPanel_FlyReward::OnNoAD() {
    Answer(NoAdFunction);
    Close();
}
void DialogPanel_FlyReward::OnNo() {
    Answer(NoFunction);
    Close();
}

// ---------------------------------------------------------------------------------- ButtonScaleTween_FlyReward

ENGINE_COMPONENT(ButtonScaleTween_FlyReward, engine::Component)
void ButtonScaleTween_FlyReward::Describe(engine::TypeBuilder<ButtonScaleTween_FlyReward>& t) {
    t.Field("isRelative", &ButtonScaleTween_FlyReward::isRelative);
    t.Field("scaleTarget", &ButtonScaleTween_FlyReward::scaleTarget);
    t.Field("tweenTime", &ButtonScaleTween_FlyReward::tweenTime);
    t.Field("ease", &ButtonScaleTween_FlyReward::ease);
    t.Field("oldScale", &ButtonScaleTween_FlyReward::oldScale);
    t.Field("animRoot", &ButtonScaleTween_FlyReward::animRoot);
}

// Adapts the configured scales to the real one, once, on the first pointer event, before any tween
// from here has altered it. With oldScale 1, scaleTarget 0.9 and a real scale of 2, the target
// becomes 1.8 and oldScale 2.
void ButtonScaleTween_FlyReward::Relative() {
    if (!isRelative || hasCaculateScaleValue) return;
    hasCaculateScaleValue = true;
    engine::Transform* root = animRoot.Get() ? animRoot.Get() : transform();
    const engine::Vector3 previous = oldScale;
    oldScale = root->localScale();
    // An axis whose configured scale was 0 keeps its target, which avoids a division by zero.
    for (int i = 0; i < 3; ++i)
        if (previous[i] != 0) scaleTarget[i] *= oldScale[i] / previous[i];
}

void ButtonScaleTween_FlyReward::ScaleTo(engine::Vector3 scale) {
    engine::Transform* root = animRoot.Get() ? animRoot.Get() : transform();
    // The previous tween is stopped so that two do not drive the same scale; a quick release
    // starts back from wherever the press had got to.
    running_.Kill();
    running_ = engine::tween::Scale(root, scale, tweenTime);
    running_.SetEase(ease).SetUpdate(true);
}

void ButtonScaleTween_FlyReward::OnPointerDown(const engine::ui::PointerEventData&) {
    Relative();
    ScaleTo(scaleTarget);
}
void ButtonScaleTween_FlyReward::OnPointerUp(const engine::ui::PointerEventData&) {
    Relative();
    ScaleTo(oldScale);
}
// Leaving the button also restores the scale, so a pointer dragged off it does not leave it
// looking pressed.
void ButtonScaleTween_FlyReward::OnPointerExit(const engine::ui::PointerEventData&) {
    Relative();
    ScaleTo(oldScale);
}
