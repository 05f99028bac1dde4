#pragma once
// Simulated ad mediation SDK. It offers the calls and events a mediation SDK offers (initialise, banners,
// interstitials, rewarded videos, rewarded interstitials) and decides fill, failure and latency from an AdConfig
// (tests script them). Every event is queued and delivered on the main thread by Update() in a later frame,
// never inside the call that caused it. A full-screen ad is an AdPresentation that a front end draws as an
// overlay with a close button (SetPresenter); a banner is a rectangle at a screen edge (BannerRect).
// The SDK never changes a time scale and never sends focus events.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial };
const char* AdKindName(AdKind kind);

// Banner anchors, numbered as the game stores them.
enum class BannerPosition {
    TopLeft = 0, TopCenter = 1, TopRight = 2, Centered = 3, CenterLeft = 4, CenterRight = 5,
    BottomLeft = 6, BottomCenter = 7, BottomRight = 8
};
const char* BannerPositionName(BannerPosition position);

// Error codes carried by load-failed and display-failed events.
enum AdErrorCode : int {
    kNoFill = 204,             // no ad available for the unit
    kNotInitialized = -1,      // the call came before the SDK reported itself initialised
    kInvalidUnit = -2,         // empty ad unit id
    kNotReady = -3,            // show asked for a unit that has no loaded ad
    kAlreadyShowing = -4,      // another full-screen ad is on screen
    kScripted = -5,            // a display failure scripted by a test
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string label;
    int amount = 0;
};

enum class AdEventType {
    Initialized, InitFailed, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, RewardReceived
};
const char* AdEventTypeName(AdEventType type);

// One SDK event. `error` is set for InitFailed, LoadFailed and DisplayFailed, `reward` for RewardReceived.
struct AdEvent {
    AdEventType type = AdEventType::Initialized;
    AdKind kind = AdKind::Interstitial;  // meaningless for Initialized / InitFailed
    std::string unitId;
    std::string networkName = "Simulated";
    AdError error;
    Reward reward;
};

// One scripted outcome of a load: fill or fail with the given error.
struct FillScript {
    bool fill = true;
    AdError error{kNoFill, "No fill"};
    double delay = -1;  // seconds of real time; negative: AdConfig::fillDelay
};

// What the simulated SDK does; the app fills it from the "ads.*" settings. Defaults never fill (tests script).
struct AdConfig {
    std::string sdkKey;  // a secret: never logged
    std::string interstitialUnitId, rewardedUnitId, rewardedInterstitialUnitId, bannerUnitId;
    double initDelay = 0.0;              // seconds of real time before "initialised" (still a later frame)
    bool initFails = false;              // report InitFailed instead
    double fillDelay = 1.0;              // seconds of real time a load takes
    double fillRate = 0.0;               // chance 0..1 that an unscripted load fills
    double videoSeconds = 5.0;           // length of a rewarded (interstitial) video
    double bannerRefreshSeconds = 30.0;  // auto refresh period of a shown banner (also retries a failed one)
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    std::uint32_t seed = 1;  // seeds the fill draws

    // Reads the keys "ads.sdkKey", "ads.interstitialUnitId", "ads.rewardedUnitId", "ads.rewardedInterstitialUnitId",
    // "ads.bannerUnitId", "ads.initDelay", "ads.initFails", "ads.fillDelay", "ads.fillRate", "ads.videoSeconds",
    // "ads.bannerRefreshSeconds", "ads.rewardLabel", "ads.rewardAmount", "ads.seed" through `lookup` (nullopt =
    // unset). Unset keys keep the value of `base`; a malformed value logs a warning naming the key and keeps it.
    using Lookup = std::function<std::optional<std::string>(const std::string& key)>;
    static AdConfig FromSettings(const Lookup& lookup, const AdConfig& base);
    static AdConfig FromSettings(const Lookup& lookup);  // over the defaults above
};

// A full-screen ad on screen. Valid from the presenter's start call until its end call (nullptr).
struct AdPresentation {
    std::uint64_t id = 0;        // distinct per show
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    double startedAt = 0;        // SDK real time of the show
    double duration = 0;         // video length (0 for an interstitial: it stays until closed)
    bool closable = true;        // the close button is offered
    bool watchedToEnd = false;   // the video ran its full length
};

// Pixels, origin at the top-left corner of the screen, y downwards.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

using ListenerId = int;
using Listener = std::function<void(const AdEvent&)>;
using Presenter = std::function<void(const AdPresentation*)>;

class AdSdk {
public:
    static AdSdk& Instance();
    // Resets the instance in place to a fresh state (default config, no listeners, no presenter, clock at 0).
    // Not from inside a listener or the presenter.
    static void ResetForTests();

    AdSdk();
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // Sets the behaviour; affects later calls (loads already asked keep their outcome).
    void Configure(const AdConfig& config);
    const AdConfig& Config() const;

    // Frame pump: delivers, in due order, every event due at realTimeNow that was queued before this frame.
    void Update(double realTimeNow, long frameIndex);
    double RealTimeNow() const;  // the time of the last Update

    // Listeners get every event; an id for removal. A listener added or removed during a delivery is not called
    // for that event; an exception escaping a listener is logged and the next listener runs.
    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

    // Start. The key may be empty (a warning); Initialized (or InitFailed) follows after initDelay.
    void SetSdkKey(std::string key);
    void Initialize();
    bool IsInitialized() const;
    void ShowMediationDebugger();  // logs the unit states (only once initialised)

    // Full-screen kinds (Interstitial, Rewarded, RewardedInterstitial). Load: Loaded or LoadFailed after fillDelay.
    void Load(AdKind kind, const std::string& unitId);
    bool IsReady(AdKind kind, const std::string& unitId) const;
    // Opens the presentation and queues Displayed, or queues DisplayFailed when nothing is loaded or an ad shows.
    void Show(AdKind kind, const std::string& unitId);

    // Scripts the next loads of a kind (served in order before fillRate decides).
    void ScriptFill(AdKind kind, FillScript script);
    void ScriptFills(AdKind kind, std::initializer_list<bool> fills);
    // The next show of a loaded ad of that kind reports DisplayFailed instead.
    void ScriptDisplayFailure(AdKind kind);

    // The presentation on screen, if any.
    bool IsShowing() const;
    const AdPresentation* CurrentPresentation() const;
    bool BlocksInput() const;  // true while a full-screen ad is up: game input is swallowed
    void Close();              // the close button: ends the presentation; a video closed early pays nothing
    void ClickPresentation();  // a tap on the ad itself: Clicked
    void SetPresenter(Presenter presenter);  // called with the presentation when it starts and nullptr when it ends

    // Banner: created hidden at an anchor, loads at once; shown and hidden at will; auto refresh while shown.
    void CreateBanner(const std::string& unitId, BannerPosition position);
    void ShowBanner(const std::string& unitId);
    void HideBanner(const std::string& unitId);
    void DestroyBanner(const std::string& unitId);
    void StartBannerAutoRefresh(const std::string& unitId);
    void StopBannerAutoRefresh(const std::string& unitId);
    void ClickBanner(const std::string& unitId);  // a tap on a visible loaded banner: Clicked
    bool IsBannerVisible(const std::string& unitId) const;  // created, shown and loaded
    // Rectangle of the visible banner (the first one created), if any.
    std::optional<ScreenRect> BannerRect(float screenWidth, float screenHeight) const;
    // Rectangle a banner at that anchor takes: 320x50 scaled by the short screen side / 360, at the edge.
    static ScreenRect BannerRectAt(BannerPosition position, float screenWidth, float screenHeight);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ads
