// Values the shipped files must hold for the game to work out of the box: the ad units the simulated SDK loads,
// so a rewarded video plays with the default settings, the win screen's video choice paying twice the base, and
// the help screen's banner, which shows under its card and leaves with the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/car_park_ui_ctrl.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "platform/ads/ad_sdk.h"
#include "services/sdk_manager.h"
#include "vehicles/car_lights_ctrl.h"
#include "vehicles/driver_man.h"
#include "vehicles/party_bus.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(PARKSIM_SOURCE_DIR) / "assets";

class SettingsRestore {
public:
    SettingsRestore() {
        for (const std::string& k : engine::Settings::Keys()) saved_.emplace_back(k, engine::Settings::GetString(k));
    }
    ~SettingsRestore() {
        engine::Settings::Clear();
        for (const auto& [k, v] : saved_) engine::Settings::Set(k, v);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// With nothing but the shipped settings, the facade's rewarded video loads and can be shown; no SDK key is
// shipped.
TEST(ShippedValues, TheShippedSettingsLoadARewardedVideo) {
    SettingsRestore restore;
    engine::testing::World world;
    engine::Settings::Clear();
    ASSERT_TRUE(engine::Settings::Load(kAssets / "settings.json", {}, {}));
    const auto config = platform::ads::AdConfig::FromSettings([](const std::string& key) -> std::optional<std::string> {
        if (!engine::Settings::Has(key)) return std::nullopt;
        return engine::Settings::GetString(key);
    });
    EXPECT_TRUE(config.sdkKey.empty()) << "no SDK key is shipped";
    for (const std::string* unit : {&config.bannerUnitId, &config.interstitialUnitId, &config.rewardedUnitId,
                                    &config.rewardedInterstitialUnitId})
        EXPECT_FALSE(unit->empty());
    platform::ads::AdSdk::Instance().Configure(config);
    engine::Resources::SetRoot(kAssets / "resources");
    SDKManager::firstInit = true;
    auto tmpl = engine::Resources::Load<engine::Template>("SDKManager");
    ASSERT_TRUE(tmpl);
    ASSERT_TRUE(engine::Instantiate(tmpl));
    ASSERT_TRUE(world.RunUntil([] { return SDKManager::Instance() && SDKManager::Instance()->IsRewardAdReady(); }, 30))
        << "no rewarded video loaded with the shipped settings";
}

// The shipped win screen's video choice pays twice the base.
TEST(ShippedValues, TheWinScreensVideoPaysTwiceTheBase) {
    engine::testing::World world;
    engine::Resources::SetRoot(kAssets / "resources");
    engine::Scenes::SetBuildListPath(kAssets / "scenes" / "build.json");
    ASSERT_TRUE(engine::Scenes::LoadNow("ingame"));
    CarParkUICtrl* ui = nullptr;
    for (const auto& root : world.engine().ActiveScene()->roots())
        if (!ui) ui = root->GetComponentInChildren<CarParkUICtrl>(true);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->multipleNum, 2);
    EXPECT_EQ(ui->addExtra, 0);
}

// Every vehicle a player drives has its brake lamps and indicators (CarLightsCtrl) and a driver who turns with the
// steering (DriverMan); the cars, the city bus and the truck (which keeps its coupled trailer there) carry PartyBus.
TEST(ShippedValues, EveryDrivenVehicleHasLightsALookAndADriver) {
    const struct {
        const char* path;
        bool look;
    } vehicles[] = {{"Bus/car1", true}, {"Bus/car2", true}, {"Bus/car3", true}, {"Bus/truck1", true},
                    {"Vehicles/CityBus", true}};
    for (const auto& [path, look] : vehicles) {
        SCOPED_TRACE(path);
        engine::testing::World world;
        engine::Resources::SetRoot(kAssets / "resources");
        auto tmpl = engine::Resources::Load<engine::Template>(path);
        ASSERT_TRUE(tmpl);
        engine::GameObject* v = engine::Instantiate(tmpl);
        ASSERT_TRUE(v);
        const CarLightsCtrl* lights = v->GetComponent<CarLightsCtrl>();
        ASSERT_NE(lights, nullptr);
        for (const auto* list : {&lights->breakLight, &lights->leftLight, &lights->rightLight}) {
            ASSERT_FALSE(list->empty());
            for (const auto& lamp : *list) EXPECT_TRUE(lamp);
        }
        EXPECT_EQ(v->GetComponent<PartyBus>() != nullptr, look);
        EXPECT_NE(v->GetComponentInChildren<DriverMan>(true), nullptr);
    }
}

// The help screen asks for a banner at the bottom centre: with the shipped settings it shows there, covers none
// of the screen's buttons, and is put away when the player leaves the screen.
TEST(ShippedValues, TheHelpScreensBannerShowsUnderItsCardAndLeavesWithIt) {
    SettingsRestore restore;
    engine::testing::World world;
    engine::Settings::Clear();
    ASSERT_TRUE(engine::Settings::Load(kAssets / "settings.json", {}, {}));
    const auto config = platform::ads::AdConfig::FromSettings([](const std::string& key) -> std::optional<std::string> {
        if (!engine::Settings::Has(key)) return std::nullopt;
        return engine::Settings::GetString(key);
    });
    auto& sdk = platform::ads::AdSdk::Instance();
    sdk.Configure(config);
    engine::Resources::SetRoot(kAssets / "resources");
    engine::Scenes::SetBuildListPath(kAssets / "scenes" / "build.json");
    engine::ui::Screen::SetSize(1280, 720);
    SDKManager::firstInit = true;
    ASSERT_TRUE(engine::Instantiate(engine::Resources::Load<engine::Template>("SDKManager")));
    // As in the game, the services are up (their splash screen waited) before the help screen opens.
    ASSERT_TRUE(world.RunUntil([] { return SDKManager::Instance() && SDKManager::Instance()->IsRewardAdReady(); }, 30));
    ASSERT_TRUE(engine::Scenes::LoadNow("Help"));
    ASSERT_TRUE(world.RunUntil([&] { return sdk.IsBannerVisible(config.bannerUnitId); }, 10)) << "no banner showed";
    const auto banner = sdk.BannerRect(1280, 720);  // rows from the top
    ASSERT_TRUE(banner);
    EXPECT_NEAR(banner->x + banner->width / 2, 640, 1) << "not at the bottom centre";
    EXPECT_NEAR(banner->y + banner->height, 720, 1) << "not at the bottom centre";
    int buttons = 0;
    for (auto* b : engine::FindObjectsOfType<engine::ui::Button>()) {
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(b->transform());
        ASSERT_NE(rt, nullptr);
        const engine::Rect r = rt->ScreenRect();  // rows from the bottom
        const float top = 720 - (r.y + r.height), bottom = 720 - r.y;
        const bool apart = r.x + r.width <= banner->x || r.x >= banner->x + banner->width || bottom <= banner->y ||
                           top >= banner->y + banner->height;
        EXPECT_TRUE(apart) << b->gameObject()->name() << " lies under the banner";
        ++buttons;
    }
    EXPECT_GE(buttons, 2);
    ASSERT_TRUE(engine::Scenes::LoadNow("Empty"));
    world.Steps(2);
    EXPECT_FALSE(sdk.IsBannerVisible(config.bannerUnitId)) << "the banner stayed after the help screen";
    platform::ads::AdSdk::ResetForTests();
}

}  // namespace
