/*
 * Drives the promotion screen: a control's choice is turned into a setting on the QuilletManagers
 * instance or on bannerAdItem, and that object is then initialised again or reloaded to take it
 * up. Start fetches the manager, and Update waits for initDelay before InitItems fills the
 * drop-downs from the current settings and connects them to the Change methods. The button
 * operations are registered in Describe so that they can be run by name. Control references are
 * tested before use, so a missing control leaves the others working.
 */
#include "dev/promotion_test_scene.h"

#include <algorithm>

#include "dev/drop_down_item.h"
#include "dev/input_field.h"
#include "dev/test_scene_kit.h"
#include "engine/core/time.h"
#include "engine/ui/toggle.h"
#include "platform/device/device.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_more_games_list.h"
#include "promotion/quillet_managers.h"
#include "services/message_box.h"
#include "services/sdk_components.h"
#include "services/sdk_manager.h"

namespace Quillet {

namespace {

// The numbers are cast to PromotPlatformType in ChangePlatform and looked up the other way in
// InitItems, so they have to match that enum's values.
const devkit::Choices& Platforms() {
    static const devkit::Choices c{"PromotPlatformType",
                                   {{"Unknown", -1}, {"Android", 0}, {"IOS", 1}, {"Android_TapTap", 2}}};
    return c;
}

}  // namespace

using devkit::BannerPositions;
using devkit::BannerSizes;

ENGINE_COMPONENT(QuilletDemo, engine::Component)

void QuilletDemo::Describe(engine::TypeBuilder<QuilletDemo>& t) {
    t.Field("startHead", &QuilletDemo::startHead);
    t.Field("targetEmail", &QuilletDemo::targetEmail);
    t.Field("bundleDrowDown", &QuilletDemo::bundleDrowDown);
    t.Field("bundleInput", &QuilletDemo::bundleInput);
    t.Field("platform", &QuilletDemo::platform);
    t.Field("manager", &QuilletDemo::manager);
    t.Field("bannerType", &QuilletDemo::bannerType);
    t.Field("bannerPosition", &QuilletDemo::bannerPosition);
    t.Field("bannerAdItem", &QuilletDemo::bannerAdItem);
    t.Field("CullInstallFlagToggle", &QuilletDemo::CullInstallFlagToggle);
    t.Field("bundles", &QuilletDemo::bundles);
    t.Method("InitItems", &QuilletDemo::InitItems);
    t.Method("Init", &QuilletDemo::Init);
    t.Method("AddBundle", &QuilletDemo::AddBundle);
    t.Method("CheckReload", &QuilletDemo::CheckReload);
    t.Method("HideBannerAd", &QuilletDemo::HideBannerAd);
    t.Method("ShowBannerAd", &QuilletDemo::ShowBannerAd);
    t.Method("MoreGamesList_InitWithCheckTimeout", &QuilletDemo::MoreGamesList_InitWithCheckTimeout);
    t.Method("MoreGameList_ShowAndCheck", &QuilletDemo::MoreGameList_ShowAndCheck);
    t.Method("MoreGameList_ShowWithDelay", &QuilletDemo::MoreGameList_ShowWithDelay);
    t.Method("ShowInterstitialAds", &QuilletDemo::ShowInterstitialAds);
    t.Method("SendEmail", &QuilletDemo::SendEmail);
}

void QuilletDemo::Start() {
    // The services' start-up (ad SDK, permissions, then the promotion client) when no earlier scene ran it.
    SDKManager::Instance();
    manager = QuilletManagers::Instance();
    startTime_ = engine::Time::realtimeSinceStartup;
}

void QuilletDemo::Update() {
    // Measured in real time from Start: with startTime_ 2.0 and initDelay 0.5, the first Update at
    // 2.5 or later runs InitItems.
    if (!itemsInited_ && startTime_ >= 0 && engine::Time::realtimeSinceStartup - startTime_ >= initDelay) InitItems();
}

void QuilletDemo::InitItems() {
    // Set first, so Update does not come back here even when a reference below is missing.
    itemsInited_ = true;
    QuilletManagers* m = manager.Get();
    // The listeners capture a Ref and test it on each call, because the drop-downs may outlive
    // this component; a raw this could dangle.
    engine::Ref<QuilletDemo> self(this);
    if (auto* d = platform.Get(); d && m) {
        d->Init(std::make_shared<std::vector<std::string>>(Platforms().Names()),
                Platforms().NameOf(static_cast<int>(m->platform())));
        // Connected after Init, so setting the starting choice cannot call ChangePlatform and
        // initialise the manager again. The other drop-downs keep this order too.
        d->ValueChangeEvent.AddListener([self](devkit::DropDownItem* i) {
            if (self) self->ChangePlatform(i);
        });
    }
    if (auto* d = bundleDrowDown.Get(); d && m) {
        auto list = std::make_shared<std::vector<std::string>>(bundles);
        const std::string current = m->bundle();
        // The bundle in use has to be in the list to be offered as the current choice: with
        // bundles a and b and c in use, the list becomes c, a, b.
        if (std::find(list->begin(), list->end(), current) == list->end()) list->insert(list->begin(), current);
        d->Init(list, current);
        d->ValueChangeEvent.AddListener([self](devkit::DropDownItem* i) {
            if (self) self->ChangeBundleItem(i);
        });
    }
    if (auto* b = bannerAdItem.Get()) {
        if (auto* d = bannerType.Get()) {
            d->Init(std::make_shared<std::vector<std::string>>(BannerSizes().Names()),
                    BannerSizes().NameOf(static_cast<int>(b->ShowOption.Size)));
            d->ValueChangeEvent.AddListener([self](devkit::DropDownItem* i) {
                if (self) self->ChangeBannerType(i);
            });
        }
        if (auto* d = bannerPosition.Get()) {
            d->Init(std::make_shared<std::vector<std::string>>(BannerPositions().Names()),
                    BannerPositions().NameOf(b->ShowOption.Position));
            d->ValueChangeEvent.AddListener([self](devkit::DropDownItem* i) {
                if (self) self->ChangeBannerPosition(i);
            });
        }
    }
    if (auto* t = CullInstallFlagToggle.Get(); t && m) {
        // Showing the manager's present setting must not count as a change, hence the variant
        // without a notification.
        t->SetIsOnWithoutNotify(m->cullInstalledGames());
        t->onValueChanged.AddListener([self](bool on) {
            if (self && self->manager) self->manager->SetCullInstallFlag(on);
        });
    }
}

void QuilletDemo::ChangePlatform(devkit::DropDownItem* item) {
    if (!item || !manager) return;
    const auto v = Platforms().Parse(item->Value(), this);
    // A name the table does not know gives no value, and the manager keeps its platform.
    if (!v) return;
    manager->platform(static_cast<PromotPlatformType>(*v));
    Init();
}

void QuilletDemo::Init() {
    if (manager) manager->Init(true);
}

void QuilletDemo::AddBundle() {
    if (!bundleInput || !bundleDrowDown) return;
    const std::string text = engine::text::Trim(bundleInput->text());
    if (text.empty()) return;
    devkit::DropDownItem* d = bundleDrowDown.Get();
    // Works on a copy and hands it back through Init, keeping the current choice. The new name is
    // thus offered but not picked; the manager hears of it when it is chosen. The drop-down needs
    // its list from InitItems before this runs.
    auto list = std::make_shared<std::vector<std::string>>(*d->itemList);
    if (std::find(list->begin(), list->end(), text) != list->end()) return;
    list->push_back(text);
    d->Init(list, d->Value());
}

void QuilletDemo::ChangeBundleItem(devkit::DropDownItem* item) {
    if (item) ChangeBundle(item->Value());
}

void QuilletDemo::ChangeBundle(const std::string& bundle) {
    if (!manager) return;
    manager->bundle(bundle);
    manager->Init(true);
}

void QuilletDemo::ChangeBannerType(devkit::DropDownItem* item) {
    if (!item || !bannerAdItem) return;
    const auto v = BannerSizes().Parse(item->Value(), this);
    if (!v) return;
    // The option is stored first, since CheckReload closes the banner and loads it again with what
    // ShowOption then holds.
    bannerAdItem->ShowOption.Size = static_cast<PromotBannerType>(*v);
    CheckReload();
}

void QuilletDemo::ChangeBannerPosition(devkit::DropDownItem* item) {
    if (!item || !bannerAdItem) return;
    const auto v = BannerPositions().Parse(item->Value(), this);
    if (!v) return;
    bannerAdItem->ShowOption.Position = *v;
    CheckReload();
}

void QuilletDemo::CheckReload() {
    if (!bannerAdItem) return;
    bannerAdItem->CloseBanner();
    bannerAdItem->LoadBannerAd();
}

void QuilletDemo::HideBannerAd() {
    if (bannerAdItem) bannerAdItem->CloseBanner();
}

void QuilletDemo::ShowBannerAd() {
    if (bannerAdItem) bannerAdItem->LoadBannerAd();
}

void QuilletDemo::MoreGamesList_InitWithCheckTimeout() {
    // A missing list is logged here without returning; the call below goes through Instance(),
    // whose own result decides whether the list is started.
    if (!PromotMoreGamesList::instance) PromotDebug::LogError("Null Promot MoreGames List", this);
    PromotDebug::LogError("MoreGamesList_InitWithCheckTimeout", this);
    if (PromotMoreGamesList* list = PromotMoreGamesList::Instance()) list->InitWithCheckTimeout();
}

void QuilletDemo::MoreGameList_ShowAndCheck(bool forceTimeOut) {
    if (!PromotMoreGamesList::instance) PromotDebug::LogError("Null Promot MoreGames List", this);
    const std::string flag = devkit::TrueFalse(forceTimeOut);
    PromotDebug::LogError("MoreGameList_ShowAndCheck,  forceTimeOut" + flag, this);
    PromotMoreGamesList* list = PromotMoreGamesList::Instance();
    if (!list) return;
    const std::string tip = "Show MoreGameList With forceTimeOut:" + flag;
    // The two callbacks carry a copy of tip, as they may run after this method has returned.
    list->ShowAndCheck(LabelledAction{[tip] { ShowTip(tip + " Success"); }, "ShowTipSuccess"},
                       LabelledAction{[tip] { ShowTip(tip + " Fail"); }, "ShowTipFail"}, forceTimeOut, false, false);
}

void QuilletDemo::MoreGameList_ShowWithDelay() {
    // The two calls follow each other directly; no wait is made here.
    MoreGamesList_InitWithCheckTimeout();
    MoreGameList_ShowAndCheck(false);
}

void QuilletDemo::ShowTip(const std::string& info) {
    MessageBox::ShowTip(info, "OK", [] { MessageBox::CloseLive(); });
}

void QuilletDemo::ShowInterstitialAds() {
    if (SDKManager* sdk = SDKManager::Instance()) sdk->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialHouseAd);
}

void QuilletDemo::SendEmail() {
    // A missing input counts as empty text, and the two parts are joined with nothing in between,
    // so startHead has to bring its own separator.
    const std::string link = (startHead ? startHead->text() : std::string()) + (targetEmail ? targetEmail->text() : std::string());
    engine::Log("SendEmail:" + link + " --> Time " + devkit::RealSeconds(), this);
    platform::device::OpenMailLink(link);
}

}  // namespace Quillet
