/*
 * Holds analytics events as closures until the SDK can take them, then passes later ones straight
 * through. Start asks for the dependency check, whose answer leads to InitializeBackend, which
 * sets up the SDK, raises backendInitialized and empties the queue. CheckLogEventAction chooses
 * between running and queueing by looking at that flag on the wrapper in _sington. The wrapper
 * reference and the queue are static, so events can be queued before a wrapper exists.
 */
#include "services/analytics_backend.h"

#include <exception>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

using platform::analytics::Analytics;
using platform::analytics::DependencyStatus;

ENGINE_COMPONENT(AnalyticsBackend, engine::Component)

void AnalyticsBackend::Describe(engine::TypeBuilder<AnalyticsBackend>& t) {
    t.Field("backendInitialized", &AnalyticsBackend::backendInitialized);
}

namespace {
std::string Now() { return engine::text::FormatFloat(engine::Time::realtimeSinceStartup); }
std::string Count(std::size_t n) { return engine::text::FormatInt(static_cast<long long>(n)); }
}  // namespace

// Returns null when no engine is running, so callers must check the result. Once the earlier
// wrapper is gone, the next call builds another.
AnalyticsBackend* AnalyticsBackend::Sington() {
    if (_sington) return _sington.Get();
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("AnalyticsBackend");
    AnalyticsBackend* b = go->AddComponent<AnalyticsBackend>();
    _sington = b;
    engine::Engine::Current()->KeepAcrossLoads(go);
    return b;
}

void AnalyticsBackend::ResetStatics() {
    _sington = engine::Ref<AnalyticsBackend>();
    m_waitLogActionList.clear();
}

void AnalyticsBackend::Start() {
    // The answer may arrive after this component is gone, so the callback holds a Ref and gives up
    // when it is empty; a captured raw pointer would dangle.
    engine::Ref<AnalyticsBackend> self(this);
    Analytics::Instance().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        AnalyticsBackend* b = self.Get();
        if (!b) return;
        b->dependencyStatus = status;
        if (status == DependencyStatus::Available) b->InitializeBackend();
        else
            engine::LogError(std::string("AnalyticsBackend: could not resolve all analytics dependencies: ") +
                                 platform::analytics::DependencyStatusName(status),
                             b);
    });
}

void AnalyticsBackend::Update() {
    // Adopts a component that was not made through Sington(), so that CheckLogEventAction can find
    // it. A wrapper already registered keeps its place.
    if (!_sington) _sington = this;
}

void AnalyticsBackend::InitializeBackend() {
    Analytics& sink = Analytics::Instance();
    engine::Log("Enabling data collection.", this);
    sink.SetAnalyticsCollectionEnabled(true);
    engine::Log("Set user properties.", this);
    sink.SetUserProperty("sign_up_method", kSignUpMethod);
    sink.SetUserId(kUserId);
    sink.SetSessionTimeoutDuration(kSessionTimeoutSeconds);
    // Set after the user property, id and timeout, so that queued events go out with them in
    // place, and before the flush, so that an event logged by a running action is not queued again
    // behind it.
    backendInitialized = true;
    InvokeWaitLogActions();
}

void AnalyticsBackend::CheckLogEventAction(std::function<void()> logAction) {
    if (!logAction) return;
    AnalyticsBackend* b = _sington.Get();
    if (b && b->backendInitialized) {
        logAction();
        return;
    }
    // Makes room before adding: with 10,000 waiting, the first is erased and the new one becomes
    // the 10,000th.
    if (m_waitLogActionList.size() >= kMaxWaiting) {
        m_waitLogActionList.erase(m_waitLogActionList.begin());
        engine::LogWarningLimited("AnalyticsBackend.queue", "AnalyticsBackend: waiting queue full; the oldest event is dropped");
    }
    m_waitLogActionList.push_back(std::move(logAction));
    engine::Log("AnalyticsBackend.CheckLogEventAction: add waitAction. nowCount:(" + Count(m_waitLogActionList.size()) +
                "). time:(" + Now() + ")");
}

void AnalyticsBackend::InvokeWaitLogActions() {
    engine::Log("AnalyticsBackend.InvokeWaitLogActions: waitActionCount:(" + Count(m_waitLogActionList.size()) +
                "), time:(" + Now() + ")");
    std::vector<std::function<void()>> actions;
    // Runs from a local list, because an action may call CheckLogEventAction, and a push into the
    // list being walked could invalidate the loop.
    actions.swap(m_waitLogActionList);
    for (auto& a : actions) {
        try {
            a();
        } catch (const std::exception& ex) {
            engine::LogError(std::string("AnalyticsBackend: an event failed: ") + ex.what());
        }
    }
}

namespace {
// Statics outlive an engine, so without these resets a test world could inherit the wrapper and
// the waiting events of the one before.
const engine::EngineModuleRegistrar kAnalyticsBackendReset({"services analytics backend", 61,
    [](engine::Engine& e) {
        if (e.isTestWorld()) AnalyticsBackend::ResetStatics();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) AnalyticsBackend::ResetStatics();
    }});
}  // namespace
