#pragma once
// MissionW: the mission intro of a level. SetInfo writes the reward and the time limit; after the delay (real
// time) it shows "MissionBg" and flies the reward and time groups to their targets over animationTime (game
// time); when the time group arrives it runs the callback, closes MissionPanel and hides uiTweenName.
#include <functional>
#include <string>

#include "ui/widget.h"

namespace engine::ui {
class Text;
}

namespace Varnel::Widget {

class MissionW : public Widget {
    ENGINE_TYPE(MissionW)

    engine::Ref<engine::ui::Text> missionReward, missionTime;
    engine::Ref<engine::GameObject> missionRoot, missionTimeRoot;  // the groups that fly
    engine::Ref<engine::Transform> targetReward, targetTime;       // where they fly to
    float animationTime = 0.8f;
    std::string uiTweenName;  // hidden at the end

    void OnDestroy() override;
    // disaaperTime has no effect.
    void SetInfo(int missionReward, float missionTime, float delayPlayTime, float disaaperTime,
                 std::function<void()> backAction);
};

}  // namespace Varnel::Widget
