/*
 * Decides when the more-games list may appear and reports the outcome of a request through a
 * success or a fail callback. InitWithCheckTimeout starts the clock; ShowAndCheck stores the
 * callbacks and then closes at once, shows the list, or leaves the object active so that Update
 * can go on waiting. Update re-checks readiness and ends in DisplayGameList or CloseGameList, and
 * a refused display goes to CloseGameList as well. _readyToShow helps pick the callback and the
 * way the object is hidden, while waitForOtherAction stops Update from showing the list or timing
 * it out between requests.
 */
#include "promotion/promot_more_games_list.h"

#include <algorithm>
#include <exception>

#include "core/time_freezer.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/tween/object_tweens.h"
#include "promotion/promot_orientation_manager.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"
#include "services/sdk_manager.h"

namespace Quillet {

ENGINE_COMPONENT(PromotMoreGamesList, engine::Component)
ENGINE_RECORD(ResourceReadyConfig)

void ResourceReadyConfig::Describe(engine::RecordBuilder<ResourceReadyConfig>& r) {
    r.Field("gameCount", &ResourceReadyConfig::gameCount);
    r.Field("resourceTypes", &ResourceReadyConfig::resourceTypes);
}

void PromotMoreGamesList::Describe(engine::TypeBuilder<PromotMoreGamesList>& t) {
    t.Field("gameTitles", &PromotMoreGamesList::gameTitles);
    t.Field("allowEscapeToClose", &PromotMoreGamesList::allowEscapeToClose);
    t.Field("destroyToClose", &PromotMoreGamesList::destroyToClose);
    t.Field("timeFreezer", &PromotMoreGamesList::timeFreezer);
    t.Field("hideItemDelay", &PromotMoreGamesList::hideItemDelay);
    t.Field("rootItem", &PromotMoreGamesList::rootItem);
    t.Field("canvasOrientation", &PromotMoreGamesList::canvasOrientation);
    t.Field("forceWaitSplashAdDelay", &PromotMoreGamesList::forceWaitSplashAdDelay);
    t.Field("defaultMaxTimeout", &PromotMoreGamesList::defaultMaxTimeout);
    t.Field("requireResourceReady", &PromotMoreGamesList::requireResourceReady);
    t.Field("landscapeResourceReadyConfig", &PromotMoreGamesList::landscapeResourceReadyConfig);
    t.Field("portraitResourceReadyConfig", &PromotMoreGamesList::portraitResourceReadyConfig);
    t.Method("CloseGameList", &PromotMoreGamesList::CloseGameList);
}

namespace {
std::string B(bool b) { return engine::text::BoolText(b); }
std::string F(double v) { return engine::text::FormatFloat(v); }
}  // namespace

namespace {
// Without a promotion server the list can never become ready in this run: no time-out is worth waiting.
bool PromotionCanStart() {
    if (ServerConnector::configured) return !ServerConnector::address.empty();
    return !engine::text::Trim(QuilletManagers::ServerAddress()).empty();
}
}  // namespace

float PromotMoreGamesList::TimeValue() { return static_cast<float>(engine::Time::realtimeSinceStartup); }

PromotMoreGamesList* PromotMoreGamesList::Instance() {
    if (instance) return instance.Get();
    // Without a running engine nothing can be made, so callers have to expect null.
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* go = nullptr;
    if (engine::Resources::Exists<engine::Template>("PromotMoreGamesList"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("PromotMoreGamesList")) go = engine::Instantiate(tmpl);
    if (!go) go = engine::GameObject::Create("PromotMoreGamesList");
    go->SetName("PromotMoreGamesList");
    PromotMoreGamesList* list = go->GetComponent<PromotMoreGamesList>();
    if (!list) list = go->AddComponent<PromotMoreGamesList>();
    list->SetRootActive(false);
    // While shown the list keeps the screen in the direction the game started in.
    if (PromotCanvasOrientation* o = list->canvasOrientation.Get()) {
        o->targetScreenOrientation = ScreenOrientationConfig::InitOrientationConfig();
        o->setDeviceOrientation = true;
        o->ChangeDeviceToTargetScreenOrientation();
    }
    // instance is filled by Awake, not here, so this relies on Awake having run while the object
    // was made.
    return instance.Get();
}

void PromotMoreGamesList::ResetStatics() {
    instance = engine::Ref<PromotMoreGamesList>();
    cachePreReadyToShow = false;
    // These repeat the initial values in the header and have to change with them. The -1 below
    // stands for no frame counted yet, so the next CheckWaitForInit counts.
    minWaitForInit = 2;
    waitCountedFrame_ = -1;
    waitGoesOn_ = false;
}

void PromotMoreGamesList::Awake() {
    if (instance && instance.Get() != this) {
        // A second list removes its whole object and returns before touching instance, so the
        // first one stays in charge.
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
}

void PromotMoreGamesList::Start() {
    const std::string product = engine::Settings::GetString("product.name", "ParkSim");
    for (const auto& label : gameTitles)
        if (engine::ui::Text* t = label.Get()) t->SetText(product);
}

void PromotMoreGamesList::OnDestroy() {
    if (instance.Get() == this) instance = engine::Ref<PromotMoreGamesList>();
}

void PromotMoreGamesList::SetRootActive(bool on) {
    rootShown_ = on;
    if (engine::GameObject* root = rootItem.Get(); root && root->activeSelf() != on) root->SetActive(on);
}

bool PromotMoreGamesList::RootActive() const {
    const engine::GameObject* root = rootItem.Get();
    return root ? root->activeSelf() : rootShown_;
}

// Both are needed: during a time-out wait the object is active while its content is hidden.
bool PromotMoreGamesList::InShowingPromotMoregameList() const { return gameObject()->activeSelf() && RootActive(); }

// ---------------------------------------------------------------- readiness

bool PromotMoreGamesList::CheckWaitForInit() {
    if (engine::Time::frameCount != waitCountedFrame_) {
        waitCountedFrame_ = engine::Time::frameCount;
        // The answer is taken before the frame's time is subtracted. With frames of 0.5 s the
        // value runs 2, 1.5, 1, 0.5, 0, so five frames still wait and the sixth, at -0.5, does
        // not. The value is static: a list made later in the run does not wait again.
        waitGoesOn_ = minWaitForInit >= 0;
        if (waitGoesOn_) minWaitForInit -= static_cast<float>(engine::Time::unscaledDeltaTime);
    }
    return waitGoesOn_;
}

bool PromotMoreGamesList::EvaluateReadiness() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    if (!m || !m->hasLoadPromotGameList()) {
        cachePreReadyToShow = false;
        _readyToShow = false;
        return false;
    }
    bool ready = cachePreReadyToShow || !requireResourceReady;
    if (!ready) {
        const int n = m->promotGamesCount();
        const bool landscape = PromotOrientationManager::screenDirection() == ScreenOrientation::LandscapeLeft ||
                               PromotOrientationManager::screenDirection() == ScreenOrientation::LandscapeRight;
        ready = true;
        for (const ResourceReadyConfig& c : landscape ? landscapeResourceReadyConfig : portraitResourceReadyConfig) {
            // An entry without a count or kinds asks for nothing, and with no entries at all the
            // list is ready.
            if (c.gameCount <= 0 || c.resourceTypes.empty()) continue;
            // Every remaining entry has to pass. One asking for 6 games when 4 are active asks for
            // 4, so a short list can still become ready.
            if (!m->IsPromotResourceReady(std::min(c.gameCount, n), c.resourceTypes)) ready = false;
        }
    }
    _readyToShow = ready;
    // Static, so a list made later in the run skips the resource check, also after the screen has
    // turned.
    if (ready) cachePreReadyToShow = true;
    return ready;
}

bool PromotMoreGamesList::readyToShow() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    if (!m || !m->hasLoadPromotGameList()) {
        _readyToShow = false;
        cachePreReadyToShow = false;
        return false;
    }
    // A result already seen is returned at once; otherwise the start wait answers false without
    // evaluating. Update and InitWithCheckTimeout call EvaluateReadiness directly and are not held
    // back by that wait.
    if (!_readyToShow && !CheckWaitForInit()) EvaluateReadiness();
    return _readyToShow;
}

// ---------------------------------------------------------------- requests

void PromotMoreGamesList::InitWithCheckTimeout(float seconds) {
    QuilletManagers::QuilletLog("InitWithCheckTimeout,  maxTimeoutDuratio " + F(seconds));
    inCheckShowTimeoutCondition = seconds > 0 && PromotionCanStart();
    currentMaxTimeout = seconds;
    // The limit runs from here, not from ShowAndCheck: with 10 s set and the request arriving
    // after 4 s, 6 s are left.
    startCheckTime = TimeValue();
    EvaluateReadiness();
    // Update may now follow readiness and time, but neither shows the list nor times it out until
    // ShowAndCheck clears this.
    waitForOtherAction = true;
    SetRootActive(false);
    gameObject()->SetActive(inCheckShowTimeoutCondition);
}

void PromotMoreGamesList::ShowAndCheck(LabelledAction successCallback, LabelledAction failCallback, bool forceTimeOut,
                                       bool checkAllowMoregameInterstitial, bool checkSpalshAd) {
    QuilletManagers::QuilletLog("ShowAndCheck,  forceTimeOut:(" + B(forceTimeOut) + "), checkAllowMoregameInterstitial:(" +
                                B(checkAllowMoregameInterstitial) + "). successCallback:" +
                                (successCallback ? successCallback.Name() : std::string("null")) +
                                ". showFailCallback:(" + (failCallback ? failCallback.Name() : std::string("null")) + ")");
    // A new request replaces the callbacks of one still pending without running them.
    showSuccessCallback = std::move(successCallback);
    showFailCallback = std::move(failCallback);
    needCheckAllowMoreGameInsterstitial = checkAllowMoregameInterstitial;
    needCheckAllowSplashAd = checkSpalshAd;
    const bool ready = readyToShow();
    waitForOtherAction = false;
    // Waiting ends if there is nothing left to wait for, the caller wants an answer now, or
    // readiness cannot come.
    if (ready || forceTimeOut || !PromotionCanStart()) inCheckShowTimeoutCondition = false;
    if (!ready) {
        SetRootActive(false);
        gameObject()->SetActive(inCheckShowTimeoutCondition);
        if (!inCheckShowTimeoutCondition) CloseGameList();
        return;
    }
    // An object that is already active is left to Update, which shows it after the splash wait if
    // one was asked for; an inactive one is shown directly.
    if (!gameObject()->activeSelf()) DisplayGameList();
}

void PromotMoreGamesList::Update() {
    // The result is not used; the call keeps the start wait counting on frames when nobody else
    // asks.
    CheckWaitForInit();
    if (!_readyToShow) EvaluateReadiness();
    bool escapeOnly = false;
    if (inCheckShowTimeoutCondition) {
        currentCheckTime = TimeValue();
        // Started at 3 s with a limit of 10 s, the wait ends after 13 s, or earlier on readiness.
        // In either case a pending request is decided below in the same frame.
        if (_readyToShow || currentCheckTime > startCheckTime + currentMaxTimeout) inCheckShowTimeoutCondition = false;
        else escapeOnly = true;
    }
    if (!escapeOnly && !waitForOtherAction) {
        if (!_readyToShow) {
            CloseGameList();
            return;
        }
        if (!RootActive() && needCheckAllowSplashAd) {
            SDKManager* ads = SDKManager::UnSafeInstance();
            const bool anyReady = ads && (ads->IsInterstitialHouseAdReady() || ads->IsFullScreenInterstitialHouseAdReady() ||
                                          ads->IsInterstitialAdReady());
            if (anyReady) {
                // Twice the delay ends the splash wait in this same frame: with a delay of 1 the
                // duration goes from 0 to 2 and passes the test below.
                forceWaitSplashAdDuration += 2.0f * static_cast<float>(forceWaitSplashAdDelay);
                QuilletManagers::QuilletLog(
                    "check load SplashAd state.    _readyToShow:(" + B(_readyToShow) + "), startCheckTime:(" +
                        F(startCheckTime) + "), currentMaxTimeout:(" + F(currentMaxTimeout) + "), currentCheckTime:(" +
                        F(currentCheckTime) + ")" + "\n     _readyToShow:(" + B(_readyToShow) +
                        "), forceWaitSplashAdDuration:(" + F(forceWaitSplashAdDuration) + "), forceWaitSplashAdDelay:(" +
                        std::to_string(forceWaitSplashAdDelay) + ")" + "\n     needCheckAllowSplashAd:(" +
                        B(needCheckAllowSplashAd) + ")",
                    true);
            } else {
                // With no ad ready the wait adds up frame time until forceWaitSplashAdDelay is
                // reached, about 1 s of game time by default.
                forceWaitSplashAdDuration += static_cast<float>(engine::Time::deltaTime);
            }
        }
        if (!RootActive() &&
            (!needCheckAllowSplashAd || forceWaitSplashAdDuration >= static_cast<float>(forceWaitSplashAdDelay)))
            DisplayGameList();
    }
    if (allowEscapeToClose && InShowingPromotMoregameList() && engine::Input::GetKeyDown(engine::KeyCode::Escape))
        CloseGameList();
}

void PromotMoreGamesList::DisplayGameList() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    // Each veto applies only if the request asked for that check; a missing manager then counts as
    // a refusal.
    const bool switchVeto = needCheckAllowMoreGameInsterstitial && !(m && m->enableMoreGameInterstitial());
    const bool splashVeto =
        needCheckAllowSplashAd && !(m && m->CheckAllowInterstitialAd(InterstitialAdPosition::SplashScreen));
    if (switchVeto || splashVeto) {
        // CloseGameList works out switchVeto again itself but learns of the splash refusal only
        // through this field.
        splashVetoed_ = splashVeto;
        CloseGameList();
        return;
    }
    _readyToShow = true;
    SetRootActive(true);
    gameObject()->SetActive(true);
}

