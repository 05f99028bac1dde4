#pragma once
// Small components around rewarded videos and level progress:
// - WatchAdToUnlockItem: the garage's small unlock window (UI tween "WatchAdToUnlockItem"), either offering one
//   item through its UnlockTypePanel or sending named buy / watch messages back to the object that opened it;
// - SkipLevelButton: skips to the next level by video (hidden without a video or without a next level);
// - NextLevelIsUnlock: hides its object when the next level is already unlocked;
// - NoADAvailable: explains that no video is available.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "services/sdk_component.h"

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui
class UnlockTypePanel;
class UnLockItemRecord;

class WatchAdToUnlockItem : public SDKComponent {
    ENGINE_TYPE(WatchAdToUnlockItem)

    static constexpr const char* kTweenName = "WatchAdToUnlockItem";
    static constexpr const char* noAdsAvailable = "No Ad Available.\nPlease check your internet connection.";

    bool isUseAnalytics = false;
    std::string analyticsKey;
    static inline engine::Ref<WatchAdToUnlockItem> sington;
    engine::Ref<engine::ui::Text> info;
    engine::Ref<engine::Transform> body;
    engine::Ref<engine::GameObject> messTarget;
    std::string buyFunction, watchadFunction;
    engine::Ref<engine::ui::Text> itembuyText;
    engine::Ref<engine::ui::Image> buttonimage;
    std::shared_ptr<engine::ui::Sprite> noad, havead;
    engine::Ref<engine::ui::Image> imgaAnimation;
    engine::Ref<engine::ui::Text> noadText;
    std::function<void()> successCallback;
    engine::Ref<UnlockTypePanel> unlockTypePanel;

    void Update() override;

    // Unlock form: offers the item; a success calls onSuccess and closes the window.
    static WatchAdToUnlockItem* AddInfo(engine::GameObject* target, const std::string& text,
                                        std::shared_ptr<UnLockItemRecord> unlockItem, std::function<void()> onSuccess);
    // Message form: the buy and watch buttons send buyMethod / watchMethod to target.
    static WatchAdToUnlockItem* AddInfo(engine::GameObject* target, const std::string& text,
                                        const std::string& itemText, const std::string& buyMethod,
                                        const std::string& watchMethod);
    void SetUnlockType(std::shared_ptr<UnLockItemRecord> unlockItem, std::function<void()> onSuccess);
    void UnlockSuccess();
    // Hides the known window unless it is already hidden.
    static void CloseInfo();
    void Close();
    void OnBuy();
    void OnWatchAd();
    void OnRewardAdCompleted() override;

private:
    static WatchAdToUnlockItem* Known();
    void Place();
};

class SkipLevelButton : public SDKComponent {
    ENGINE_TYPE(SkipLevelButton)

    bool isUseAnalytics = false;
    std::string analyticsKey;

    // Scale 1 while a video is ready and a next level exists, else 0.
    void Update() override;
    void OnClick();
    // Unlocks and enters the next level, stops every sound, time scale 1, reloads through "Loading"; on the last
    // level loads "Cover".
    void OnRewardAdCompleted() override;

    // Whether the current mode has a level after the current one.
    static bool HasNextLevel();
};

class NextLevelIsUnlock : public engine::Component {
    ENGINE_TYPE(NextLevelIsUnlock)
    // Hides the object when the next level is unlocked (also when there is none).
    void Start() override;
};

class NoADAvailable : public engine::Component {
    ENGINE_TYPE(NoADAvailable)
    void OnClick();
};
