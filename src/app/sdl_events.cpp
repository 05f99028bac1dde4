/*
 * Drains SDL's event queue and passes what it finds to the engine: keys, mouse, touch, text and
 * gamepad go to engine::Input, focus and pause to the Engine, size changes to RenderHost. An
 * optional filter sees events first and can swallow them, except for the quit event. Positions are
 * converted to engine pixels with the origin at the bottom left. Trigger state and the filter live
 * in function-local statics, so they persist between calls.
 */
#include "app/sdl_events.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/gfx/gl_context.h"
#include "engine/input/input.h"
#include "engine/render/render_host.h"

namespace app {
namespace {

using engine::KeyCode;

// Window coordinates (y down, points) to engine pixels (origin bottom-left, drawable pixels).
engine::Vector2 ToScreen(SDL_Window* window, float x, float y) {
    // With an 800x600 window and a 1600x1200 drawable both scales are 2: the top-left point (0, 0)
    // becomes (0, 1199), and (10, 599) becomes (20, 1). The starting 1s and the checks for 0 keep
    // the divisions defined.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return {x * sx, static_cast<float>(dh) - 1.0f - y * sy};
}

// Gamepad sticks: values within this share of full travel read as 0.
constexpr float kStickDead = 0.12f;

float StickValue(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::fabs(v) < kStickDead ? 0.0f : (v - std::copysign(kStickDead, v)) / (1.0f - kStickDead);
}

// The driving axes from the gamepad: the left stick steers, the right trigger drives and the left one brakes
// and reverses (the larger wins), the A button is the handbrake ("Jump").
struct PadState {
    // gas and reverse must outlive an event, because SDL reports one axis at a time and "Vertical"
    // needs both triggers.
    float steer = 0, gas = 0, reverse = 0;
};
// One state shared by all connected gamepads, created on first use.
PadState& Pad() {
    static PadState p;
    return p;
}

// SDL numbers the middle button before the right one, while the engine side takes 0 left, 1 right,
// 2 middle. The caller ignores -1.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and F1 to F12
// consecutive and in SDL's order: SDLK_c becomes A + 2. Keys not listed give nullopt and are
// ignored by the pump.
std::optional<KeyCode> KeyFromSdl(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;  // the back key
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return std::nullopt;
    }
}

namespace {
std::function<bool(const void*)>& Filter() {
    static std::function<bool(const void*)> f;
    return f;
}
}  // namespace

// Replaces the earlier filter; an empty function removes it. The filter gets a pointer to the
// SDL_Event and returns true to keep the event from the engine.
void SetSdlEventFilter(std::function<bool(const void*)> filter) { Filter() = std::move(filter); }

// Returns false if a quit event was read, but still handles the rest of the queue first. Without a
// window, mouse motion, mouse buttons and fingers are skipped, since there is no size to scale
// them by; keys and gamepads still work.
bool PumpSdlEvents(engine::Engine& eng) {
    engine::gfx::GlContext* ctx = engine::RenderHost::Context();
    SDL_Window* window = ctx != nullptr ? ctx->SdlWindow() : nullptr;
    bool keepRunning = true;
    // A static initializer, so this runs on the first call only. A failure is logged and not
    // retried, and the other input carries on.
    static const bool padsReady = [] {
        // Gamepads with a known mapping (SDL's list, or SDL_GAMECONTROLLERCONFIG) report as game controllers.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            engine::LogWarning(std::string("parksim: no gamepad support: ") + SDL_GetError());
        return true;
    }();
    (void)padsReady;
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        // Quit bypasses the filter, so a filter cannot block closing the window.
        if (ev.type != SDL_QUIT && Filter() && Filter()(&ev)) continue;
        switch (ev.type) {
            case SDL_QUIT: keepRunning = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key reaches the engine as one press and one
                // release.
                if (ev.key.repeat != 0) break;
                if (auto key = KeyFromSdl(ev.key.keysym.sym)) engine::Input::InjectKey(*key, ev.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // SDL sends axis and button events only for controllers that have been opened. In
                // this event, which is a device index, as the open call expects.
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which))
                    engine::Log(std::string("parksim: gamepad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
                break;
            case SDL_CONTROLLERAXISMOTION: {
                PadState& p = Pad();
                const float v = StickValue(ev.caxis.value);
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    p.steer = v;
                    engine::Input::SetAxis("Horizontal", p.steer);
                    engine::Input::SetAxis("CraneHorizontal", v);  // crane work: left stick slews and luffs,
                } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    // SDL's stick y grows downwards; the minus makes pushing up positive.
                    engine::Input::SetAxis("CraneArmVertical", -v);
                } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) {  // the right one telescopes and hauls
                    engine::Input::SetAxis("CraneStretchVertical", v);
                } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) {
                    engine::Input::SetAxis("CraneCordVertical", -v);
                } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ||
                           ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                    (ev.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? p.gas : p.reverse) = std::max(0.0f, v);
                    // Gas 0.8 with reverse 0.3 gives 0.8; gas 0.2 with reverse 0.5 gives -0.5. A
                    // tie goes to gas, and two released triggers give 0.
                    engine::Input::SetAxis("Vertical", p.gas >= p.reverse ? p.gas : -p.reverse);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                    engine::Input::SetButton("Jump", down);
                    engine::Input::SetAxis("Jump", down ? 1.0f : 0.0f);
                } else if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && down) {
                    // Press and release are sent together on the button's down event, so holding
                    // it is one tap and its own release is ignored.
                    engine::Input::InjectKey(KeyCode::Escape, true);
                    engine::Input::InjectKey(KeyCode::Escape, false);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches, marked with this id. Fingers are
                // handled below, so taking these too would count a touch twice.
                if (window != nullptr && ev.motion.which != SDL_TOUCH_MOUSEID)
                    engine::Input::InjectMousePosition(
                        ToScreen(window, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID || window == nullptr) break;
                const int b = MouseButton(ev.button.button);
                if (b < 0) break;
                // The position goes in before the button, so the press lands at the click even if
                // no motion event came first, as with InputScript's mouse steps.
                engine::Input::InjectMousePosition(
                    ToScreen(window, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                engine::Input::InjectMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_TEXTINPUT: engine::Input::InjectText(ev.text.text); break;
            case SDL_MOUSEWHEEL:
                engine::Input::InjectScroll({static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (window == nullptr) break;
                int dw = 1, dh = 1;
                SDL_GL_GetDrawableSize(window, &dw, &dh);
                // Finger positions are fractions of the window with y down, so they scale by the
                // drawable size directly: (0.5, 0.25) on 1600x1200 gives (800, 900).
                const engine::Vector2 p(ev.tfinger.x * static_cast<float>(dw),
                                        (1.0f - ev.tfinger.y) * static_cast<float>(dh));
                const engine::TouchPhase phase = ev.type == SDL_FINGERDOWN   ? engine::TouchPhase::Began
                                                 : ev.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                                           : engine::TouchPhase::Moved;
                // Finger ids start at 1: the mouse is touch 0.
                engine::Input::InjectTouch(static_cast<int>(ev.tfinger.fingerId % 1000) + 1, p, phase);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: eng.SendApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: eng.SendApplicationFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED: eng.SendApplicationPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: eng.SendApplicationPause(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The new size is read from the context, not from the event's own data.
                        if (ctx != nullptr) {
                            engine::RenderHost::Resize(ctx->Width(), ctx->Height());
                            engine::Log("parksim: window resized to " + std::to_string(ctx->Width()) + "x" +
                                        std::to_string(ctx->Height()));
                        }
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    return keepRunning;
}

}  // namespace app
