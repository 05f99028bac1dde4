/*
 * Reads device and app facts, opens store and social pages, and keeps a few marks that outlive a
 * run. Awake fills empty link fields from the settings; later calls turn those fields into a link
 * and hand it to the platform opener. The rate-me mark and the version-action marks are integers
 * in Prefs, where 1 means done and an absent key reads as 0. The screen-sleep component keeps one
 * live instance across scene loads and switches the platform setting as the application gains or
 * loses focus, pauses or quits.
 */
#include "services/app_infos.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/prefs.h"
#include "engine/scene/scenes.h"
#include "platform/device/device.h"
#include "promotion/promot_platform.h"
#include "promotion/server_connector.h"

ENGINE_COMPONENT(AppInfos, engine::Component)
ENGINE_COMPONENT(PublisherInfos, engine::Component)
ENGINE_COMPONENT(AppVersionAction, engine::Component)
ENGINE_COMPONENT(ScreenSleepManager, engine::Component)

// ---- DeviceInfo ----

std::string DeviceInfo::GetLocationZoneName() {
    // A failing platform call ends here: the error is logged and the caller gets an empty zone
    // name instead of an exception.
    try {
        return platform::device::LocationZoneName();
    } catch (const std::exception& ex) {
        engine::LogError(std::string("GetLocal Exption: ") + ex.what());
        return {};
    }
}

std::string DeviceInfo::GetLanguage() { return platform::device::LanguageName(); }
// Nothing of the device itself is read: the id is the random one the game keeps in its store (made on first use).
std::string DeviceInfo::GetUniqueIdentifier() { return Quillet::ServerConnector::DeviceUniqueIdentifier(); }

// ---- AppInfos ----

void AppInfos::Describe(engine::TypeBuilder<AppInfos>& t) {
    t.Field("appMarkDetailUrl", &AppInfos::appMarkDetailUrl);
    t.Field("AndroidBundleID", &AppInfos::AndroidBundleID);
    t.Field("iOSAppID", &AppInfos::iOSAppID);
    t.Field("ratemePrefsKey", &AppInfos::ratemePrefsKey);
    t.Method("ShowGameRatePage", &AppInfos::ShowGameRatePage);
    t.Method("ResetRateme", &AppInfos::ResetRateme);
}

namespace {
// An empty field takes the setting's value.
void FromSetting(std::string& field, const char* key) {
    // A value already in the field wins over the setting. If the setting is empty as well, the
    // field stays empty and the code that uses it has to cope.
    if (field.empty()) field = engine::Settings::GetString(key);
}
}  // namespace

void AppInfos::Awake() { FromSetting(appMarkDetailUrl, "product.storePage"); }

// Only the exact value 1 counts as disabled, so a player with no stored value is still asked.
bool AppInfos::IsRatemeDisabled() const { return engine::Prefs::GetInt(ratemePrefsKey, 0) == 1; }
// Enabling writes 0 instead of removing the key; both read back as not disabled.
void AppInfos::SetRatemeDisabled(bool disabled) { engine::Prefs::SetInt(ratemePrefsKey, disabled ? 1 : 0); }
void AppInfos::ResetRateme() { SetRatemeDisabled(false); }

void AppInfos::ShowGameRatePage() {
    // The mark is stored before the link opens, so it stays set whatever becomes of the opened
    // page.
    SetRatemeDisabled(true);
    platform::device::OpenLink(GetGameMarketUrl());
}

std::string AppInfos::GetGameMarketUrl() {
    std::string url = appMarkDetailUrl;
    if (url.empty()) {
        // Reached only when neither the field nor the setting gave a store page. The identifier is
        // read afresh and overwrites AndroidBundleID, so a value placed there beforehand has no
        // effect on the link.
        AndroidBundleID = GetBundleIdentifier();
        url = "market://details?id=" + AndroidBundleID;
    }
    engine::Log("app Page:" + url, this);
    return url;
}

std::string AppInfos::GetBundleIdentifier() { return engine::Settings::GetString("product.bundleId"); }
std::string AppInfos::GetCurrentSceneName() { return SceneLoading::GetCurrentSceneName(); }

// ---- PublisherInfos ----

