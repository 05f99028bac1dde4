#pragma once
// Usage events: names built from words by fixed rules, counted events kept in the key-value store, sent to
// the analytics sink. Also the base component of panels that log their own events.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

class AnalyticsEvent : public engine::Component {
    ENGINE_TYPE(AnalyticsEvent)

    // The panel's keyword inside its event names.
    std::string analyticsKeyWord;
    // Whether the panel's events are sent at all.
    bool sendAnalyticsEvnet = true;

    static constexpr const char* eventStartHeader = "Event_";
    static constexpr const char* eventStartLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

    // The words callers put into event names.
    static constexpr const char* _unlock = "Unlock";
    static constexpr const char* _upgrade = "Upgrade";
    static constexpr const char* _vehicle = "Vehicle";
    static constexpr const char* _map = "Map";
    static constexpr const char* _paint = "Paint";
    static constexpr const char* _wheel = "Wheel";
    static constexpr const char* _gameMode = "GameMode";
    static constexpr const char* _unlockVehicle = "UnlockVehicle";
    static constexpr const char* _unlockScene = "UnlockMap";
    static constexpr const char* _unlockPaint = "UnlockPaint";
    static constexpr const char* _unlockWheel = "UnlockWheel";
    static constexpr const char* _unlockGameMode = "UnlockGameMode";
    static constexpr const char* _upgradeVehicle = "UpgradeVehicle";
    static constexpr const char* _freeCoin = "Free Coins";
    static constexpr const char* _addOil = "Add Oil";
    static constexpr const char* _clicked = "Clicked";
    static constexpr const char* _success = "Success";
    static constexpr const char* _coins = "Coins";
    static constexpr const char* _watchAd = "Watch Ad";
    static constexpr const char* _by = "By";
    static constexpr const char* _byCoins = "ByCoins";
    static constexpr const char* _byWatchAd = "ByWatch Ad";
    static constexpr const char* _show = "Show";
    static constexpr const char* _showMenu = "Show Menu";
    static constexpr const char* _showButton = "Show Button";
    static constexpr const char* _inGamePlay = "InGamePlay";
    static constexpr const char* _houseAdBaner = "HouseAdBanner";
    static constexpr const char* _houseAdNewsPanel = "HouseAdNewsPanel";
    static constexpr const char* _houseAdInterstitial = "HouseAdInterstitial";
    static constexpr const char* _flyGift = "Fly Gift";

    // Joins the non-empty words; one blank follows each non-empty word that is not last in the list.
    static std::string InfoBuilder(const std::vector<std::string>& words);
    // Sends the joined words as one event without parameters.
    static void LogEventName(const std::vector<std::string>& words);
    static void LogEventName(std::initializer_list<std::string_view> words);
    // Sends the text as one event without parameters.
    static void LogEventName(std::string_view eventCategory);
    // Applies the name rules (trim, blanks to "_", empty refused, "Event_" before a non-letter start) and sends
    // the event; one asked in the first 10 s after launch is held back until second 11 or later (real time).
    static void LogEventHit(std::string_view eventName, std::string_view parameterName = {},
                            long long parameterValue = 0);
    // Hands the event to the analytics wrapper (queued until it is initialised; an exception there is logged).
    static void LogToAnalyticsBackend(const std::string& eventName, const std::string& parameterName,
                                      long long parameterValue);
    // Counts the text in the store and sends it with the count ("{0}" replaced, else " N" appended).
    static void LogEventCount(std::string_view text);
    // Nothing for an empty itemKey; else counts itemKey + "_" + eventType.
    static void LogEventCount(std::string_view itemKey, std::string_view eventType);
    // Adds 1 to the stored integer under key and returns the new value.
    static int AddAndGetCountValue(std::string_view key);
    // The two names joined by one blank.
    static std::string GetFullAnalyticsKeyName(std::string_view menuAnalyticsName, std::string_view itemAnalyticsKey);

    // A panel's own event (bound to controls): sent when sendAnalyticsEvnet is set.
    void LogAnalyticsEvent(std::string eventCategory);
};
