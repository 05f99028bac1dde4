#pragma once
// A callback with a printable name, for the log lines that name the callback ("Null" when there is none).
#include <functional>
#include <string>

struct LabelledAction {
    std::function<void()> fn;
    std::string label;
    explicit operator bool() const { return static_cast<bool>(fn); }
    std::string Name() const { return fn ? (label.empty() ? std::string("Action") : label) : std::string("Null"); }
};
