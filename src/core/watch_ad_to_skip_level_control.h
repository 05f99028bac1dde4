#pragma once
// The level skip by rewarded video on a panel (fail or pause): its video buttons skip to the next level once a
// video has been watched. No skip is offered on the last level of the data, when the next level is already
// unlocked, or once this panel's skip was used (the component is then disabled).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class WatchAdButtonWithTwoStates;

class WatchAdToSkipLevelControl : public engine::Component {
    ENGINE_TYPE(WatchAdToSkipLevelControl)
    std::vector<engine::Ref<WatchAdButtonWithTwoStates>> skipButtons;

    // Collects every video button among the children, inactive ones included.
    void GetSkipButtons();
    // Whether a skip can be offered now (the reasons against are logged).
    bool CanShowSkipButton();
    // Hides the buttons when no skip can be offered, else wires their no-video and reward events.
    void Start() override;
    // The no-video answer: the shared dialog's tip.
    void OnAdNoAvailable();
    // The video was watched: on to the next level, unlocked, through the loading screen.
    void OnSkilLevel();
};