void PublisherInfos::Describe(engine::TypeBuilder<PublisherInfos>& t) {
    t.Field("publisherSupportEmail", &PublisherInfos::publisherSupportEmail);
    t.Field("publisherMarkDetailUrl", &PublisherInfos::publisherMarkDetailUrl);
    t.Field("AndroidPublisherID", &PublisherInfos::AndroidPublisherID);
    t.Field("AndroidPublisherName", &PublisherInfos::AndroidPublisherName);
    t.Field("iOSPubliserID", &PublisherInfos::iOSPubliserID);
    t.Field("facebookWebsiteLink", &PublisherInfos::facebookWebsiteLink);
    t.Field("twitterWebsiteLink", &PublisherInfos::twitterWebsiteLink);
    t.Method("GoToPublisherPage", &PublisherInfos::GoToPublisherPage);
    t.Method("OpenFacebookWebsite", &PublisherInfos::OpenFacebookWebsite);
    t.Method("OpenTwitterWebsite", &PublisherInfos::OpenTwitterWebsite);
}

// Fills each link field that is still empty. iOSPubliserID is the one field without a setting.
void PublisherInfos::Awake() {
    FromSetting(publisherSupportEmail, "publisher.supportEmail");
    FromSetting(publisherMarkDetailUrl, "publisher.storePage");
    FromSetting(AndroidPublisherID, "publisher.storeId");
    FromSetting(AndroidPublisherName, "publisher.storeName");
    FromSetting(facebookWebsiteLink, "publisher.facebookPage");
    FromSetting(twitterWebsiteLink, "publisher.twitterPage");
}

// Picks the page in a fixed order: the explicit page first, then a search by publisher name when
// there is no id, and last the web page built from the id. The name is therefore ignored as soon
// as an id is set.
std::string PublisherInfos::GetPublisherPageUrl() const {
    if (!publisherMarkDetailUrl.empty()) return publisherMarkDetailUrl;
    // By name: the store-link builder turns the store's search link into its web form, "developer?id=NAME", on a
    // device that opens web links (the desktop), and keeps the store link elsewhere.
    if (AndroidPublisherID.empty())
        return Quillet::PromotPlatform::CheckTargetUrl("market://search?q=pub:" + AndroidPublisherName,
                                                       Quillet::PromotPlatformType::Android);
    // The store's web developer page: "<store web address>dev?id=<id>", the address ending in "/store/apps/".
    std::string web = engine::Settings::GetString("device.storeWebAddress");
    // With an id but no web address the result is empty; the search by name is not tried.
    if (web.empty()) return {};
    // The setting may be written with or without its final slash: an address ending in "apps" or
    // "apps/" gives "apps/dev?id=7" for the id 7.
    if (!web.ends_with('/')) web += '/';
    return web + "dev?id=" + AndroidPublisherID;
}

void PublisherInfos::GoToPublisherPage() {
    const std::string link = GetPublisherPageUrl();
    engine::Log("Publisher Page:" + link, this);
    platform::device::OpenLink(link);
}

void PublisherInfos::OpenFacebookWebsite() { platform::device::OpenLink(facebookWebsiteLink); }
void PublisherInfos::OpenTwitterWebsite() { platform::device::OpenLink(twitterWebsiteLink); }

// ---- AppVersionAction ----

void AppVersionAction::Describe(engine::TypeBuilder<AppVersionAction>& t) {
    t.Method("VersionCode_1_Action", &AppVersionAction::VersionCode_1_Action);
    t.Method("VersionCode_2_Action", &AppVersionAction::VersionCode_2_Action);
}

void AppVersionAction::Start() { SetVersionActions(); }

void AppVersionAction::SetVersionActions() {
    // No version action is registered yet; VersionCode_1_Action and VersionCode_2_Action wait for future entries.
    std::vector<VersionAction> actions;
    // With an empty list this only writes the closing log line.
    CheckAndInvoke(actions);
}

// Runs the actions in list order. Standard exceptions are caught per action, so one that fails
// this way does not stop those after it.
void AppVersionAction::CheckAndInvoke(const std::vector<VersionAction>& actions) {
    for (const VersionAction& a : actions) CheckAndInvokeVersionAction(a);
    engine::Log("End VersionAction Checker");
}

