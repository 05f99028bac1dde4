#pragma once
// Cycles the text on its object through `strs`, one every `changetime` seconds of game time, each fading in over
// half a second of real time. It starts at a random entry.
#include <string>
#include <vector>

#include "engine/core/component.h"

class ChangeText : public engine::Component {
    ENGINE_TYPE(ChangeText)

    std::vector<std::string> strs;
    int nowIndex = 0;
    float changetime = 2;

    // Shows the next entry (wrapping) and schedules the one after.
    void Change();
    void Start() override;
};
