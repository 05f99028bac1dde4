// Store links: addresses converted by the key table (store-app form and the web form desktops open), the
// device's link opener, and the installed test through the settings-backed package query.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/testing/world.h"
#include "platform/device/device.h"
#include "promotion/promot_platform.h"

using namespace Quillet;
using P = PromotPlatformType;

namespace {

// Overrides one setting for the length of a block, so a test can change device or promotion
// settings without leaving them to the next test.
class SettingScope {
public:
    // The old value is read through key_, not key, because key has been moved from by then. This
    // relies on key_ being declared before old_, since members are initialised in declaration
    // order.
    SettingScope(std::string key, std::string value) : key_(std::move(key)), old_(engine::Settings::GetString(key_)) {
        engine::Settings::Set(key_, value);
    }
    // Writes back the text read at construction. A scope declared before the World is destroyed
    // after it, so the setting still holds while the world shuts down.
    ~SettingScope() { engine::Settings::Set(key_, old_); }

private:
    std::string key_, old_;
};

constexpr const char* kWeb = "https://store.example.test/store/apps/";

// Drives CheckTargetUrl in both directions: web=false asks for the store-app form, web=true for
// the form a browser opens. Both host settings must be in place first, since the web form is built
// from them.
TEST(PromotPlatformTest, AddressesConvertByTheTable) {
    SettingScope web("device.storeWebAddress", kWeb);
    SettingScope ios("promotion.iosStoreHost", "apps.example.test");
    engine::testing::World world;
    struct Case { const char* address; P platform; bool web; const char* expected; };
    const Case cases[] = {
        {"https://store.example.test/store/apps/details?id=com.example.game", P::Android, false,
         "market://details?id=com.example.game"},
        {"https://store.example.test/store/apps/details?id=com.example.game", P::Android, true,
         "https://store.example.test/store/apps/details?id=com.example.game"},
        {"https://store.example.test/store/apps/developer?id=Example+Studio", P::Android, false,
         "market://search?q=pub:Example+Studio"},
        {"market://search?q=pub:Example", P::Android, true,
         "https://store.example.test/store/apps/developer?id=Example"},
        {"https://store.example.test/store/apps/dev?id=123456", P::Android, false,
         "https://store.example.test/store/apps/dev?id=123456"},
        {"https://store.example.test/store/apps/DETAILS?ID=Com.Example.Caps&hl=de", P::Android, false,
         "market://details?id=Com.Example.Caps&hl=de"},
        {"https://apps.example.test/us/app/id998877", P::IOS, false, "itms://apps.example.test/app/id998877"},
        {"https://apps.example.test/us/developer/id55", P::IOS, true, "https://apps.example.test/developer/id55"},
        {"https://example.test/unknown/page", P::Android, false, "https://example.test/unknown/page"},
        {"https://example.test/x?id=1", P::Android_TapTap, false, "https://example.test/x?id=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PromotPlatform::CheckTargetUrl(c.address, c.platform, c.web), c.expected) << c.address;
    // An address that matches no key comes back unchanged, and the log lists the platform's keys
    // that were tried.
    EXPECT_TRUE(world.log().Contains("Unknown Type Url:  https://example.test/unknown/page --> with : [Android, "
                                     "details?id=, dev?id=, search?q=pub:, market://]"));
    // A platform with no keys at all also returns the address unchanged, but logs a different
    // message from the unmatched case above.
    EXPECT_TRUE(world.log().Contains("Didn't find Android_TapTap url keys configure"));
    EXPECT_EQ(PromotPlatform::GetTargetId("https://example.test/details?id=", P::Android),
              "https://example.test/details?id=");  // a header at the very end gives no id
    EXPECT_EQ(PromotPlatform::GetTargetPromotPlatform(), P::Android);
}

// The two-argument form returns the converted address whether or not the device opened it, so the
// list of opened links is what tells the two outcomes apart.
TEST(PromotPlatformTest, DesktopOpensTheWebFormThroughTheDeviceOpener) {
    SettingScope web("device.storeWebAddress", kWeb);
    engine::testing::World world;
    EXPECT_EQ(PromotPlatform::OpenMarketPage("https://store.example.test/store/apps/details?id=com.example.game", P::Android),
              "https://store.example.test/store/apps/details?id=com.example.game");
    // Without a platform argument the app-form address is still converted: it is opened as the web
    // page for com.example.bus, as the second entry below shows.
    EXPECT_TRUE(PromotPlatform::OpenMarketPage("market://details?id=com.example.bus"));
    // The text matches no key and is returned as given, yet it adds nothing to the opened links.
    EXPECT_EQ(PromotPlatform::OpenMarketPage("javascript:alert(1)", P::Android), "javascript:alert(1)");
    EXPECT_EQ(PromotPlatform::OpenMarketPage("https://x.test/a?id=1\nmore", P::Android_TapTap),
              "https://x.test/a?id=1\nmore");
    const auto& opened = platform::device::OpenedLinks();
    ASSERT_EQ(opened.size(), 2u);  // the unsafe ones were refused by the opener
    EXPECT_EQ(opened[0], "https://store.example.test/store/apps/details?id=com.example.game");
    EXPECT_EQ(opened[1], "https://store.example.test/store/apps/details?id=com.example.bus");
}

TEST(PromotPlatformTest, InstalledTestIsASettingsLookUpAndRemembersPositives) {
    // The space after the comma must not become part of the second name, or the crane look-ups
    // below would fail.
    SettingScope installed("device.installedPackages", "com.example.truck, com.example.crane");
    engine::testing::World world;
    PromotResponseGameInfo truck;
    truck.url = "https://store.example.test/store/apps/details?id=com.example.truck";
    PromotResponseGameInfo bus;
    bus.url = "https://store.example.test/store/apps/details?id=com.example.bus";
    EXPECT_TRUE(PromotPlatform::IsInstalled(truck));
    EXPECT_FALSE(PromotPlatform::IsInstalled(bus));
    EXPECT_TRUE(world.log().Contains("com.example.truck has Installed"));

    int asked = 0;
    // Counts the queries and forwards to the device look-up, so the answers still come from the
    // setting above.
    PromotPlatform::packageQuery = [&](std::string_view id) {
        ++asked;
        return platform::device::IsPackageInstalled(id);
    };
    const std::string crane = "https://store.example.test/store/apps/details?id=com.example.crane";
    EXPECT_TRUE(PromotPlatform::IsInstalled(P::Android, crane, 0));
    EXPECT_TRUE(PromotPlatform::IsInstalled(P::Android, crane, 0));
    // Two positive answers cost one query: the second came from the remembered result. Negative
    // answers are not covered by this count.
    EXPECT_EQ(asked, 1);
    // The text begins with an installed name, but the name has to match as a whole, so the longer
    // text is not found.
    EXPECT_FALSE(PromotPlatform::IsInstalled(P::Android, "com.example.truck; rm -rf ~", 0));
    // The crane is already remembered as installed for Android; asking for iOS still gives false
    // and an error instead of reusing that answer.
    EXPECT_FALSE(PromotPlatform::IsInstalled(P::IOS, crane, 0));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "didn't integrate IsInstalled method of Platform:(IOS)"));
    // An empty address is reported twice, once for the address itself and once for the bundle name
    // that would have been taken from it.
    EXPECT_FALSE(PromotPlatform::IsInstalled(P::Android, "", 0));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Empty appOrPublisherUrl"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Empty Bundle"));
}

}  // namespace