void PromotMoreGamesList::CloseGameList() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    const bool switchVeto = needCheckAllowMoreGameInsterstitial && !(m && m->enableMoreGameInterstitial());
    // Closed unshown because the splash position is not allowed: the caller's fallback runs (it is gated too).
    const bool success = _readyToShow && !switchVeto && !splashVetoed_;
    splashVetoed_ = false;
    // Copied before both are cleared below, so a second close finds them empty and runs nothing.
    LabelledAction callback = success ? showSuccessCallback : showFailCallback;
    QuilletManagers::QuilletLog(
        "CloseGameList.    _readyToShow:(" + B(_readyToShow) + "), startCheckTime:(" + F(startCheckTime) +
        "), currentMaxTimeout:(" + F(currentMaxTimeout) + "), currentCheckTime:(" + F(currentCheckTime) + ")" +
        "\n     _readyToShow:(" + B(_readyToShow) + "), forceWaitSplashAdDuration:(" + F(forceWaitSplashAdDuration) +
        "), forceWaitSplashAdDelay:(" + std::to_string(forceWaitSplashAdDelay) + "), needCheckAllowSplashAd:(" +
        B(needCheckAllowSplashAd) + ")");
    QuilletManagers::QuilletLog("CloseGameList, successFlag (" + B(success) + "), closeCallback Action:(" +
                                callback.Name() + ")" + "\n    disableMoreGameInstertitial:(" + B(switchVeto) + ")" +
                                "\n    needCheckAllowMoreGameInsterstitial:(" + B(needCheckAllowMoreGameInsterstitial) +
                                ")" + "\n    enableMoreGameInsterstitial:(" + B(m && m->enableMoreGameInterstitial()) +
                                ")" + "\n    needCheckAllowSplashAd:(" + B(needCheckAllowSplashAd) + ")");
    showSuccessCallback = {};
    showFailCallback = {};
    needCheckAllowMoreGameInsterstitial = false;
    needCheckAllowSplashAd = false;
    inCheckShowTimeoutCondition = false;
    if (callback) {
        // A std::exception from the caller's code is logged, so that unfreezing time and hiding
        // the list still happen. Other thrown types are not caught.
        try {
            callback.fn();
        } catch (const std::exception& ex) {
            QuilletManagers::QuilletLog(std::string(" Close Game List") + (success ? " Success" : " Fail ") +
                                            " Callback Exception : " + ex.what(),
                                        true);
        }
    }
    waitForOtherAction = true;
    if (TimeFreezer* f = timeFreezer.Get()) f->UnFreezeTime();
    if (_readyToShow && hideItemDelay > 0) {
        // The delayed call holds a reference, not a bare pointer, since the list may be destroyed
        // before it fires.
        engine::Ref<PromotMoreGamesList> self(this);
        engine::tween::DelayedCall(hideItemDelay, [self] {
            if (PromotMoreGamesList* l = self.Get()) l->HideItems();
        }, true, this);
    } else {
        HideItems();
    }
}

void PromotMoreGamesList::HideItems() {
    const bool wasReady = _readyToShow;
    if (wasReady) hideItemDelay = 0;
    SetRootActive(false);
    // A list that was not ready is only deactivated, so Instance can hand it out again for the
    // next request.
    if (destroyToClose && wasReady) engine::Destroy(gameObject());
    else gameObject()->SetActive(false);
}

namespace {
const engine::EngineModuleRegistrar kMoreGamesReset({"promotion more-games list", 62,
    [](engine::Engine& e) {
        // Statics outlive the engine, so without this one test world would pass its cached
        // readiness and used-up start wait on to the next. Other worlds keep them.
        if (e.isTestWorld()) PromotMoreGamesList::ResetStatics();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) PromotMoreGamesList::ResetStatics();
    }});
}  // namespace

}  // namespace Quillet
