#pragma once
// The persistent wrapper over the analytics SDK (object "AnalyticsBackend", one per run). At start it asks the
// SDK's dependency check; when the dependencies are available it switches collection on, sets the fixed user
// property and id and the 30-minute visit timeout, and sends every event that arrived before, in arrival order.
// Until then (and for the whole run when the wrapper is never made or its SDK never becomes available) events
// wait in a queue of at most 10,000 (the oldest is dropped beyond that).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "platform/analytics/analytics.h"

class AnalyticsBackend : public engine::Component {
    ENGINE_TYPE(AnalyticsBackend)

    static constexpr std::size_t kMaxWaiting = 10000;
    static constexpr const char* kSignUpMethod = "ParkSimLocal";
    static constexpr const char* kUserId = "parksim-player";
    static constexpr double kSessionTimeoutSeconds = 30 * 60;

    static inline engine::Ref<AnalyticsBackend> _sington;
    static inline std::vector<std::function<void()>> m_waitLogActionList;

    platform::analytics::DependencyStatus dependencyStatus = platform::analytics::DependencyStatus::UnavailableOther;
    bool backendInitialized = false;

    // The live wrapper; else a new object "AnalyticsBackend" carrying it, kept across scene loads.
    static AnalyticsBackend* Sington();
    // Runs the action now when the wrapper is initialised; else queues it.
    static void CheckLogEventAction(std::function<void()> logAction);
    // Runs the queued actions in order (each on its own: one that throws does not stop the next).
    static void InvokeWaitLogActions();
    // Back to a fresh run (test worlds): no wrapper, empty queue.
    static void ResetStatics();

    void Start() override;
    void Update() override;
    void InitializeBackend();
};
