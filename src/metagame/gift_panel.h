#pragma once
// GiftPanel: the garage's gift screen. Its claim button pays a random amount of cash at once, plays the gift
// animation, then swaps the screen for the reward tip with the amount, and 3 s later closes the tip and gives the
// garage its view back. MapViewInfo: the thumbnail of one city on the city selection screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine::ui
class GetRewardAnim;
class UiAnimation;

class GiftPanel : public engine::Component {
    ENGINE_TYPE(GiftPanel)

    static inline bool FirstEnter = true;
    std::string LastGetReward = "LastGetReward";  // a stored int raising the gift's lower bound
    int minReward = 100, maxReward = 500;
    float animationTime = 1.5f;                   // seconds of the gift animation (real time)
    engine::Ref<UiAnimation> animation;
    engine::Ref<GetRewardAnim> getRewardAnimation;
    engine::Ref<engine::ui::Text> getText;
    engine::Ref<engine::ui::Button> claimButton;  // stops reacting after the first press
    int getRewrd = 0;

    static constexpr const char* kTipIcon = "Icon/CashPack/cash3";
    static constexpr float kTipSeconds = 3.0f;

    // Re-arms the claim button each time the screen opens.
    void OnEnable() override;
    // Pays a gift in [min(stored low, max), max) (max itself when low >= max) and plays the animation.
    void GetReward();
    void GetAnimation();
    // Restores the garage's view and takes the top screen off.
    void Close();
};

class MapViewInfo : public engine::Component {
    ENGINE_TYPE(MapViewInfo)

    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Image> view;
    engine::Ref<engine::ui::Image> lockImage;

    // The city's picture and name; a locked city is greyed and shows the lock.
    void Show(std::shared_ptr<engine::ui::Sprite> picture, const std::string& mapName, bool locked);
};
