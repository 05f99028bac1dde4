/*
 * Runs the start-up screen from the logos to the game scene. Start brings up the services, starts
 * the logo tweens and, after a short delay, the loading routine; the two run side by side and meet
 * in LoadScene, which waits for the load and for hasFinishLogo. The new scene is held through
 * async->allowActivation until CheckShowAd or the more-games callback releases it. The
 * first-launch flag lives in the preferences and has to be read before LoadScene sets it.
 */
#include "services/splash_screen.h"

#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/object_tweens.h"
#include "promotion/promot_more_games_list.h"
#include "services/analytics_event.h"
#include "services/sdk_manager.h"

ENGINE_RECORD(SplashImage)
ENGINE_COMPONENT(SplashScreen, engine::Component)

void SplashImage::Describe(engine::RecordBuilder<SplashImage>& r) {
    r.Field("splashSprite", &SplashImage::splashSprite);
    r.Field("initColor", &SplashImage::initColor);
    r.Field("showColor", &SplashImage::showColor);
    r.Field("showDuration", &SplashImage::showDuration);
    r.Field("keepDuration", &SplashImage::keepDuration);
    r.Field("hideDuration", &SplashImage::hideDuration);
    r.Field("hideColor", &SplashImage::hideColor);
    r.Field("useScale", &SplashImage::useScale);
}

void SplashScreen::Describe(engine::TypeBuilder<SplashScreen>& t) {
    t.Field("menuAnalyticsName", &SplashScreen::menuAnalyticsName);
    t.Field("showPromotMoreGameList", &SplashScreen::showPromotMoreGameList);
    t.Field("showSplashLoadingAd", &SplashScreen::showSplashLoadingAd);
    t.Field("additionPreloadSceneDelay", &SplashScreen::additionPreloadSceneDelay);
    t.Field("preloadScene", &SplashScreen::preloadScene);
    t.Field("firstStartUpScene", &SplashScreen::firstStartUpScene);
    t.Field("prefsKey_hasStartUpBefore", &SplashScreen::prefsKey_hasStartUpBefore);
    t.Field("splashImage", &SplashScreen::splashImage);
    t.Field("splashAnims", &SplashScreen::splashAnims);
    t.Method("ChangeScene", &SplashScreen::ChangeScene);
    t.Method("Load_Scene", &SplashScreen::Load_Scene);
}

namespace {
std::string Now() { return engine::text::FormatFloat(engine::Time::realtimeSinceStartup); }
}  // namespace

// A missing key reads as 0, so a fresh install counts as a first launch, as does a stored value
// other than 1.
bool SplashScreen::hasStartUpBefore() const { return engine::Prefs::GetInt(prefsKey_hasStartUpBefore, 0) == 1; }
void SplashScreen::SetHasStartUpBefore(bool value) { engine::Prefs::SetInt(prefsKey_hasStartUpBefore, value ? 1 : 0); }

void SplashScreen::Start() {
    SDKManager::Instance();
    if (Quillet::PromotMoreGamesList* list = Quillet::PromotMoreGamesList::Instance()) list->InitWithCheckTimeout();
    if (!hasStartUpBefore()) showPromotMoreGameList = false;
    TimeManager::SetScale(1);
    ShowLogo([this] { hasFinishLogo = true; });
    // With two or more logos the load starts after 0.1 s and runs behind them; with one or none it
    // waits 1 s.
    Invoke([this] { Load_Scene(); }, splashAnims.size() < 2 ? 1.0f : 0.1f, "Load_Scene");
}

// The copy has to be switched on because the source image is itself kept inactive. Null comes back
// for a null source or a failed copy, and ShowLogo then skips that logo.
engine::GameObject* SplashScreen::CopyObj(engine::GameObject* source, engine::Transform* parent) {
    if (!source) return nullptr;
    engine::GameObject* copy = engine::Instantiate(source, parent);
    if (!copy) return nullptr;
    copy->SetActive(true);
    copy->transform()->SetLocalScale(source->transform()->localScale());
    copy->transform()->SetLocalPosition(source->transform()->localPosition());
    return copy;
}

void SplashScreen::ShowLogo(std::function<void()> callBack) {
    // Reset before anything else: without logos the callback runs before this method returns, and
    // a later reset would undo it and leave LoadScene waiting.
    hasFinishLogo = false;
    main_ = engine::tween::NewSequence();
    scale_ = engine::tween::NewSequence();
    copies_.clear();
    engine::ui::Image* source = splashImage.Get();
    for (size_t i = 0; i < splashAnims.size() && source; ++i) {
        const SplashImage& logo = splashAnims[i];
        engine::GameObject* copy = CopyObj(source->gameObject(), source->transform()->parent());
        engine::ui::Image* image = copy ? copy->GetComponent<engine::ui::Image>() : nullptr;
        if (!image) continue;
        copies_.emplace_back(image);
        image->sprite = logo.splashSprite;
        image->color = logo.initColor;
        auto colourTo = [image](engine::Color c, float seconds) {
            return engine::tween::Prop(
                image, [](const engine::ui::Image& im) { return im.color; },
                [](engine::ui::Image& im, engine::Color v) { im.color = v; }, c, seconds);
        };
        // One sequence per logo, appended to main_, makes them play in turn. With the default 0.5
        // s durations two logos take 1.5 s + 1.0 s = 2.5 s, since the last has no hide step.
        engine::tween::SequenceHandle own = engine::tween::NewSequence();
        own.Append(colourTo(logo.showColor, logo.showDuration));
        own.AppendInterval(logo.keepDuration);
        const bool last = i + 1 == splashAnims.size();
        // The last logo keeps its showColor, so something stays on screen while the scene is still
        // loading.
        if (logo.hideDuration > 0 && !last) own.Append(colourTo(logo.hideColor, logo.hideDuration));
        if (logo.useScale) {
            const engine::Vector3 s = copy->transform()->localScale() * 1.1f;
            scale_.Append(engine::tween::Scale(copy->transform(), s,
                                               logo.showDuration + logo.keepDuration + logo.hideDuration));
        }
        main_.Append(own);
    }
    if (copies_.empty()) {
        // No logo: the sequence is empty and ends at once.
        main_.Kill();
        scale_.Kill();
        if (callBack) callBack();
        return;
    }
    // callBack holds a bare pointer to the component, so it may run only while this reference
    // still finds it alive.
    engine::Ref<SplashScreen> self(this);
    main_.OnComplete([self, callBack] {
        if (self && callBack) callBack();
    });
    main_.Play();
    scale_.Play();
}

