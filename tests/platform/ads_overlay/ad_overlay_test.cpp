/*
 * Runs the ad overlay inside a stepped engine world and checks what a player would notice: the
 * screen is covered, the game gets no pointer input, and the close button works. Taps go in as
 * injected mouse input and reach the SDK through the overlay, whose events the fixture collects.
 * The screen size of 800 by 600 is shared by the fixture, the drawing check and the layout calls,
 * so it has to change in all of them together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/gui.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads_overlay/ad_overlay.h"

namespace {

using platform::ads::AdEventType;
using platform::ads::AdKind;
using platform::ads::AdSdk;

struct Fixture {
    engine::testing::World world;
    std::vector<AdEventType> events;
    Fixture() {
        engine::ui::Screen::SetSize(800, 600);
        AdSdk::Instance().AddListener([this](const platform::ads::AdEvent& e) { events.push_back(e.type); });
        AdSdk::Instance().SetSdkKey("key");
        AdSdk::Instance().Initialize();
        // The SDK answers Initialize in a later frame, so the world steps before a test loads an
        // ad.
        world.Steps(2);
    }
    void ShowLoaded(AdKind kind) {
        AdSdk::Instance().ScriptFills(kind, {true});
        AdSdk::Instance().Load(kind, "unit");
        world.RunUntil([&] { return AdSdk::Instance().IsReady(kind, "unit"); }, 3.0);
        AdSdk::Instance().Show(kind, "unit");
        // Show takes effect at once, but the overlay is drawn and Displayed delivered only when a
        // frame runs.
        world.Step();
    }
    bool FullScreenRectDrawn() const {
        // Looks through the GUI records of the latest frame, so a step must have run since the
        // overlay opened or closed.
        for (const auto& r : engine::gui::FrameRecords())
            if (r.kind == engine::gui::GuiRecordKind::Rect && r.rect.width >= 800 && r.rect.height >= 600) return true;
        return false;
    }
    void Tap(engine::Vector2 at) {
        engine::Input::InjectMousePosition(at);
        // Press and release fall in separate frames so that the button is seen held for one of
        // them.
        engine::Input::InjectMouseButton(0, true);
        world.Step();
        engine::Input::InjectMouseButton(0, false);
        world.Step();
    }
};

TEST(AdOverlay, CoversTheScreenSwallowsPointerInputAndClosesOnItsButton) {
    Fixture f;
    f.ShowLoaded(AdKind::Interstitial);
    ASSERT_TRUE(AdSdk::Instance().IsShowing());
    EXPECT_TRUE(f.FullScreenRectDrawn());
    engine::Input::InjectMousePosition({400, 300});
    engine::Input::InjectMouseButton(0, true);
    f.world.Step();
    // The button is physically down at this point, so a false here comes from the overlay holding
    // it back.
    EXPECT_FALSE(engine::Input::GetMouseButton(0));  // the game sees no pointer under the overlay
    engine::Input::InjectMouseButton(0, false);
    f.world.Step();
    EXPECT_TRUE(AdSdk::Instance().IsShowing());  // a tap elsewhere does not close it

    const auto layout = platform::ads::OverlayLayout(800, 600);
    f.Tap(layout.closeButton.center());
    // Closing queues Hidden for a later frame, and the records need a fresh frame without the
    // overlay.
    f.world.Steps(2);
    EXPECT_FALSE(AdSdk::Instance().IsShowing());
    EXPECT_FALSE(f.FullScreenRectDrawn());
    EXPECT_EQ(f.events.back(), AdEventType::Hidden);
}

TEST(AdOverlay, AVideoClosedEarlyPaysNothingAndAWatchedOnePaysOnce) {
    Fixture f;
    f.ShowLoaded(AdKind::Rewarded);
    f.Tap(platform::ads::OverlayLayout(800, 600).closeButton.center());
    f.world.Steps(2);
    int rewards = 0;
    // The comparison adds 1 for each matching event and 0 otherwise.
    for (auto e : f.events) rewards += e == AdEventType::RewardReceived;
    EXPECT_EQ(rewards, 0);

    f.events.clear();
    f.ShowLoaded(AdKind::Rewarded);
    // Nobody taps here, so the video has to end by itself; the limit of 10 leaves room beyond the
    // SDK's default 5 s video.
    f.world.RunUntil([] { return !AdSdk::Instance().IsShowing(); }, 10.0);
    f.world.Steps(2);
    rewards = 0;
    for (auto e : f.events) rewards += e == AdEventType::RewardReceived;
    EXPECT_EQ(rewards, 1);
}

}  // namespace
