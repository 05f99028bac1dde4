#pragma once
// The control panel of the developer scene "PromotionTest": it switches the platform and bundle identifier the
// cross-promotion client reports and restarts the client with a full clear, shows the more-games list with and
// without its time-out, a house interstitial, changes and reloads the house banner, toggles the culling of
// installed games and opens a mail link.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::ui {
class Toggle;
}
class SDKBannerAdComponent;

namespace devkit {
class DropDownItem;
class InputField;
}  // namespace devkit

namespace Quillet {

class QuilletManagers;

class QuilletDemo : public engine::Component {
    ENGINE_TYPE(QuilletDemo)
public:
    static constexpr float initDelay = 1.0f;  // real seconds from start to InitItems

    engine::Ref<devkit::InputField> startHead, targetEmail;
    engine::Ref<devkit::DropDownItem> bundleDrowDown;
    engine::Ref<devkit::InputField> bundleInput;
    engine::Ref<devkit::DropDownItem> platform;
    engine::Ref<QuilletManagers> manager;
    engine::Ref<devkit::DropDownItem> bannerType, bannerPosition;
    engine::Ref<SDKBannerAdComponent> bannerAdItem;
    engine::Ref<engine::ui::Toggle> CullInstallFlagToggle;
    // The bundle identifiers the drop-down starts with (the client's own bundle is added when missing).
    std::vector<std::string> bundles;

    void Start() override;
    void Update() override;
    void InitItems();
    void ChangePlatform(devkit::DropDownItem* item);
    void Init();
    void AddBundle();
    void ChangeBundleItem(devkit::DropDownItem* item);
    void ChangeBundle(const std::string& bundle);
    void ChangeBannerType(devkit::DropDownItem* item);
    void ChangeBannerPosition(devkit::DropDownItem* item);
    void CheckReload();
    void HideBannerAd();
    void ShowBannerAd();
    void MoreGamesList_InitWithCheckTimeout();
    void MoreGameList_ShowAndCheck(bool forceTimeOut);
    void MoreGameList_ShowWithDelay();
    static void ShowTip(const std::string& info);
    void ShowInterstitialAds();
    void SendEmail();

    bool itemsInited() const { return itemsInited_; }

private:
    double startTime_ = -1;
    bool itemsInited_ = false;
};

}  // namespace Quillet
