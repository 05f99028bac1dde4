/*
 * Converts key codes to names and back through one table indexed by the code's integer value.
 */
#include "engine/input/key_code.h"

#include <array>

namespace engine {

namespace {

// Entries must follow the enum's order: A is 1 and Alpha0 is 27.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "Return", "Backspace", "Tab",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// One name too few leaves the last entry empty and fails here; swapped names go unnoticed.
static_assert(kNames.back() == "F12", "every key code has a name");

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    return i > 0 && i < static_cast<int>(KeyCode::Count) ? kNames[static_cast<std::size_t>(i)] : kNames[0];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Starts at 1, so "None" gives no key, just like an unknown name.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
