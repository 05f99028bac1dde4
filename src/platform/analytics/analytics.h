#pragma once
// Local analytics sink standing in for an analytics SDK. Events (a name and at most one parameter), user
// properties, the user id and the visit timeout are written as JSON lines to <dataDir>/analytics.jsonl:
//   {"event":NAME,"params":{PARAM:VALUE},"time":T}   {"userProperty":NAME,"value":VALUE,"time":T}
//   {"userId":ID,"time":T}                           {"sessionTimeout":SECONDS,"time":T}
// Names and values are caller text and come out JSON-escaped. Records logged before Initialize are queued (at
// most 10,000, the oldest dropped) and written at Initialize. Nothing is written while collection is off.
// The dependency check answers through Update() in a later frame, on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::analytics {

enum class DependencyStatus {
    Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailablePermission,
    UnavailableUpdating, UnavailableUpdaterequired, UnavailableOther
};
const char* DependencyStatusName(DependencyStatus status);

class Analytics {
public:
    static constexpr std::size_t kMaxQueued = 10000;
    static constexpr const char* kFileName = "analytics.jsonl";

    static Analytics& Instance();
    // Resets the instance in place (not initialised, empty queue, collection on, default clock).
    static void ResetForTests();

    Analytics();
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Opens <dataDir>/analytics.jsonl for appending (creating the folder) and writes the queue; with enabled
    // false the sink drops everything. A folder or file that cannot be opened logs an error and disables it.
    void Initialize(const std::filesystem::path& dataDir, bool enabled);
    bool IsInitialized() const;
    std::filesystem::path FilePath() const;  // empty before Initialize

    // Source of the "time" field (default: seconds since the Unix epoch).
    void SetClock(std::function<double()> clock);
    // Answer the dependency check gives (default Available).
    void SetDependencyAnswer(DependencyStatus status);

    // Asks the dependency check; the callback runs in Update of a later frame.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> callback);
    // Frame pump: runs the answers asked before this frame.
    void Update(long frameIndex);

    // Records an event with no parameter or with one parameter.
    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view paramName, long long value);
    void LogEvent(std::string_view name, std::string_view paramName, int value);  // as long long
    void LogEvent(std::string_view name, std::string_view paramName, double value);
    void LogEvent(std::string_view name, std::string_view paramName, std::string_view value);

    void SetUserProperty(std::string_view name, std::string_view value);  // records a user property line
    void SetUserId(std::string_view id);                                   // records the user id line
    void SetAnalyticsCollectionEnabled(bool enabled);  // off: later records are dropped, not queued
    void SetSessionTimeoutDuration(double seconds);    // records the visit timeout line

    std::size_t QueuedCount() const;  // records waiting for Initialize

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::analytics
