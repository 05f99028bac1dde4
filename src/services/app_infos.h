#pragma once
// Small services the facade and the shell lean on: the device's location zone and language (DeviceInfo), this
// game's store page and its rate-me-disabled mark (AppInfos), the publisher's store and social pages
// (PublisherInfos), one-time actions per app version (AppVersionAction), the screen-sleep rule
// (ScreenSleepManager) and the active scene's name (SceneLoading::GetCurrentSceneName).
// Links open through platform::device::OpenLink (http, https and market only; a market link opens as the store's
// web page on the desktop).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

class DeviceInfo {
public:
    // The device's location zone ("" on the desktop; the promotion server then gets "Unknown").
    static std::string GetLocationZoneName();
    // The system language as its enumeration name ("English", "ChineseSimplified", ..., "Unknown").
    static std::string GetLanguage();
    // The random 32-hex-digit id the game keeps under "Quillet.DeviceId" (made and stored on first use); nothing
    // of the device is read.
    static std::string GetUniqueIdentifier();
};

// The links come from the facade's template; an empty one is taken from the settings at creation (below), so
// no address is built in and a facade made without the template gets them too.
class AppInfos : public engine::Component {
    ENGINE_TYPE(AppInfos)

    std::string appMarkDetailUrl;  // this game's store page (setting "product.storePage"); empty: built from the app identifier
    std::string AndroidBundleID;   // filled when the page is built
    std::string iOSAppID;          // not read
    std::string ratemePrefsKey = "ratemeDisabled";

    // Fills an empty store page from the settings.
    void Awake() override;
    bool IsRatemeDisabled() const;
    void SetRatemeDisabled(bool disabled);
    void ResetRateme();
    // Marks rate-me done for good, then opens the store page.
    void ShowGameRatePage();
    std::string GetGameMarketUrl();
    // The app identifier (setting "product.bundleId").
    static std::string GetBundleIdentifier();
    static std::string GetCurrentSceneName();
};

class PublisherInfos : public engine::Component {
    ENGINE_TYPE(PublisherInfos)

    // Each empty one is taken from the setting named after it at creation.
    std::string publisherSupportEmail;   // "publisher.supportEmail" (the contact panel shows it)
    std::string publisherMarkDetailUrl;  // "publisher.storePage"; empty: built from the ids
    std::string AndroidPublisherID;      // "publisher.storeId"
    std::string AndroidPublisherName;    // "publisher.storeName"
    std::string iOSPubliserID;  // not read
    std::string facebookWebsiteLink;  // "publisher.facebookPage"
    std::string twitterWebsiteLink;   // "publisher.twitterPage"

    void Awake() override;

    // The link GoToPublisherPage opens.
    std::string GetPublisherPageUrl() const;
    void GoToPublisherPage();
    void OpenFacebookWebsite();
    void OpenTwitterWebsite();
};

class AppVersionAction : public engine::Component {
    ENGINE_TYPE(AppVersionAction)

    struct VersionAction {
        std::string versionName;
        std::string versionCode;
        std::function<void()> additionAction;
        // "VersionAction (" + versionName + ":" + versionCode + ")"; 1 = done.
        std::string prefsKey() const { return "VersionAction (" + versionName + ":" + versionCode + ")"; }
    };

    void Start() override;
    // Builds the list of version actions (none registered yet) and runs them.
    void SetVersionActions();
    void VersionCode_1_Action() {}
    void VersionCode_2_Action() {}
    static void CheckAndInvoke(const std::vector<VersionAction>& actions);
    // Runs the action once per installation: marked done before it runs, so a failing action is not retried.
    static void CheckAndInvokeVersionAction(const VersionAction& action);
};

class ScreenSleepManager : public engine::Component {
    ENGINE_TYPE(ScreenSleepManager)

    bool disableScreenSleepWhenFocuson = true;
    bool enableScreenSlepWhenQuit = true;
    static inline engine::Ref<ScreenSleepManager> _instance;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void SetScreenNeverSleep();
    void SetScreenSleepWithSystemSetting();

private:
    bool willDestroy_ = false;
};

class SceneLoading {
public:
    // The name of the active scene ("" when none).
    static std::string GetCurrentSceneName();
};
