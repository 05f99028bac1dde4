/*
 * Checks the ad SDK singleton by playing both the game and the frame loop against it. The fixture
 * holds a hand-driven clock and frame counter, passes both to Update, and turns delivered events
 * into short strings that tests compare as whole lists, so order and duplicates count as well as
 * presence. The usual path is StartSdk, LoadFilled, Show, then RunFor past the interesting moment.
 * Calls such as Show change the SDK's state at once, while their events arrive only in a later
 * frame, and many tests look at both sides of that gap. The last two tests need no running SDK:
 * they check banner geometry and settings parsing.
 */
#include "platform/ads/ad_sdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace {

using namespace platform::ads;

// Flattens an event to its type name plus the one detail that matters for that type, so a list of
// events can be compared in one go. A reward of 50 coins becomes "RewardReceived:coinsx50" and a
// load without fill becomes "LoadFailed:204"; other types give the bare name.
std::string Describe(const AdEvent& e) {
    std::string s = AdEventTypeName(e.type);
    if (e.type == AdEventType::RewardReceived) s += ":" + e.reward.label + "x" + std::to_string(e.reward.amount);
    if (e.type == AdEventType::LoadFailed || e.type == AdEventType::DisplayFailed || e.type == AdEventType::InitFailed)
        s += ":" + std::to_string(e.error.code);
    return s;
}

// A fresh SDK driven frame by frame with a manual real-time clock; records every event it delivers.
class AdSdkTest : public ::testing::Test {
public:
    // The SDK is a process-wide singleton, so state left by an earlier test has to go before this
    // listener is added. The listener captures the fixture, which is why TearDown resets again
    // before the fixture is destroyed.
    void SetUp() override {
        AdSdk::ResetForTests();
        sdk().AddListener([this](const AdEvent& e) { events.push_back(Describe(e)); });
    }
    void TearDown() override { AdSdk::ResetForTests(); }

    static AdSdk& sdk() { return AdSdk::Instance(); }

    // One frame of dt seconds.
    void Step(double dt = 0.1) {
        // The frame number rises on each step even when dt is 0, so Step(0) means a new frame at
        // the same instant. Tests use that to tell waiting for time from waiting for a frame.
        now += dt;
        sdk().Update(now, ++frame);
    }
    void RunFor(double seconds, double dt = 0.1) {
        // The small tolerance absorbs rounding in the summed steps. Ten steps of 0.1 from 0 add up
        // to slightly less than 1, and without it RunFor(1) would take an eleventh step and
        // overshoot the times the tests are built on.
        const double end = now + seconds;
        while (now < end - 1e-9) Step(dt);
    }

    // Configure comes before Initialize so that the given delays and rates apply from the start.
    // One 0.1 s step is enough with the default init delay; a config with a longer one would fail
    // the assertion. The Initialized event is cleared so tests see only what they cause
    // themselves.
    void StartSdk(AdConfig config = AdConfig()) {
        sdk().Configure(config);
        sdk().SetSdkKey("key");
        sdk().Initialize();
        Step();
        ASSERT_TRUE(sdk().IsInitialized());
        events.clear();
    }

    // Loads a unit that fills and runs until it reports loaded.
    void LoadFilled(AdKind kind, const std::string& unit) {
        // The scripted fill is needed because a load without a script does not fill under the
        // default config. The 1.1 s run outlasts the default fill delay. Clearing at the end also
        // drops events recorded before the call, so check those first.
        sdk().ScriptFills(kind, {true});
        sdk().Load(kind, unit);
        RunFor(1.1);
        ASSERT_TRUE(sdk().IsReady(kind, unit));
        events.clear();
    }

    // Time and frame keep running when a test resets the SDK halfway, so a fresh SDK may first see
    // a clock well past 0.
    double now = 0;
    long frame = 0;
    std::vector<std::string> events;
};

