#pragma once
// A tap-to-close tip panel: while it is open game time stands still (a freeze lock of its object); from 1 s of
// real time after it opened, a press of the primary pointer closes it: the panel is destroyed, the lock released
// and `message` (when not empty) posted on the default bus.
#include <string>

#include "engine/core/component.h"

class Tip : public engine::Component {
    ENGINE_TYPE(Tip)
    std::string message;   // posted when the tip closes; may be empty
    bool readOver = false; // set 1 s of real time after the tip opened

    void Start() override;
    void Update() override;
    void ReadOver() { readOver = true; }
    void CloseTip();

private:
    bool closed_ = false;
};
