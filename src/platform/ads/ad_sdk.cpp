/*
 * Simulates a mediation SDK in memory: calls change the state held in Impl and put closures on one
 * pending list, which Update drains. Each closure carries a due time, the frame it was queued in
 * and a sequence number, so results come out in a fixed order and in a later frame than the call.
 * Closures find their unit, banner or presentation again by token or id when they run, because it
 * may have been closed, destroyed or replaced meanwhile. Loads need a finished Initialize, and
 * Show needs a unit that Load has brought to Loaded. Emit then hands each event to the listeners.
 */
#include "platform/ads/ad_sdk.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <random>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/text.h"

namespace platform::ads {

// The switch has no default, so a compiler can warn when a new kind is left out. The return after
// it catches values cast from an integer outside the enum.
const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "Banner";
        case AdKind::Interstitial: return "Interstitial";
        case AdKind::Rewarded: return "Rewarded";
        case AdKind::RewardedInterstitial: return "RewardedInterstitial";
    }
    return "Unknown";
}

const char* BannerPositionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::TopLeft: return "TopLeft";
        case BannerPosition::TopCenter: return "TopCenter";
        case BannerPosition::TopRight: return "TopRight";
        case BannerPosition::Centered: return "Centered";
        case BannerPosition::CenterLeft: return "CenterLeft";
        case BannerPosition::CenterRight: return "CenterRight";
        case BannerPosition::BottomLeft: return "BottomLeft";
        case BannerPosition::BottomCenter: return "BottomCenter";
        case BannerPosition::BottomRight: return "BottomRight";
    }
    return "Unknown";
}

const char* AdEventTypeName(AdEventType type) {
    switch (type) {
        case AdEventType::Initialized: return "Initialized";
        case AdEventType::InitFailed: return "InitFailed";
        case AdEventType::Loaded: return "Loaded";
        case AdEventType::LoadFailed: return "LoadFailed";
        case AdEventType::Displayed: return "Displayed";
        case AdEventType::DisplayFailed: return "DisplayFailed";
        case AdEventType::Clicked: return "Clicked";
        case AdEventType::Hidden: return "Hidden";
        case AdEventType::RewardReceived: return "RewardReceived";
    }
    return "Unknown";
}

// ---------------------------------------------------------------------------------------------------------------
// Settings

namespace {

// Text settings do not pass through here, so the value of the SDK key is not written to the log by
// this warning.
void WarnBadSetting(const std::string& key, const std::string& value, const char* expected) {
    engine::LogWarning("ads setting \"" + key + "\": \"" + value + "\" is not " + expected + "; keeping the default");
}

// Takes the value as it is, with no check: a key that is set to an empty string replaces the base
// value, while an unset key leaves it.
void ReadText(const AdConfig::Lookup& lookup, const std::string& key, std::string& out) {
    if (auto v = lookup(key)) out = *v;
}

// Writes `out` only after the text has parsed and lies in lo..hi, both ends included, so a refused
// value leaves the base in place.
void ReadNumber(const AdConfig::Lookup& lookup, const std::string& key, double& out, double lo, double hi,
                const char* expected) {
    auto v = lookup(key);
    if (!v) return;
    const std::optional<double> parsed = engine::text::ParseDouble(*v);
    // Written as a negated "inside the range" test so that a NaN, for which both comparisons are
    // false, is refused as well.
    if (!parsed || !(*parsed >= lo && *parsed <= hi)) {
        WarnBadSetting(key, *v, expected);
        return;
    }
    out = *parsed;
}

template <typename Int>
void ReadInteger(const AdConfig::Lookup& lookup, const std::string& key, Int& out) {
    auto v = lookup(key);
    if (!v) return;
    // A narrower Int guarantees that both of its limits fit in long long, so the casts in the
    // check below lose nothing.
    static_assert(sizeof(Int) < sizeof(long long), "the range check compares as long long");
    const std::optional<long long> parsed = engine::text::ParseInt64(*v);
    // Checked before the narrowing cast, so out-of-range input is refused and does not wrap: for a
    // 32-bit unsigned target, -1 and 4294967296 both warn, while 4294967295 is accepted.
    if (!parsed || *parsed < static_cast<long long>(std::numeric_limits<Int>::min()) ||
        *parsed > static_cast<long long>(std::numeric_limits<Int>::max())) {
        WarnBadSetting(key, *v, "an integer");
        return;
    }
    out = static_cast<Int>(*parsed);
}

void ReadBool(const AdConfig::Lookup& lookup, const std::string& key, bool& out) {
    auto v = lookup(key);
    if (!v) return;
    // The match is exact and case-sensitive: "True" or "yes" gets the warning and leaves `out`
    // alone.
    if (*v == "true" || *v == "1") {
        out = true;
    } else if (*v == "false" || *v == "0") {
        out = false;
    } else {
        WarnBadSetting(key, *v, "true or false");
    }
}

}  // namespace

