#pragma once
// The keyboard keys the engine knows, and their names ("A", "Alpha0", "UpArrow", "F1") for settings and logs.
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,  // number of codes; not a key
};

// The key's name ("A", "Alpha0", "UpArrow", "Space", "F12"); "None" for None and out-of-range values.
std::string_view KeyCodeName(KeyCode key);
// The key of a name (exact, case-sensitive); absent for unknown names.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