TEST_F(AdSdkTest, InitialisedEventComesAfterTheDelayInALaterFrame) {
    AdConfig c;
    c.initDelay = 0.5;
    sdk().Configure(c);
    sdk().Initialize();
    // Passing the unchanged frame number stands for an update later in the frame that made the
    // call.
    sdk().Update(now, frame);  // same frame as the call: nothing, even though nothing else is pending
    EXPECT_TRUE(events.empty());
    RunFor(0.4);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sdk().IsInitialized());
    // The clock goes from 0.4 to 0.6 here and so crosses the 0.5 s delay.
    RunFor(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"Initialized"});
    EXPECT_TRUE(sdk().IsInitialized());

    sdk().Initialize();  // a second start is ignored
    RunFor(1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AdSdkTest, InitFailureIsReportedAndLoadsFailAsNotInitialised) {
    AdConfig c;
    c.initFails = true;
    sdk().Configure(c);
    sdk().Initialize();
    Step();
    // Both calls are accepted after the failed start and answered in the next frame with code -1,
    // in the order they were made. The show creates no overlay.
    sdk().Load(AdKind::Interstitial, "i");
    sdk().Show(AdKind::Rewarded, "r");
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"InitFailed:-1", "LoadFailed:-1", "DisplayFailed:-1"}));
    EXPECT_FALSE(sdk().IsInitialized());
    EXPECT_FALSE(sdk().IsShowing());
}

TEST_F(AdSdkTest, EmptyKeyStartsWithAWarningAndNeverLogsTheKey) {
    engine::LogCapture log;
    sdk().Initialize();
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Info, "SDK key is empty"));

    // A second Initialize on a started SDK is ignored, so trying another key takes a reset. The
    // log is cleared too, which limits the search below to what the keyed run writes.
    AdSdk::ResetForTests();
    log.Clear();
    sdk().SetSdkKey("s3cr3t-key");
    sdk().Initialize();
    Step();
    // Included because it is one more call that could print the configuration.
    sdk().ShowMediationDebugger();
    EXPECT_FALSE(log.Contains("s3cr3t-key"));
}

TEST_F(AdSdkTest, ScriptedFillAndFailurePerKind) {
    StartSdk();
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial}) {
        SCOPED_TRACE(AdKindName(kind));
        events.clear();
        // Scripts are used up in the order they are added, one for each load: the first load below
        // takes this failure with code 3, the second takes the fill.
        FillScript fail;
        fail.fill = false;
        fail.error = AdError{3, "scripted no ad"};
        sdk().ScriptFill(kind, fail);
        sdk().ScriptFills(kind, {true});

        std::vector<AdEvent> got;
        ListenerId id = sdk().AddListener([&](const AdEvent& e) { got.push_back(e); });
        sdk().Load(kind, "unit");
        // 0.9 s stops short of the default fill delay and the further 0.2 s passes it, which pins
        // the answer between 0.9 and 1.1 s.
        RunFor(0.9);
        EXPECT_TRUE(events.empty()) << "a load takes fillDelay";
        RunFor(0.2);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].type, AdEventType::LoadFailed);
        EXPECT_EQ(got[0].kind, kind);
        EXPECT_EQ(got[0].unitId, "unit");
        EXPECT_EQ(got[0].error.code, 3);
        EXPECT_EQ(got[0].error.message, "scripted no ad");
        EXPECT_FALSE(sdk().IsReady(kind, "unit"));

        sdk().Load(kind, "unit");
        RunFor(1.1);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].type, AdEventType::Loaded);
        EXPECT_TRUE(sdk().IsReady(kind, "unit"));
        EXPECT_FALSE(sdk().IsReady(kind, "other unit"));
        // The listener writes to a vector that dies with this loop pass, so it must be gone before
        // the next kind's events arrive.
        sdk().RemoveListener(id);
    }
    // Scripts are per kind: the interstitial's script did not feed the others, and unscripted loads never fill.
    events.clear();
    sdk().Load(AdKind::Interstitial, "second");
    RunFor(1.1);
    EXPECT_EQ(events, std::vector<std::string>{"LoadFailed:204"});
}

TEST_F(AdSdkTest, FillRateDecidesUnscriptedLoads) {
    AdConfig c;
    // At a rate of 1 a load fills without any script, so the result does not depend on chance.
    c.fillRate = 1.0;
    StartSdk(c);
    sdk().Load(AdKind::Interstitial, "i");
    sdk().Load(AdKind::Interstitial, "i");  // while loading: the running load answers once
    RunFor(1.1);
    EXPECT_EQ(events, std::vector<std::string>{"Loaded"});
}