AdConfig AdConfig::FromSettings(const Lookup& lookup, const AdConfig& base) {
    // Starting from a copy of `base` is what makes unset and malformed keys fall back to it, since
    // the readers below write only accepted values.
    AdConfig c = base;
    constexpr double kMaxSeconds = 24 * 3600.0;
    const char* seconds = "a number of seconds in 0..86400";
    ReadText(lookup, "ads.sdkKey", c.sdkKey);
    ReadText(lookup, "ads.interstitialUnitId", c.interstitialUnitId);
    ReadText(lookup, "ads.rewardedUnitId", c.rewardedUnitId);
    ReadText(lookup, "ads.rewardedInterstitialUnitId", c.rewardedInterstitialUnitId);
    ReadText(lookup, "ads.bannerUnitId", c.bannerUnitId);
    ReadNumber(lookup, "ads.initDelay", c.initDelay, 0, kMaxSeconds, seconds);
    ReadBool(lookup, "ads.initFails", c.initFails);
    ReadNumber(lookup, "ads.fillDelay", c.fillDelay, 0, kMaxSeconds, seconds);
    ReadNumber(lookup, "ads.fillRate", c.fillRate, 0, 1, "a number in 0..1");
    ReadNumber(lookup, "ads.videoSeconds", c.videoSeconds, 0, kMaxSeconds, seconds);
    // Unlike the delays above, 0 is refused here: the refresh tick schedules itself again after
    // this period, so it must be positive.
    ReadNumber(lookup, "ads.bannerRefreshSeconds", c.bannerRefreshSeconds, 0.001, kMaxSeconds,
               "a positive number of seconds up to 86400");
    ReadText(lookup, "ads.rewardLabel", c.rewardLabel);
    ReadInteger(lookup, "ads.rewardAmount", c.rewardAmount);
    ReadInteger(lookup, "ads.seed", c.seed);
    return c;
}

AdConfig AdConfig::FromSettings(const Lookup& lookup) { return FromSettings(lookup, AdConfig{}); }

// ---------------------------------------------------------------------------------------------------------------
// State

namespace {

// Load state of one full-screen unit. Load moves Idle to Loading, the completion moves it to
// Loaded on a fill or back to Idle on a failure, and Show takes Loaded back to Idle.
struct Unit {
    enum class State { Idle, Loading, Loaded };
    State state = State::Idle;
    std::uint64_t token = 0;  // identifies the current load; a stale completion is ignored
};

struct Banner {
    std::string unitId;
    BannerPosition position = BannerPosition::BottomCenter;
    std::uint64_t token = 0;  // identifies this banner; completions of a destroyed banner are ignored
    bool shown = false;
    // Keeps its value while a refresh is in flight, so a visible banner stays visible until the
    // new result arrives; a failed refresh then sets it to false.
    bool loaded = false;
    bool loading = false;
    bool autoRefresh = false;
    std::uint64_t refreshGeneration = 0;  // stops the refresh ticks of an earlier start
};

// One unit of deferred work. It may run once the clock has reached `due` and the frame index has
// passed `frame`; both must hold, so even a zero delay waits for a later frame.
struct Pending {
    double due = 0;
    long frame = 0;          // frame it was queued in; runs only in a later one
    std::uint64_t seq = 0;   // queue order among equal due times
    std::function<void()> run;
};

// Held by shared_ptr because Emit works on a copy of the list: the entry outlives its removal, and
// `alive` tells the running delivery to skip it.
struct ListenerEntry {
    ListenerId id = 0;
    Listener fn;
    bool alive = true;
};

}  // namespace