void SplashScreen::Load_Scene() { StartRoutine(LoadScene()); }

engine::Routine SplashScreen::LoadScene() {
    AnalyticsEvent::LogEventCount(menuAnalyticsName + " display times {0}");
    if (!preloadScene.empty()) {
        // Looks once a second and goes on at 0.8 or when the operation is done, then adds the
        // configured delay, so the preloaded scene gets a head start on the game scene.
        auto pre = engine::Scenes::LoadAsync(preloadScene, engine::LoadSceneMode::Additive);
        while (pre->progress < 0.8f && !pre->isDone) co_await engine::WaitForSeconds{1};
        co_await engine::WaitForSeconds{additionPreloadSceneDelay};
    }
    if (firstStartUpScene.empty() || hasStartUpBefore()) {
        const auto& list = engine::Scenes::BuildList();
        async = engine::Scenes::LoadAsync(list.size() > 1 ? std::string_view(list[1]) : std::string_view());
    } else {
        async = engine::Scenes::LoadAsync(firstStartUpScene);
        if (showSplashLoadingAd) {
            showSplashLoadingAd = false;
            engine::Log("diable showSplashLoadingAd while directly enter " + firstStartUpScene, this);
        }
    }
    // Set after the choice above, which depends on the old value; set earlier, the first-launch
    // branch could not be reached.
    SetHasStartUpBefore(true);
    // Held before the next wait, so the new scene cannot replace the splash while logos are still
    // playing.
    async->allowActivation = false;
    const double started = engine::Time::realtimeSinceStartup;
    bool reported = false;
    while (async->progress < 0.9f) {
        // Counted from the start of this load, so preload time does not add to the 30 s. The
        // reported flag limits the error to one line, and the wait goes on after it.
        if (!reported && engine::Time::realtimeSinceStartup - started > kStuckLoadSeconds) {
            reported = true;
            engine::LogError("SplashScreen: the scene \"" + async->sceneName + "\" has not loaded after " +
                                 engine::text::FormatFloat(kStuckLoadSeconds) + " s" +
                                 (async->failed ? " (it could not be read)" : ""),
                             this);
        }
        co_await engine::EndOfFrame{};
    }
    while (!hasFinishLogo) co_await engine::EndOfFrame{};
    Quillet::PromotMoreGamesList* list = showPromotMoreGameList ? Quillet::PromotMoreGamesList::Instance() : nullptr;
    if (list) {
        engine::Ref<SplashScreen> self(this);
        // Two ways on from the list: the first callback releases the scene without asking for an
        // interstitial, the second goes through CheckShowAd, which may ask for one. Both hold a
        // Ref and do nothing if the splash is gone by then.
        list->ShowAndCheckAfterTimeout(
            {[self] {
                 SplashScreen* s = self.Get();
                 if (!s) return;
                 if (s->async) s->async->allowActivation = true;
                 AnalyticsEvent::LogEventCount(s->menuAnalyticsName + " house-ad page popup times {0}");
                 engine::Log("SplashScreen.CheckShowAd  show moregames success  -> Time:(" + Now() + ")", s);
             },
             "SplashScreen.ShowMoreGamesSuccess"},
            {[self] {
                 if (SplashScreen* s = self.Get()) s->CheckShowAd(true);
             },
             "SplashScreen.CheckShowAd"},
            true, true);
    } else {
        CheckShowAd(false);
    }
}

void SplashScreen::CheckShowAd(bool ignoreMoreGameList) {
    engine::Log(std::string("SplashScreen.CheckShowAd, showSplashLoadingAd:(") + engine::text::BoolText(showSplashLoadingAd) +
                    "), ignoreMoreGameList:(" + engine::text::BoolText(ignoreMoreGameList) + "),  -> Time:(" + Now() + ")",
                this);
    // Released before the ad is asked for, so entering the game does not depend on what the ad
    // call does.
    if (async) async->allowActivation = true;
    if (showSplashLoadingAd)
        SDKManager::ShowInterstitialAdByCheckAllAdTypes(InterstitialAdPosition::SplashScreen, ignoreMoreGameList);
}