TEST_F(AdSdkTest, ZeroDelayEventsStillWaitForTheNextFrame) {
    StartSdk();
    FillScript instant;
    instant.delay = 0;
    sdk().ScriptFill(AdKind::Interstitial, instant);
    sdk().Load(AdKind::Interstitial, "i");
    EXPECT_TRUE(events.empty());
    // No delay is left to wait for, so only the unchanged frame number holds the event back. The
    // Step(0) below changes nothing but that number, and the event arrives.
    sdk().Update(now, frame);  // the call's own frame
    EXPECT_TRUE(events.empty());
    Step(0);
    EXPECT_EQ(events, std::vector<std::string>{"Loaded"});
}

TEST_F(AdSdkTest, RewardedKindsWatchedToTheEndPayOnceThenHide) {
    for (AdKind kind : {AdKind::Rewarded, AdKind::RewardedInterstitial}) {
        SCOPED_TRACE(AdKindName(kind));
        // The reset also drops the listener that SetUp added, so it is added again; otherwise
        // events would stay empty for both kinds.
        AdSdk::ResetForTests();
        events.clear();
        sdk().AddListener([this](const AdEvent& e) { events.push_back(Describe(e)); });
        AdConfig c;
        c.rewardLabel = "coins";
        c.rewardAmount = 50;
        StartSdk(c);
        LoadFilled(kind, "v");

        std::vector<bool> presenterCalls;  // true = started, false = ended
        // The presenter is told about start and end directly: a presentation pointer when the
        // overlay opens, null when it goes.
        sdk().SetPresenter([&](const AdPresentation* p) { presenterCalls.push_back(p != nullptr); });
        sdk().Show(kind, "v");
        EXPECT_TRUE(events.empty()) << "events never arrive inside the call";
        ASSERT_TRUE(sdk().IsShowing());
        EXPECT_TRUE(sdk().BlocksInput());
        EXPECT_EQ(sdk().CurrentPresentation()->kind, kind);
        EXPECT_DOUBLE_EQ(sdk().CurrentPresentation()->duration, 5.0);
        EXPECT_FALSE(sdk().IsReady(kind, "v")) << "a shown ad is used up";

        // The video lasts 5 s. At 4.8 s only Displayed has arrived; the next 0.4 s passes the end,
        // and the reward must come before Hidden, so a game that reacts to Hidden already knows
        // whether it was paid.
        RunFor(4.8);
        EXPECT_EQ(events, std::vector<std::string>{"Displayed"});
        EXPECT_TRUE(sdk().BlocksInput());
        RunFor(0.4);
        EXPECT_EQ(events, (std::vector<std::string>{"Displayed", "RewardReceived:coinsx50", "Hidden"}));
        EXPECT_FALSE(sdk().IsShowing());
        EXPECT_FALSE(sdk().BlocksInput());
        EXPECT_EQ(presenterCalls, (std::vector<bool>{true, false}));

        sdk().Close();  // nothing open: nothing more
        RunFor(10);
        EXPECT_EQ(events.size(), 3u);
    }
}

TEST_F(AdSdkTest, VideoClosedEarlyOnlyHides) {
    StartSdk();
    LoadFilled(AdKind::Rewarded, "v");
    sdk().Show(AdKind::Rewarded, "v");
    // Two of the video's five seconds are watched. The long run after the close goes past the
    // moment it would have ended, proving that no reward turns up late.
    RunFor(2);
    sdk().Close();
    // Input is released inside the Close call, but Hidden still waits for the next frame, so the
    // list holds only Displayed at this point.
    EXPECT_FALSE(sdk().BlocksInput()) << "the overlay goes with the close button";
    EXPECT_EQ(events, std::vector<std::string>{"Displayed"});
    RunFor(10);
    EXPECT_EQ(events, (std::vector<std::string>{"Displayed", "Hidden"}));
}