struct AdSdk::Impl {
    AdConfig config;
    std::mt19937 rng{1};
    double now = 0;
    // The lowest value lets work queued before the first Update run in that Update, even when its
    // frame index is 0.
    long frame = std::numeric_limits<long>::min();
    std::uint64_t nextSeq = 1;
    // Shared by full-screen loads and banners and never reset within an Impl, so no token is
    // handed out twice.
    std::uint64_t nextToken = 1;
    std::vector<Pending> pending;

    std::vector<std::shared_ptr<ListenerEntry>> listeners;
    ListenerId nextListener = 1;
    Presenter presenter;

    // Set by SetSdkKey and separate from config.sdkKey, which Initialize does not read.
    std::string sdkKey;
    bool initAsked = false;
    bool initialized = false;

    // Keyed by kind and unit id together, so the same id used for two kinds has two independent
    // load states.
    std::map<std::pair<AdKind, std::string>, Unit> units;
    std::map<AdKind, std::deque<FillScript>> fillScripts;
    std::map<AdKind, int> displayFailures;
    std::optional<AdPresentation> presentation;
    std::uint64_t nextPresentation = 1;

    std::vector<Banner> banners;

    // The due time counts from the clock of the last Update, not from the moment of the call. A
    // negative delay is treated as 0. The closures may capture this Impl because it also owns the
    // list they wait in.
    void Schedule(double delay, std::function<void()> run) {
        pending.push_back(Pending{now + std::max(0.0, delay), frame, nextSeq++, std::move(run)});
    }

    void Queue(AdEvent event, double delay = 0) {
        Schedule(delay, [this, e = std::move(event)] { Emit(e); });
    }

    void QueueError(AdEventType type, AdKind kind, const std::string& unitId, int code, std::string message) {
        AdEvent e;
        e.type = type;
        e.kind = kind;
        e.unitId = unitId;
        e.error = AdError{code, std::move(message)};
        Queue(std::move(e));
    }

    // Iterates over a copy, since a listener may add or remove listeners and so change the vector.
    // One added during the delivery is not in the copy, and one removed is skipped by its `alive`
    // flag.
    void Emit(const AdEvent& event) {
        auto snapshot = listeners;
        for (const auto& entry : snapshot) {
            if (!entry->alive) continue;
            try {
                entry->fn(event);
            } catch (const std::exception& ex) {
                engine::LogError(std::string("ad SDK listener failed on ") + AdEventTypeName(event.type) + ": " + ex.what());
            } catch (...) {
                engine::LogError(std::string("ad SDK listener failed on ") + AdEventTypeName(event.type));
            }
        }
    }

    // Exceptions stop here, so a failing presenter cannot leave Show, Close or the end of a video
    // half done.
    void CallPresenter(const AdPresentation* p) {
        if (!presenter) return;
        auto keep = presenter;  // the presenter may replace itself
        try {
            keep(p);
        } catch (const std::exception& ex) {
            engine::LogError(std::string("ad presenter failed: ") + ex.what());
        } catch (...) {
            engine::LogError("ad presenter failed");
        }
    }

    // Decides a load's outcome: the kind's script first, else a draw against fillRate.
    FillScript NextOutcome(AdKind kind) {
        // The queue belongs to the kind, not to a unit: two units of one kind take their outcomes
        // from the same script, in the order their loads start.
        auto& script = fillScripts[kind];
        if (!script.empty()) {
            FillScript s = script.front();
            script.pop_front();
            return s;
        }
        // The draw lies in [0, 1) and must be below the rate, so 0 never fills and 0.25 fills
        // about one load in four. A scripted outcome returns earlier and uses up no random number.
        std::uniform_real_distribution<double> draw(0.0, 1.0);
        FillScript s;
        s.fill = draw(rng) < config.fillRate;
        return s;
    }