void AppVersionAction::CheckAndInvokeVersionAction(const VersionAction& action) {
    // The key joins name and code: "1.2" and "5" give "VersionAction (1.2:5)". Changing either
    // part makes a new key, and the action runs again on installations that already ran it.
    const std::string key = action.prefsKey();
    if (engine::Prefs::GetInt(key, 0) == 1) {
        engine::Log(key + " Has Been Invoke Addition Action");
        return;
    }
    // Because the mark is already set, an action that comes back here with the same key returns at
    // the check above instead of recursing.
    engine::Prefs::SetInt(key, 1);
    try {
        engine::Log(key + " begin Invoke Addition Action");
        // Calling an empty std::function throws, so an entry without code is skipped; it still
        // counts as done.
        if (action.additionAction) action.additionAction();
        engine::Log(key + " end Invoke Addition Action");
    } catch (const std::exception& ex) {
        engine::LogError(key + " exception Invoke Addition Action : " + ex.what());
    }
}

// ---- ScreenSleepManager ----

void ScreenSleepManager::Describe(engine::TypeBuilder<ScreenSleepManager>& t) {
    t.Field("disableScreenSleepWhenFocuson", &ScreenSleepManager::disableScreenSleepWhenFocuson);
    t.Field("enableScreenSlepWhenQuit", &ScreenSleepManager::enableScreenSlepWhenQuit);
    t.Method("SetScreenNeverSleep", &ScreenSleepManager::SetScreenNeverSleep);
    t.Method("SetScreenSleepWithSystemSetting", &ScreenSleepManager::SetScreenSleepWithSystemSetting);
}

// The first instance to start wins. A later one, for example from a scene that contains the
// component again, destroys its whole game object and leaves _instance alone.
void ScreenSleepManager::Start() {
    if (_instance && _instance.Get() != this) {
        // The flag makes both sleep setters return early, so a duplicate that still gets pause,
        // focus or quit calls before it is gone cannot change the screen setting.
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
    // Applied at once, so the rule holds before any focus or pause call arrives.
    SetScreenNeverSleep();
}

void ScreenSleepManager::SetScreenNeverSleep() {
    // Despite its name, disableScreenSleepWhenFocuson governs every path to this method: start,
    // resume and regained focus.
    if (willDestroy_ || !disableScreenSleepWhenFocuson) return;
    platform::device::SetScreenNeverSleep(true);
    engine::Log(std::string("ScreenSleepManager: screen sleep ") + platform::device::ScreenSleepText(), this);
}

void ScreenSleepManager::SetScreenSleepWithSystemSetting() {
    // enableScreenSlepWhenQuit likewise covers pause and lost focus, not just quitting. When it is
    // off, the screen stays as SetScreenNeverSleep left it.
    if (willDestroy_ || !enableScreenSlepWhenQuit) return;
    platform::device::SetScreenNeverSleep(false);
    engine::Log(std::string("ScreenSleepManager: screen sleep ") + platform::device::ScreenSleepText(), this);
}

// Pause and focus calls may both arrive for one switch of application. Each sets an absolute state
// and nothing is counted, so repeats do no harm and the last call decides.
void ScreenSleepManager::OnApplicationPause(bool paused) {
    engine::Log(std::string("ScreenSleepManager.OnApplicationPause: ") + (paused ? "True" : "False"), this);
    if (paused) SetScreenSleepWithSystemSetting();
    else SetScreenNeverSleep();
}

void ScreenSleepManager::OnApplicationFocus(bool focused) {
    engine::Log(std::string("ScreenSleepManager.OnApplicationFocus: ") + (focused ? "True" : "False"), this);
    if (focused) SetScreenNeverSleep();
    else SetScreenSleepWithSystemSetting();
}

void ScreenSleepManager::OnApplicationQuit() {
    engine::Log("ScreenSleepManager.OnApplicationQuit", this);
    SetScreenSleepWithSystemSetting();
}

// ---- SceneLoading ----

std::string SceneLoading::GetCurrentSceneName() {
    engine::Scene* s = engine::Scenes::ActiveScene();
    return s ? s->name() : std::string();
}

namespace {
// The static reference outlives an engine. Both hooks drop it in a test world, so that Start in a
// following world does not find an earlier instance and destroy itself as a duplicate.
const engine::EngineModuleRegistrar kScreenSleepReset({"services screen sleep", 62,
    [](engine::Engine& e) {
        if (e.isTestWorld()) ScreenSleepManager::_instance = engine::Ref<ScreenSleepManager>();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) ScreenSleepManager::_instance = engine::Ref<ScreenSleepManager>();
    }});
}  // namespace
