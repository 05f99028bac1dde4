/*
 * Turns words, single names and counted names into event names and hands them to AnalyticsBackend.
 * The LogEventName and LogEventCount overloads all end in LogEventHit, which cleans the name and
 * holds back events from the first seconds of the run. LogToAnalyticsBackend then wraps the SDK
 * call in a closure, which may wait a second time in the backend's queue. Counted names take their
 * number from a counter in Prefs, raised by one on each call.
 */
#include "services/analytics_event.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/tween/tween_manager.h"
#include "platform/analytics/analytics.h"
#include "services/analytics_backend.h"

ENGINE_COMPONENT(AnalyticsEvent, engine::Component)

void AnalyticsEvent::Describe(engine::TypeBuilder<AnalyticsEvent>& t) {
    t.Field("analyticsKeyWord", &AnalyticsEvent::analyticsKeyWord);
    t.Field("sendAnalyticsEvnet", &AnalyticsEvent::sendAnalyticsEvnet);
    t.Method("LogAnalyticsEvent", &AnalyticsEvent::LogAnalyticsEvent);
}

namespace {
// Events sent earlier than this after launch are held back (the analytics SDK is not ready that early).
constexpr double kEarliestSendSeconds = 10.0;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

// Joins the non-empty words with single spaces: "a", "", "b" gives "a b". An empty last word
// leaves a trailing space ("a", "" gives "a "), which LogEventHit trims off.
std::string AnalyticsEvent::InfoBuilder(const std::vector<std::string>& words) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty()) continue;
        out += words[i];
        if (i + 1 < words.size()) out += ' ';
    }
    return out;
}

void AnalyticsEvent::LogEventName(const std::vector<std::string>& words) { LogEventHit(InfoBuilder(words)); }

void AnalyticsEvent::LogEventName(std::initializer_list<std::string_view> words) {
    std::vector<std::string> list;
    for (std::string_view w : words) list.emplace_back(w);
    LogEventName(list);
}

void AnalyticsEvent::LogEventName(std::string_view eventCategory) { LogEventHit(eventCategory); }

// Trims before replacing spaces, so outer blanks do not turn into underscores: " Open Shop "
// becomes "Open_Shop". A name that is empty after trimming is logged as an error and dropped; one
// that starts with anything but an ASCII letter, such as "3_stars", gets eventStartHeader in
// front.
void AnalyticsEvent::LogEventHit(std::string_view eventName, std::string_view parameterName, long long parameterValue) {
    std::string name = engine::text::Trim(eventName);
    for (char& c : name)
        if (c == ' ') c = '_';
    const double now = engine::Time::realtimeSinceStartup;
    if (name.empty()) {
        engine::LogError("Error Empty Event Name. " + engine::text::FormatFloat(now));
        return;
    }
    if (!IsAsciiLetter(name.front())) {
        const std::string renamed = std::string(eventStartHeader) + name;
        engine::LogError("Event Name Start with letter, change from " + name + " to " + renamed + " --> " +
                         engine::text::FormatFloat(now));
        name = renamed;
    }
    // Owned copy, since the delayed call below can run long after the caller's string_view has
    // lost its text.
    std::string param(parameterName);
    if (now < kEarliestSendSeconds) {
        // The extra second lands the call past the limit: at 4 s the delay is 10 - 4 + 1 = 7, so
        // the event goes out at about 11 s. The delayed call goes straight to
        // LogToAnalyticsBackend, so the limit is not tested again.
        const double delay = kEarliestSendSeconds - now + 1.0;
        engine::Log(" delay " + engine::text::FormatFloat(delay) + "s action bacause too early whill cause crash" +
                    engine::text::FormatFloat(now));
        engine::tween::DelayedCall(static_cast<float>(delay),
                                   [name, param, parameterValue] { LogToAnalyticsBackend(name, param, parameterValue); },
                                   true);
        return;
    }
    LogToAnalyticsBackend(name, param, parameterValue);
}

void AnalyticsEvent::LogToAnalyticsBackend(const std::string& eventName, const std::string& parameterName,
                                           long long parameterValue) {
    // Captures by value because the closure may sit in the queue after this call returns. It
    // catches its own exceptions since CheckLogEventAction runs it unguarded when the backend is
    // ready, and a throw would reach the game code. Without a parameter name the value is not
    // sent.
    AnalyticsBackend::CheckLogEventAction([eventName, parameterName, parameterValue] {
        try {
            auto& sink = platform::analytics::Analytics::Instance();
            if (parameterName.empty()) sink.LogEvent(eventName);
            else sink.LogEvent(eventName, parameterName, parameterValue);
        } catch (const std::exception& ex) {
            engine::LogError(ex.what());
        }
    });
}

void AnalyticsEvent::LogEventCount(std::string_view text) {
    if (text.empty()) return;
    // The counter's key is the raw text, placeholder included, so "Level {0}" and "Level" count
    // separately. On the third call "Level {0}" gives "Level 3" and "Shop" gives "Shop 3", sent as
    // "Level_3" and "Shop_3".
    const int count = AddAndGetCountValue(text);
    const std::string n = engine::text::FormatInt(count);
    std::string name = engine::text::Contains(text, "{0}") ? engine::text::Substitute(text, {n})
                                                           : std::string(text) + " " + n;
    LogEventName(std::string_view(name));
}

void AnalyticsEvent::LogEventCount(std::string_view itemKey, std::string_view eventType) {
    if (itemKey.empty()) return;
    // The joined text is both counter key and name: "door" and "open" count under "door_open", and
    // the second call sends "door_open_2".
    LogEventCount(std::string(itemKey) + "_" + std::string(eventType));
}

// A key not seen before reads as 0, so the first call returns 1. The new value is stored before
// the event is sent, so an event that is later delayed or dropped still uses up its number.
int AnalyticsEvent::AddAndGetCountValue(std::string_view key) {
    const int value = engine::Prefs::GetInt(key, 0) + 1;
    engine::Prefs::SetInt(key, value);
    return value;
}

std::string AnalyticsEvent::GetFullAnalyticsKeyName(std::string_view menuAnalyticsName,
                                                    std::string_view itemAnalyticsKey) {
    return std::string(menuAnalyticsName) + " " + std::string(itemAnalyticsKey);
}

// Registered in Describe, so it can be reached by name; sendAnalyticsEvnet mutes this component's
// events without touching the static calls.
void AnalyticsEvent::LogAnalyticsEvent(std::string eventCategory) {
    if (sendAnalyticsEvnet) LogEventName(std::string_view(eventCategory));
}