    // A scripted delay of 0 counts as given and answers in the next frame; only a negative one
    // falls back to the configured delay.
    double DelayOf(const FillScript& s) const { return s.delay >= 0 ? s.delay : config.fillDelay; }

    Banner* FindBanner(const std::string& unitId) {
        for (auto& b : banners)
            if (b.unitId == unitId) return &b;
        return nullptr;
    }
    // Closures keep the token and not a pointer, because adding or erasing banners moves the
    // elements of the vector.
    Banner* FindBannerByToken(std::uint64_t token) {
        for (auto& b : banners)
            if (b.token == token) return &b;
        return nullptr;
    }

    // The outcome and its delay are fixed now, so a later Configure or script does not change a
    // load under way. Used for the first load and for each refresh.
    void StartBannerLoad(Banner& b) {
        b.loading = true;
        FillScript outcome = NextOutcome(AdKind::Banner);
        Schedule(DelayOf(outcome), [this, token = b.token, outcome] {
            Banner* banner = FindBannerByToken(token);
            if (!banner) return;
            banner->loading = false;
            banner->loaded = outcome.fill;
            AdEvent e;
            e.type = outcome.fill ? AdEventType::Loaded : AdEventType::LoadFailed;
            e.kind = AdKind::Banner;
            e.unitId = banner->unitId;
            if (!outcome.fill) e.error = outcome.error;
            // Comes last because a listener may create or destroy banners, after which `banner`
            // could dangle.
            Emit(e);
        });
    }

    // Each tick schedules the next, counted from the clock at which it ran, so missed periods are
    // not made up: with a period of 30, a tick due at 130 that runs at 200 is followed by one at
    // 230.
    void ScheduleRefreshTick(std::uint64_t token, std::uint64_t generation) {
        Schedule(config.bannerRefreshSeconds, [this, token, generation] {
            Banner* b = FindBannerByToken(token);
            // Returning without scheduling again ends the chain. The generation is needed besides
            // the flag: after start (1), stop (2) and start (3), the tick of generation 1 finds
            // autoRefresh true but 3 != 1, so two chains do not run side by side.
            if (!b || !b->autoRefresh || b->refreshGeneration != generation) return;
            // A hidden banner skips the load but keeps ticking, so refreshing resumes once it is
            // shown. A load still in flight is not doubled.
            if (b->shown && !b->loading) StartBannerLoad(*b);
            ScheduleRefreshTick(token, generation);
        });
    }