TEST_F(AdSdkTest, InterstitialStaysUntilClosedAndCanBeClosedAtOnce) {
    StartSdk();
    LoadFilled(AdKind::Interstitial, "i");
    sdk().Show(AdKind::Interstitial, "i");
    ASSERT_NE(sdk().CurrentPresentation(), nullptr);
    EXPECT_TRUE(sdk().CurrentPresentation()->closable);
    sdk().ClickPresentation();
    // Show, click and close all happen before any event is delivered. The three events must still
    // arrive in the order of the calls.
    sdk().Close();  // same frame as the show
    RunFor(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"Displayed", "Clicked", "Hidden"}));

    LoadFilled(AdKind::Interstitial, "i");
    sdk().Show(AdKind::Interstitial, "i");
    // Unlike a video, an interstitial has no end of its own: after 100 s it still blocks input and
    // has sent no Hidden.
    RunFor(100);
    EXPECT_TRUE(sdk().BlocksInput());
    EXPECT_EQ(events, std::vector<std::string>{"Displayed"});
}

TEST_F(AdSdkTest, DisplayFailures) {
    StartSdk();
    struct Case {
        const char* what;
        // The fixture is passed in as AdSdkTest&. Test bodies belong to a derived class, and C++
        // does not allow protected access through a base reference, so the fixture's members have
        // to be public for these lambdas to compile.
        std::function<void(AdSdkTest&)> arrange;
        AdKind kind;
        int code;
    };
    const std::vector<Case> cases = {
        {"never loaded", [](AdSdkTest&) {}, AdKind::Rewarded, kNotReady},
        {"loaded under another unit", [](AdSdkTest& t) { t.LoadFilled(AdKind::Rewarded, "other"); }, AdKind::Rewarded,
         kNotReady},
        {"loaded as another kind", [](AdSdkTest& t) { t.LoadFilled(AdKind::Interstitial, "unit"); },
         AdKind::RewardedInterstitial, kNotReady},
        {"scripted", [](AdSdkTest& t) {
             t.LoadFilled(AdKind::Interstitial, "unit");
             t.sdk().ScriptDisplayFailure(AdKind::Interstitial);
         }, AdKind::Interstitial, kScripted},
    };
    // The cases share one SDK without a reset, so ads loaded by earlier rows stay ready. Later
    // rows therefore need a unit and kind that no earlier row has made ready, unless they load it
    // themselves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        events.clear();
        sdk().Show(c.kind, "unit");
        EXPECT_FALSE(sdk().IsShowing());
        EXPECT_TRUE(events.empty());
        // Show reports failure only through an event in the next frame; until then the sole sign
        // is that nothing is showing.
        Step();
        EXPECT_EQ(events, std::vector<std::string>{"DisplayFailed:" + std::to_string(c.code)});
    }

    // One overlay at a time: a second show fails and leaves the first on screen.
    LoadFilled(AdKind::Interstitial, "a");
    LoadFilled(AdKind::Rewarded, "b");
    // This interstitial show succeeds although the last case scripted a display failure for the
    // same kind, so such a script covers one show only.
    sdk().Show(AdKind::Interstitial, "a");
    sdk().Show(AdKind::Rewarded, "b");
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Displayed", "DisplayFailed:" + std::to_string(kAlreadyShowing)}));
    EXPECT_EQ(sdk().CurrentPresentation()->unitId, "a");
    EXPECT_TRUE(sdk().IsReady(AdKind::Rewarded, "b")) << "a refused show keeps the ad";
}

TEST_F(AdSdkTest, ListenersChangedDuringDeliveryDoNotDisturbIt) {
    engine::LogCapture log;
    StartSdk();
    std::vector<std::string> order;
    ListenerId late = 0;
    ListenerId removed = 0;
    sdk().AddListener([&](const AdEvent& e) {
        order.push_back(std::string("first:") + AdEventTypeName(e.type));
        // 0 means not yet registered, which makes the listener add "late" just once. This relies
        // on real ids never being 0.
        if (late == 0) late = sdk().AddListener([&](const AdEvent& ev) { order.push_back(std::string("late:") + AdEventTypeName(ev.type)); });
        // Runs again on the second event, when the id is already gone; removing it twice must do
        // no harm.
        sdk().RemoveListener(removed);
        // The SDK has to catch this, log it as an error and carry on, or the "last" listener would
        // miss the event.
        throw std::runtime_error("listener bug");
    });
    removed = sdk().AddListener([&](const AdEvent&) { order.push_back("removed"); });
    sdk().AddListener([&](const AdEvent& e) { order.push_back(std::string("last:") + AdEventTypeName(e.type)); });

    sdk().ScriptFills(AdKind::Interstitial, {false, false});
    sdk().Load(AdKind::Interstitial, "i");
    RunFor(1.1);
    // A listener removed during delivery is skipped at once, while one added during delivery
    // starts with the next event. That is why "removed" never appears and "late" shows up only in
    // the second round, behind the others.
    EXPECT_EQ(order, (std::vector<std::string>{"first:LoadFailed", "last:LoadFailed"}));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "listener bug"));

    order.clear();
    sdk().Load(AdKind::Interstitial, "i");
    RunFor(1.1);
    EXPECT_EQ(order, (std::vector<std::string>{"first:LoadFailed", "last:LoadFailed", "late:LoadFailed"}));
}

