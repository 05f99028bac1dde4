#include "promotion/promot_more_games_list.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

ENGINE_COMPONENT(PromotMoreGamesList, engine::Component)

void PromotMoreGamesList::Describe(engine::TypeBuilder<PromotMoreGamesList>& t) {
    t.Field("allowEscapeToClose", &PromotMoreGamesList::allowEscapeToClose);
    t.Field("destroyToClose", &PromotMoreGamesList::destroyToClose);
    t.Field("defaultMaxTimeout", &PromotMoreGamesList::defaultMaxTimeout);
    t.Method("CloseGameList", &PromotMoreGamesList::CloseGameList);
}

namespace {
std::string B(bool b) { return engine::text::BoolText(b); }
std::string F(double v) { return engine::text::FormatFloat(v); }
}  // namespace

PromotMoreGamesList* PromotMoreGamesList::Instance() {
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* go = nullptr;
    if (engine::Resources::Exists<engine::Template>("PromotMoreGamesList"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("PromotMoreGamesList")) go = engine::Instantiate(tmpl);
    if (!go) go = engine::GameObject::Create("PromotMoreGamesList");
    go->SetName("PromotMoreGamesList");
    if (!go->GetComponent<PromotMoreGamesList>()) go->AddComponent<PromotMoreGamesList>();
    return instance.Get();
}

void PromotMoreGamesList::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
}

void PromotMoreGamesList::OnDestroy() {
    if (instance.Get() == this) instance = engine::Ref<PromotMoreGamesList>();
}

bool PromotMoreGamesList::InShowingPromotMoregameList() const { return shown_ && gameObject()->activeSelf(); }

bool PromotMoreGamesList::readyToShow() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    if (!m || !m->hasLoadPromotGameList()) {
        cachePreReadyToShow = false;
        return false;
    }
    // A live list (games and their pictures) is not built yet: a loaded list counts as ready once seen.
    cachePreReadyToShow = true;
    return true;
}

void PromotMoreGamesList::InitWithCheckTimeout(float seconds) {
    QuilletManagers::QuilletLog("InitWithCheckTimeout,  maxTimeoutDuratio " + F(seconds));
    inCheckShowTimeoutCondition = seconds > 0;
    currentMaxTimeout = seconds;
    startCheckTime = static_cast<float>(engine::Time::realtimeSinceStartup);
    readyToShow();
    waitForOtherAction = true;
    shown_ = false;
}

void PromotMoreGamesList::ShowAndCheck(LabelledAction successCallback, LabelledAction failCallback, bool forceTimeOut,
                                       bool checkAllowMoregameInterstitial, bool checkSpalshAd) {
    QuilletManagers::QuilletLog("ShowAndCheck,  forceTimeOut:(" + B(forceTimeOut) + "), checkAllowMoregameInterstitial:(" +
                                B(checkAllowMoregameInterstitial) + "). successCallback:" +
                                (successCallback ? successCallback.Name() : std::string("null")) +
                                ". showFailCallback:(" + (failCallback ? failCallback.Name() : std::string("null")) + ")");
    showSuccessCallback = std::move(successCallback);
    showFailCallback = std::move(failCallback);
    needCheckAllowMoreGameInsterstitial = checkAllowMoregameInterstitial;
    needCheckAllowSplashAd = checkSpalshAd;
    waitForOtherAction = false;
    // Without an active game list the list can never become ready in this run: close at once (fail).
    if (!readyToShow()) {
        CloseGameList();
        return;
    }
    QuilletManagers* m = QuilletManagers::instance.Get();
    const bool veto = (needCheckAllowMoreGameInsterstitial && !(m && m->enableMoreGameInterstitial())) ||
                      (needCheckAllowSplashAd && !(m && m->CheckAllowInterstitialAd(InterstitialAdPosition::SplashScreen)));
    if (veto) {
        CloseGameList();
        return;
    }
    shown_ = true;
    gameObject()->SetActive(true);
}

void PromotMoreGamesList::CloseGameList() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    const bool ready = readyToShow();
    const bool switchVeto = needCheckAllowMoreGameInsterstitial && !(m && m->enableMoreGameInterstitial());
    // Not shown because the splash position is not allowed: the caller's fallback runs (it is gated too).
    const bool splashVeto = needCheckAllowSplashAd && !shown_ &&
                            !(m && m->CheckAllowInterstitialAd(InterstitialAdPosition::SplashScreen));
    const bool success = ready && !switchVeto && !splashVeto;
    LabelledAction callback = success ? showSuccessCallback : showFailCallback;
    QuilletManagers::QuilletLog("CloseGameList, successFlag (" + B(success) + "), closeCallback Action:(" +
                                callback.Name() + ")" + "\n    needCheckAllowMoreGameInsterstitial:(" +
                                B(needCheckAllowMoreGameInsterstitial) + ")" + "\n    needCheckAllowSplashAd:(" +
                                B(needCheckAllowSplashAd) + ")");
    showSuccessCallback = {};
    showFailCallback = {};
    needCheckAllowMoreGameInsterstitial = false;
    needCheckAllowSplashAd = false;
    inCheckShowTimeoutCondition = false;
    if (callback) {
        try {
            callback.fn();
        } catch (const std::exception& ex) {
            QuilletManagers::QuilletLog(std::string(" Close Game List") + (success ? " Success" : " Fail ") +
                                            " Callback Exception : " + ex.what(),
                                        true);
        }
    }
    waitForOtherAction = true;
    const bool wasShown = shown_;
    shown_ = false;
    if (wasShown && destroyToClose) engine::Destroy(gameObject());
}

namespace {
const engine::EngineModuleRegistrar kMoreGamesReset({"promotion more-games list", 62,
    [](engine::Engine& e) {
        if (!e.isTestWorld()) return;
        PromotMoreGamesList::instance = engine::Ref<PromotMoreGamesList>();
        PromotMoreGamesList::cachePreReadyToShow = false;
    },
    [](engine::Engine&) {}});
}  // namespace

}  // namespace Quillet