    // Clears the state before telling the presenter, so IsShowing is already false inside its
    // callback. Callers must copy what they need from the presentation first.
    void EndPresentation() {
        if (!presentation) return;
        presentation.reset();
        CallPresenter(nullptr);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Instance, pump, listeners

AdSdk& AdSdk::Instance() {
    static AdSdk instance;
    return instance;
}

// Swaps only the Impl: references to the AdSdk stay valid, and the old pending work is destroyed
// with its list and does not fire. References from Config and pointers from CurrentPresentation
// become invalid.
void AdSdk::ResetForTests() { Instance().impl_ = std::make_unique<Impl>(); }

AdSdk::AdSdk() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header only
// declares that type.
AdSdk::~AdSdk() = default;

void AdSdk::Configure(const AdConfig& config) {
    impl_->config = config;
    // Restarts the fill draws, so configuring again with the same seed replays the same sequence.
    // Units, banners and pending work stay as they are.
    impl_->rng.seed(config.seed);
}

const AdConfig& AdSdk::Config() const { return impl_->config; }

void AdSdk::Update(double realTimeNow, long frameIndex) {
    Impl& m = *impl_;
    // The clock never runs backwards: after an Update at 10, one at 9 leaves it at 10.
    m.now = std::max(m.now, realTimeNow);
    m.frame = frameIndex;
    for (;;) {
        // Earliest due item queued before this frame; items queued while running carry this frame and wait.
        auto best = m.pending.end();
        // The list is unsorted, so each pass scans it for the smallest due time and, among equals,
        // the lowest sequence number. Work that became due long ago therefore still runs before
        // later work when one Update covers a long gap.
        for (auto it = m.pending.begin(); it != m.pending.end(); ++it) {
            if (it->due > m.now || it->frame >= frameIndex) continue;
            if (best == m.pending.end() || it->due < best->due || (it->due == best->due && it->seq < best->seq))
                best = it;
        }
        if (best == m.pending.end()) break;
        // Moved out and erased before it runs, because the closure may schedule more work, and a
        // push_back can reallocate the vector under `best`.
        auto run = std::move(best->run);
        m.pending.erase(best);
        run();
        if (impl_.get() != &m) return;  // reset from inside a callback
    }
}

double AdSdk::RealTimeNow() const { return impl_->now; }

ListenerId AdSdk::AddListener(Listener listener) {
    auto entry = std::make_shared<ListenerEntry>();
    // Ids only count upwards, so a stale id cannot remove a listener added later. Removing an
    // unknown id does nothing.
    entry->id = impl_->nextListener++;
    entry->fn = std::move(listener);
    impl_->listeners.push_back(entry);
    return entry->id;
}

void AdSdk::RemoveListener(ListenerId id) {
    auto& ls = impl_->listeners;
    for (auto it = ls.begin(); it != ls.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->alive = false;
            ls.erase(it);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start

void AdSdk::SetSdkKey(std::string key) { impl_->sdkKey = std::move(key); }

void AdSdk::Initialize() {
    Impl& m = *impl_;
    // The flag is not cleared after a failure, so a second call does not retry: the SDK stays
    // uninitialised, and Load, Show and CreateBanner answer with kNotInitialized.
    if (m.initAsked) {
        engine::LogWarning("ad SDK: Initialize called again; ignored");
        return;
    }
    m.initAsked = true;
    // The shipped settings name no key (the simulated SDK needs none): an info line, so normal play logs no warning.
    if (m.sdkKey.empty()) engine::Log("ad SDK: the SDK key is empty; the simulated SDK runs without one");
    // Read now, so a Configure between this call and the answer does not change the result.
    const bool fails = m.config.initFails;
    m.Schedule(m.config.initDelay, [&m, fails] {
        m.initialized = !fails;
        AdEvent e;
        e.type = fails ? AdEventType::InitFailed : AdEventType::Initialized;
        if (fails) e.error = AdError{kNotInitialized, "initialisation failed"};
        m.Emit(e);
    });
}

bool AdSdk::IsInitialized() const { return impl_->initialized; }

void AdSdk::ShowMediationDebugger() {
    Impl& m = *impl_;
    if (!m.initialized) {
        engine::LogWarning("ad SDK: mediation debugger needs an initialised SDK");
        return;
    }
    std::string text = "ad SDK mediation debugger: fill rate " + std::to_string(m.config.fillRate);
    for (const auto& [key, unit] : m.units) {
        const char* state = unit.state == Unit::State::Loaded ? "loaded"
                            : unit.state == Unit::State::Loading ? "loading" : "idle";
        text += std::string("\n  ") + AdKindName(key.first) + " '" + key.second + "': " + state;
    }
    for (const auto& b : m.banners)
        text += "\n  Banner '" + b.unitId + "' at " + BannerPositionName(b.position) + (b.loaded ? ": loaded" : ": not loaded") +
                (b.shown ? ", shown" : ", hidden");
    engine::Log(text);
}

// ---------------------------------------------------------------------------------------------------------------
// Full-screen ads

void AdSdk::Load(AdKind kind, const std::string& unitId) {
    Impl& m = *impl_;
    if (kind == AdKind::Banner) {
        engine::LogWarning("ad SDK: banners load through CreateBanner");
        return;
    }
    if (!m.initialized) {
        m.QueueError(AdEventType::LoadFailed, kind, unitId, kNotInitialized, "SDK not initialised");
        return;
    }
    if (unitId.empty()) {
        m.QueueError(AdEventType::LoadFailed, kind, unitId, kInvalidUnit, "empty ad unit id");
        return;
    }
    // Creates an Idle entry on first use. The calls refused above leave the map alone and use up
    // no scripted outcome.
    Unit& unit = m.units[{kind, unitId}];
    if (unit.state == Unit::State::Loading) return;  // the running load answers
    // Repeats the event for an ad that is already waiting; no new load starts and the ad is kept.
    if (unit.state == Unit::State::Loaded) {
        AdEvent e;
        e.type = AdEventType::Loaded;
        e.kind = kind;
        e.unitId = unitId;
        m.Queue(std::move(e));
        return;
    }
    unit.state = Unit::State::Loading;
    unit.token = m.nextToken++;
    FillScript outcome = m.NextOutcome(kind);
    m.Schedule(m.DelayOf(outcome), [&m, kind, unitId, token = unit.token, outcome] {
        auto it = m.units.find({kind, unitId});
        if (it == m.units.end() || it->second.token != token) return;
        it->second.state = outcome.fill ? Unit::State::Loaded : Unit::State::Idle;
        AdEvent e;
        e.type = outcome.fill ? AdEventType::Loaded : AdEventType::LoadFailed;
        e.kind = kind;
        e.unitId = unitId;
        if (!outcome.fill) e.error = outcome.error;
        m.Emit(e);
    });
}

bool AdSdk::IsReady(AdKind kind, const std::string& unitId) const {
    auto it = impl_->units.find({kind, unitId});
    return impl_->initialized && it != impl_->units.end() && it->second.state == Unit::State::Loaded;
}

void AdSdk::Show(AdKind kind, const std::string& unitId) {
    Impl& m = *impl_;
    if (kind == AdKind::Banner) {
        engine::LogWarning("ad SDK: banners show through ShowBanner");
        return;
    }
    if (!m.initialized) {
        m.QueueError(AdEventType::DisplayFailed, kind, unitId, kNotInitialized, "SDK not initialised");
        return;
    }
    // Checked before the unit is touched, so a show refused because another ad is up does not use
    // up the loaded one.
    if (m.presentation) {
        m.QueueError(AdEventType::DisplayFailed, kind, unitId, kAlreadyShowing, "another ad is showing");
        return;
    }
    auto it = m.units.find({kind, unitId});
    if (it == m.units.end() || it->second.state != Unit::State::Loaded) {
        m.QueueError(AdEventType::DisplayFailed, kind, unitId, kNotReady, "ad not ready");
        return;
    }
    it->second.state = Unit::State::Idle;  // a loaded ad shows once
    // Counted after the unit went back to Idle, so a scripted failure also uses up the ad and the
    // unit must be loaded again.
    if (int& failures = m.displayFailures[kind]; failures > 0) {
        --failures;
        m.QueueError(AdEventType::DisplayFailed, kind, unitId, kScripted, "display failed");
        return;
    }

    AdPresentation p;
    p.id = m.nextPresentation++;
    p.kind = kind;
    p.unitId = unitId;
    p.startedAt = m.now;
    p.duration = kind == AdKind::Interstitial ? 0.0 : m.config.videoSeconds;
    m.presentation = p;

    AdEvent displayed;
    displayed.type = AdEventType::Displayed;
    displayed.kind = kind;
    displayed.unitId = unitId;
    // Queued before the end of the video is scheduled. With a video length of 0 both are due at
    // the same time, and the lower sequence number still delivers Displayed first.
    m.Queue(displayed);

    // An interstitial gets no timer and stays up until Close. The reward is copied now, so a later
    // Configure does not change what this video pays.
    if (kind != AdKind::Interstitial) {
        Reward reward{m.config.rewardLabel, m.config.rewardAmount};
        m.Schedule(p.duration, [&m, id = p.id, reward] {
            // The id check matters when another ad has opened since: if show 1 was closed and show
            // 2 is up, the timer of show 1 finds id 2 and must not end it or pay for it.
            if (!m.presentation || m.presentation->id != id) return;  // closed early
            AdEvent e;
            e.kind = m.presentation->kind;
            e.unitId = m.presentation->unitId;
            m.presentation->watchedToEnd = true;
            // Ends the presentation before the events go out, so a listener can Show the next ad
            // from RewardReceived. Hidden for the old ad then follows at once, while the new one
            // is already up.
            m.EndPresentation();
            e.type = AdEventType::RewardReceived;
            e.reward = reward;
            m.Emit(e);
            e.type = AdEventType::Hidden;
            e.reward = Reward{};
            m.Emit(e);
        });
    }
    m.CallPresenter(&*m.presentation);
}

void AdSdk::ScriptFill(AdKind kind, FillScript script) { impl_->fillScripts[kind].push_back(std::move(script)); }

// {true, false} makes the next load of the kind fill and the one after it fail with the default
// kNoFill error, both after the configured delay.
void AdSdk::ScriptFills(AdKind kind, std::initializer_list<bool> fills) {
    for (bool f : fills) {
        FillScript s;
        s.fill = f;
        ScriptFill(kind, s);
    }
}

// Calls add up: two of them make the next two shows of loaded ads of that kind fail.
void AdSdk::ScriptDisplayFailure(AdKind kind) { ++impl_->displayFailures[kind]; }

bool AdSdk::IsShowing() const { return impl_->presentation.has_value(); }

// Points into storage that the next Show reuses, so do not keep it past the end of the ad; compare
// `id` to tell one show from another.
const AdPresentation* AdSdk::CurrentPresentation() const {
    return impl_->presentation ? &*impl_->presentation : nullptr;
}

bool AdSdk::BlocksInput() const { return IsShowing(); }

// The ad is gone at once, but Hidden arrives in a later frame, so IsShowing and BlocksInput turn
// false before listeners hear of it. The timer of a video stays queued and finds its id gone.
void AdSdk::Close() {
    Impl& m = *impl_;
    if (!m.presentation || !m.presentation->closable) return;
    AdEvent e;
    e.type = AdEventType::Hidden;
    e.kind = m.presentation->kind;
    e.unitId = m.presentation->unitId;
    m.EndPresentation();
    m.Queue(std::move(e));
}

// The ad stays up after a tap. The event holds its own copy of the kind and unit id, so it is
// delivered even if the ad closes first.
void AdSdk::ClickPresentation() {
    Impl& m = *impl_;
    if (!m.presentation) return;
    AdEvent e;
    e.type = AdEventType::Clicked;
    e.kind = m.presentation->kind;
    e.unitId = m.presentation->unitId;
    m.Queue(std::move(e));
}

void AdSdk::SetPresenter(Presenter presenter) { impl_->presenter = std::move(presenter); }

// ---------------------------------------------------------------------------------------------------------------
// Banners

void AdSdk::CreateBanner(const std::string& unitId, BannerPosition position) {
    Impl& m = *impl_;
    if (!m.initialized) {
        m.QueueError(AdEventType::LoadFailed, AdKind::Banner, unitId, kNotInitialized, "SDK not initialised");
        return;
    }
    if (unitId.empty()) {
        m.QueueError(AdEventType::LoadFailed, AdKind::Banner, unitId, kInvalidUnit, "empty ad unit id");
        return;
    }
    // An existing banner is reused in its slot, so creating it again keeps its place in the order
    // that BannerRect searches.
    Banner* b = m.FindBanner(unitId);
    if (!b) {
        m.banners.push_back(Banner{});
        b = &m.banners.back();
        b->unitId = unitId;
    }
    // A re-created banner starts over: hidden, not loaded, no refresh; old completions no longer apply.
    *b = Banner{unitId, position, m.nextToken++};
    m.StartBannerLoad(*b);
}

void AdSdk::ShowBanner(const std::string& unitId) {
    if (Banner* b = impl_->FindBanner(unitId)) b->shown = true;
}

// Only clears the flag: the loaded state, a load in flight and auto refresh carry on, so
// ShowBanner can bring the banner back without a new load.
void AdSdk::HideBanner(const std::string& unitId) {
    if (Banner* b = impl_->FindBanner(unitId)) b->shown = false;
}

// A load in flight then finds no banner with its token and ends without an event; a refresh tick
// stops the same way.
void AdSdk::DestroyBanner(const std::string& unitId) {
    auto& bs = impl_->banners;
    bs.erase(std::remove_if(bs.begin(), bs.end(), [&](const Banner& b) { return b.unitId == unitId; }), bs.end());
}

void AdSdk::StartBannerAutoRefresh(const std::string& unitId) {
    Impl& m = *impl_;
    Banner* b = m.FindBanner(unitId);
    // A second start while refresh is on does nothing, so the running period is not restarted. The
    // first refresh comes one full period after the start.
    if (!b || b->autoRefresh) return;
    b->autoRefresh = true;
    m.ScheduleRefreshTick(b->token, ++b->refreshGeneration);
}

void AdSdk::StopBannerAutoRefresh(const std::string& unitId) {
    if (Banner* b = impl_->FindBanner(unitId)) {
        b->autoRefresh = false;
        ++b->refreshGeneration;
    }
}

void AdSdk::ClickBanner(const std::string& unitId) {
    // Taps on a hidden, unloaded or unknown banner are dropped without an event.
    if (!IsBannerVisible(unitId)) return;
    AdEvent e;
    e.type = AdEventType::Clicked;
    e.kind = AdKind::Banner;
    e.unitId = unitId;
    impl_->Queue(std::move(e));
}

bool AdSdk::IsBannerVisible(const std::string& unitId) const {
    const Banner* b = impl_->FindBanner(unitId);
    return b && b->shown && b->loaded;
}

std::optional<ScreenRect> AdSdk::BannerRect(float screenWidth, float screenHeight) const {
    for (const auto& b : impl_->banners)
        if (b.shown && b.loaded) return BannerRectAt(b.position, screenWidth, screenHeight);
    return std::nullopt;
}

ScreenRect AdSdk::BannerRectAt(BannerPosition position, float screenWidth, float screenHeight) {
    // Negative sizes become 0, which yields an empty rectangle.
    const float w = std::max(0.0f, screenWidth), h = std::max(0.0f, screenHeight);
    // On 1920x1080 the short side gives 1080 / 360 = 3, so the banner is 960x150, and BottomCenter
    // puts it at x 480, y 930. The scale never drops below 1; on a 200-wide screen the width is
    // cut from 320 to 200 instead.
    const float scale = std::max(1.0f, std::min(w, h) / 360.0f);
    ScreenRect r;
    r.width = std::min(w, 320.0f * scale);
    r.height = std::min(h, 50.0f * scale);
    const float left = 0, centreX = (w - r.width) / 2, right = w - r.width;
    const float top = 0, centreY = (h - r.height) / 2, bottom = h - r.height;
    switch (position) {
        case BannerPosition::TopLeft: r.x = left; r.y = top; break;
        case BannerPosition::TopCenter: r.x = centreX; r.y = top; break;
        case BannerPosition::TopRight: r.x = right; r.y = top; break;
        case BannerPosition::Centered: r.x = centreX; r.y = centreY; break;
        case BannerPosition::CenterLeft: r.x = left; r.y = centreY; break;
        case BannerPosition::CenterRight: r.x = right; r.y = centreY; break;
        case BannerPosition::BottomLeft: r.x = left; r.y = bottom; break;
        case BannerPosition::BottomCenter: r.x = centreX; r.y = bottom; break;
        case BannerPosition::BottomRight: r.x = right; r.y = bottom; break;
    }
    return r;
}

}  // namespace platform::ads