TEST_F(AdSdkTest, EventsQueuedByAListenerWaitForTheNextFrame) {
    StartSdk();
    FillScript instant;
    instant.delay = 0;
    // One instant fill is for the first load and one for the reload made inside the listener.
    sdk().ScriptFill(AdKind::Interstitial, instant);
    sdk().ScriptFill(AdKind::Interstitial, instant);
    int loads = 0;
    sdk().AddListener([&](const AdEvent& e) {
        if (e.type == AdEventType::Hidden) sdk().Load(AdKind::Interstitial, "i");  // reload on close, as the game does
        if (e.type == AdEventType::Loaded) ++loads;
    });
    sdk().Load(AdKind::Interstitial, "i");
    Step(0);
    sdk().Show(AdKind::Interstitial, "i");
    sdk().Close();
    // Hidden is delivered in this step and the listener loads again. The fill has no delay, yet
    // its event is not added to the round being delivered, so the count stays at 1 until the next
    // step. This keeps a listener that always reloads from looping within a frame.
    Step(0);
    EXPECT_EQ(loads, 1);
    Step(0);
    EXPECT_EQ(loads, 2);
}

TEST_F(AdSdkTest, BannerLoadsShowsRefreshesAndDestroys) {
    AdConfig c;
    c.bannerRefreshSeconds = 10;
    StartSdk(c);
    sdk().ScriptFills(AdKind::Banner, {true});
    // Creating a banner starts its first load, so the script has to be in place beforehand.
    sdk().CreateBanner("b", BannerPosition::BottomCenter);
    RunFor(1.1);
    EXPECT_EQ(events, std::vector<std::string>{"Loaded"});
    EXPECT_FALSE(sdk().BannerRect(1080, 1920)) << "created hidden";

    sdk().ShowBanner("b");
    ASSERT_TRUE(sdk().IsBannerVisible("b"));
    auto rect = sdk().BannerRect(1080, 1920);
    ASSERT_TRUE(rect);
    // Screen coordinates start at the top left with y pointing down, so a bottom banner ends
    // exactly at 1920.
    EXPECT_FLOAT_EQ(rect->y + rect->height, 1920);
    EXPECT_FLOAT_EQ(rect->x, (1080 - rect->width) / 2);

    sdk().ClickBanner("b");
    Step();
    EXPECT_EQ(events.back(), "Clicked");

    // The refresh loads again while shown; with no fill the banner goes and comes back at a later refresh.
    sdk().StartBannerAutoRefresh("b");
    sdk().ScriptFills(AdKind::Banner, {false, true});
    events.clear();
    RunFor(11.5);  // refresh at 10 s, answer a fill delay later
    EXPECT_EQ(events, std::vector<std::string>{"LoadFailed:204"});
    EXPECT_FALSE(sdk().IsBannerVisible("b"));
    // The next refresh comes at about 20 s and its answer at about 21 s, inside the 21.5 s run so
    // far. The banner returns without another ShowBanner because the wish to show it outlives a
    // failed refresh.
    RunFor(10);
    EXPECT_EQ(events, (std::vector<std::string>{"LoadFailed:204", "Loaded"}));
    EXPECT_TRUE(sdk().IsBannerVisible("b"));

    sdk().HideBanner("b");
    EXPECT_FALSE(sdk().BannerRect(1080, 1920));
    sdk().ShowBanner("b");
    sdk().StopBannerAutoRefresh("b");
    events.clear();
    // Long enough for three refresh periods, none of which may start a load now.
    RunFor(30);
    EXPECT_TRUE(events.empty());

    // A banner destroyed while loading never reports.
    sdk().ScriptFills(AdKind::Banner, {true});
    sdk().CreateBanner("b", BannerPosition::TopLeft);
    sdk().DestroyBanner("b");
    RunFor(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sdk().IsBannerVisible("b"));
}

