/*
 * Plays a timed list of input steps. Load parses and checks the text and sorts the steps by time;
 * Frame then walks them with a cursor that only moves forward, so a step fires once. Key, mouse
 * and quit steps are pushed as SDL events, pad steps set the state of a virtual joystick, and log
 * steps write straight to the log. Load has already rejected unknown names, so Frame looks them up
 * without checking again.
 */
#include "app/input_script.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace app {
namespace {

// Letters rely on SDL's letter codes being consecutive: "c" gives SDLK_a + 2. SDLK_UNKNOWN marks a
// name that Load refuses.
SDL_Keycode KeyByName(const std::string& n) {
    if (n == "up") return SDLK_UP;
    if (n == "down") return SDLK_DOWN;
    if (n == "left") return SDLK_LEFT;
    if (n == "right") return SDLK_RIGHT;
    if (n == "space") return SDLK_SPACE;
    if (n == "escape") return SDLK_ESCAPE;
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return SDLK_a + (n[0] - 'a');
    return SDLK_UNKNOWN;
}

// The index is the raw axis number on the virtual joystick, so this order must match a0 to a5 in
// AttachPad's mapping. Frame also counts on the two triggers being 4 and 5.
int PadAxis(const std::string& n) {
    static const char* names[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
    for (int i = 0; i < 6; ++i)
        if (n == names[i]) return i;
    return -1;
}

// Raw button numbers, matching b0 to b5 in AttachPad's mapping; "start" is raw button 5 here.
int PadButton(const std::string& n) {
    static const char* names[] = {"a", "b", "x", "y", "back", "start"};
    for (int i = 0; i < 6; ++i)
        if (n == names[i]) return i;
    return -1;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read input script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Cutting the comment first leaves a comment-only line blank, and the read of the first
        // word below then skips it.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string frame;
        Step s;
        if (!(ls >> frame)) continue;
        std::string v;
        // Words that are absent leave their strings empty, which the checks for each kind then
        // accept or refuse; "quit" needs none.
        ls >> s.kind >> s.a >> s.b >> v;
        const auto f = engine::text::ParseDouble(frame);
        bool ok = f.has_value() && *f >= 0;
        if (ok) s.at = *f;
        if (ok && s.kind == "key") ok = (s.a == "down" || s.a == "up") && KeyByName(s.b) != SDLK_UNKNOWN;
        else if (ok && s.kind == "pad") {
            const auto d = engine::text::ParseDouble(v);
            ok = d.has_value() && ((s.a == "axis" && PadAxis(s.b) >= 0) || (s.a == "button" && PadButton(s.b) >= 0));
            if (ok) s.value = std::clamp(static_cast<float>(*d), -1.0f, 1.0f);
        } else if (ok && s.kind == "mouse") {
            const auto x = engine::text::ParseDouble(s.b);
            const auto y = engine::text::ParseDouble(v);
            ok = (s.a == "down" || s.a == "up") && x.has_value() && y.has_value();
            // A mouse step keeps x as whole-number text in b and y in value: "2 mouse down 100.7
            // 200" stores "100" and 200.
            if (ok) s.value = static_cast<float>(*y), s.b = std::to_string(static_cast<int>(*x));
        } else if (ok && s.kind == "log") ok = s.a == "player";
        else if (ok && s.kind == "quit") ok = true;
        else ok = false;
        if (!ok) {
            *error = path + ":" + std::to_string(number) + ": bad input script line";
            return false;
        }
        steps_.push_back(s);
    }
    // Frame stops at the first step not yet due, so the list must be in time order. The stable
    // sort keeps file order for equal times, so a key down and up at the same second stay in that
    // order.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& x, const Step& y) { return x.at < y.at; });
    return true;
}

void InputScript::AttachPad() {
    // Called for every pad step, but attaches only once. After a failed attach the index is still
    // negative, so the next pad step tries again.
    if (padIndex_ >= 0) return;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    padIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 6, 0);
    if (padIndex_ < 0) {
        engine::LogError(std::string("parksim: no virtual gamepad: ") + SDL_GetError());
        return;
    }
    // The pad's mapping: axes 0-5 and buttons 0-5 in SDL's game controller order.
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(padIndex_), guid, sizeof guid);
    const std::string mapping = std::string(guid) +
                                ",Scripted pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,leftx:a0,lefty:a1,rightx:a2,"
                                "righty:a3,lefttrigger:a4,righttrigger:a5,";
    if (SDL_GameControllerAddMapping(mapping.c_str()) < 0)
        engine::LogError(std::string("parksim: gamepad mapping refused: ") + SDL_GetError());
    pad_ = SDL_JoystickOpen(padIndex_);
}

void InputScript::Frame(double seconds) {
    // Takes total time, not a frame's step: after a frame at 0.45, one at 0.65 fires the steps at
    // 0.5 and 0.6 together, in order.
    for (; next_ < steps_.size() && steps_[next_].at <= seconds; ++next_) {
        const Step& s = steps_[next_];
        if (s.kind == "key") {
            SDL_Event ev{};
            ev.type = s.a == "down" ? SDL_KEYDOWN : SDL_KEYUP;
            ev.key.state = s.a == "down" ? SDL_PRESSED : SDL_RELEASED;
            ev.key.keysym.sym = KeyByName(s.b);
            ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
            SDL_PushEvent(&ev);
        } else if (s.kind == "pad") {
            AttachPad();
            auto* joy = static_cast<SDL_Joystick*>(pad_);
            // The loop's ++next_ still runs, so without a pad the step is dropped, not retried.
            if (joy == nullptr) continue;
            if (s.a == "axis") {
                // A trigger value of 0 becomes raw -1 (released), 0.5 becomes 0 (half pulled) and
                // 1 stays 1. A negative value falls below -1 and is clamped back to released.
                const bool trigger = PadAxis(s.b) >= 4;
                // Triggers run 0..1 over the full axis range of the raw joystick.
                const float raw = trigger ? s.value * 2.0f - 1.0f : s.value;
                SDL_JoystickSetVirtualAxis(joy, PadAxis(s.b), static_cast<Sint16>(std::clamp(raw, -1.0f, 1.0f) * 32767));
            } else {
                SDL_JoystickSetVirtualButton(joy, PadButton(s.b), s.value > 0.5f ? SDL_PRESSED : SDL_RELEASED);
            }
        } else if (s.kind == "mouse") {
            // The zeroed event has a mouse id other than SDL_TOUCH_MOUSEID, so PumpSdlEvents does
            // not drop it as a touch copy. The coordinates are window points with y down, which
            // ToScreen converts.
            SDL_Event ev{};
            ev.type = s.a == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = s.a == "down" ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = std::atoi(s.b.c_str());
            ev.button.y = static_cast<int>(s.value);
            SDL_PushEvent(&ev);
        } else if (s.kind == "quit") {
            SDL_Event ev{};
            ev.type = SDL_QUIT;
            SDL_PushEvent(&ev);
        } else if (s.kind == "log") {
            engine::GameObject* p = engine::GameObject::FindWithTag("Player");
            if (p == nullptr) {
                engine::Log("parksim: no Player");
                continue;
            }
            const engine::Vector3 pos = p->transform()->position();
            engine::Log("parksim: Player at " + engine::text::Format(pos.x, "F3") + " " +
                        engine::text::Format(pos.y, "F3") + " " + engine::text::Format(pos.z, "F3"));
        }
    }
}

}  // namespace app