TEST(AdSdkBannerRect, EachAnchorSitsAtItsEdge) {
    const float w = 1080, h = 1920;
    const ScreenRect size = AdSdk::BannerRectAt(BannerPosition::TopLeft, w, h);
    EXPECT_FLOAT_EQ(size.width, 960);
    EXPECT_FLOAT_EQ(size.height, 150);
    struct Case {
        BannerPosition position;
        float x, y;
    };
    // With a 960 by 150 banner on 1080 by 1920 these come to cx 60, cy 885, r 120 and b 1770.
    const float cx = (w - size.width) / 2, cy = (h - size.height) / 2, r = w - size.width, b = h - size.height;
    const Case cases[] = {
        {BannerPosition::TopLeft, 0, 0},        {BannerPosition::TopCenter, cx, 0},
        {BannerPosition::TopRight, r, 0},       {BannerPosition::Centered, cx, cy},
        {BannerPosition::CenterLeft, 0, cy},    {BannerPosition::CenterRight, r, cy},
        {BannerPosition::BottomLeft, 0, b},     {BannerPosition::BottomCenter, cx, b},
        {BannerPosition::BottomRight, r, b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(BannerPositionName(c.position));
        const ScreenRect rect = AdSdk::BannerRectAt(c.position, w, h);
        EXPECT_FLOAT_EQ(rect.x, c.x);
        EXPECT_FLOAT_EQ(rect.y, c.y);
    }
    // A screen narrower than the banner clips it to the screen.
    const ScreenRect tiny = AdSdk::BannerRectAt(BannerPosition::BottomRight, 200, 40);
    // Once the size is cut to 200 by 40, the bottom-right offsets are 200 - 200 and 40 - 40. Using
    // the unclipped size would give negative positions.
    EXPECT_FLOAT_EQ(tiny.width, 200);
    EXPECT_FLOAT_EQ(tiny.height, 40);
    EXPECT_FLOAT_EQ(tiny.x, 0);
    EXPECT_FLOAT_EQ(tiny.y, 0);
}

TEST(AdConfigSettings, ReadsKeysAndKeepsDefaultsForMalformedValues) {
    const std::map<std::string, std::string> settings = {
        {"ads.sdkKey", "k"},          {"ads.rewardedUnitId", "rv"}, {"ads.fillRate", "0.25"},
        {"ads.fillDelay", " 2.5 "},   {"ads.videoSeconds", "abc"},  {"ads.initFails", "maybe"},
        {"ads.rewardAmount", "7"},    {"ads.initDelay", "-1"},
    };
    engine::LogCapture log;
    // The lookup returns nullopt for an absent key, which keeps the default without a log line. A
    // value that is present but unusable also keeps the default, but logs a warning.
    const AdConfig c = AdConfig::FromSettings([&](const std::string& key) -> std::optional<std::string> {
        auto it = settings.find(key);
        if (it == settings.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(c.sdkKey, "k");
    EXPECT_EQ(c.rewardedUnitId, "rv");
    EXPECT_EQ(c.interstitialUnitId, "");
    EXPECT_DOUBLE_EQ(c.fillRate, 0.25);
    // Blanks around a number are accepted, so " 2.5 " reads as 2.5.
    EXPECT_DOUBLE_EQ(c.fillDelay, 2.5);
    EXPECT_EQ(c.rewardAmount, 7);
    // Comparing with a default-constructed config keeps these checks valid when a default changes.
    const AdConfig defaults;
    EXPECT_DOUBLE_EQ(c.videoSeconds, defaults.videoSeconds);
    EXPECT_DOUBLE_EQ(c.initDelay, defaults.initDelay);
    EXPECT_FALSE(c.initFails);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "\"ads.videoSeconds\""));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "\"ads.initFails\""));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "\"ads.initDelay\""));
    // Exactly three lines: one each for "abc", "maybe" and the negative delay. Another line would
    // mean that a good or absent key was reported too.
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
