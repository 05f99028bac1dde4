/*
 * Turns analytics calls into JSON records appended to a file, one per line, and answers dependency
 * checks a frame late. The logging methods build an object and hand it to Impl::Record, which
 * drops, queues or writes it, depending on the collection switch and on whether Initialize has
 * run. Initialize takes effect once and settles the queue: written in order, or discarded when the
 * sink stays closed. Dependency answers take a separate path, through a list that Update empties.
 * Nothing here locks, so all calls belong on one thread.
 */
#include "platform/analytics/analytics.h"

#include <chrono>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace platform::analytics {

// The switch has no default, so a compiler can warn about an enumerator added without a name; the
// final return covers values outside the enum.
const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "Unknown";
}

namespace {

double EpochSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct PendingAnswer {
    // The frame in which the question was asked; Update compares it with its own frame to tell
    // which answers are due.
    long frame = 0;
    std::function<void(DependencyStatus)> callback;
};

}  // namespace

struct Analytics::Impl {
    std::function<double()> clock = EpochSeconds;
    DependencyStatus answer = DependencyStatus::Available;
    // Starts at the lowest value, so a question asked before the first Update counts as older than
    // that frame and is answered in it.
    long frame = std::numeric_limits<long>::min();
    std::vector<PendingAnswer> answers;

    bool initialized = false;
    bool sinkEnabled = false;  // the switch given at Initialize and the file opened
    bool collection = true;
    std::filesystem::path path;
    std::ofstream out;
    std::deque<nlohmann::json> queue;
    bool warnedQueueFull = false;

    double Now() const {
        // The clock may be caller code; if it is empty or throws, the system time is used, so
        // logging does not fail because of it.
        try {
            return clock ? clock() : EpochSeconds();
        } catch (...) {
            return EpochSeconds();
        }
    }

    // Caller text may hold invalid UTF-8: dump replaces it instead of throwing.
    void Write(const nlohmann::json& record) {
        out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        if (!out) {
            engine::LogErrorLimited("analytics.write", "analytics: cannot write " + path.string());
            // A stream left in its failed state would ignore later writes; clearing it lets the
            // next record try again.
            out.clear();
        }
    }

    // The order of the steps matters. The collection switch comes first, so dropped records take
    // no queue space, and the time is set before queuing, so a waiting record keeps the time of
    // its call rather than that of Initialize.
    void Record(nlohmann::json record) {
        if (!collection) return;
        record["time"] = Now();
        if (initialized) {
            // With the sink closed the record ends here; queuing it would be useless, as the queue
            // is written out only by Initialize.
            if (sinkEnabled) Write(record);
            return;
        }
        // Making room before the push keeps the queue at its limit: with 10,000 records waiting,
        // the next one pushes out the first. The warning appears once, not for each lost record.
        if (queue.size() >= kMaxQueued) {
            queue.pop_front();
            if (!warnedQueueFull) {
                warnedQueueFull = true;
                engine::LogWarning("analytics: more than " + std::to_string(kMaxQueued) +
                                   " records before start; dropping the oldest");
            }
        }
        queue.push_back(std::move(record));
    }

    void Event(std::string_view name, nlohmann::json params) {
        nlohmann::json r = nlohmann::json::object();
        r["event"] = std::string(name);
        r["params"] = std::move(params);
        Record(std::move(r));
    }

    void Param(std::string_view name, std::string_view paramName, nlohmann::json value) {
        nlohmann::json params = nlohmann::json::object();
        params[std::string(paramName)] = std::move(value);
        Event(name, std::move(params));
    }
};

Analytics& Analytics::Instance() {
    static Analytics instance;
    return instance;
}

// A new Impl closes the old file and drops waiting callbacks and an injected clock, while
// references to the Analytics object itself stay valid.
void Analytics::ResetForTests() { Instance().impl_ = std::make_unique<Impl>(); }

Analytics::Analytics() : impl_(std::make_unique<Impl>()) {}
Analytics::~Analytics() = default;

void Analytics::Initialize(const std::filesystem::path& dataDir, bool enabled) {
    Impl& m = *impl_;
    if (m.initialized) {
        engine::LogWarning("analytics: Initialize called again; ignored");
        return;
    }
    // Set before the steps that can fail, so a failed start also counts as initialized: a second
    // call is refused and later records are dropped.
    m.initialized = true;
    m.path = dataDir / kFileName;
    if (!enabled) {
        m.queue.clear();
        engine::Log("analytics: collection switched off by settings; nothing is written");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        engine::LogError("analytics: cannot create the data folder " + dataDir.string() + ": " + ec.message());
        m.queue.clear();
        return;
    }
    m.out.open(m.path, std::ios::out | std::ios::app | std::ios::binary);
    if (!m.out) {
        engine::LogError("analytics: cannot open " + m.path.string() + " for writing");
        m.queue.clear();
        return;
    }
    m.sinkEnabled = true;
    auto queued = std::move(m.queue);
    m.queue.clear();
    // Goes straight to Write, because Record would replace the time stamped when each record was
    // logged.
    for (const auto& record : queued) m.Write(record);
}

bool Analytics::IsInitialized() const { return impl_->initialized; }

std::filesystem::path Analytics::FilePath() const { return impl_->path; }

void Analytics::SetClock(std::function<double()> clock) { impl_->clock = std::move(clock); }

void Analytics::SetDependencyAnswer(DependencyStatus status) { impl_->answer = status; }

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> callback) {
    impl_->answers.push_back(PendingAnswer{impl_->frame, std::move(callback)});
}

void Analytics::Update(long frameIndex) {
    Impl& m = *impl_;
    m.frame = frameIndex;
    // Answers asked while these run carry this frame and wait for the next one.
    std::vector<PendingAnswer> due;
    // Due answers are moved out before any callback runs, since a callback may ask again and grow
    // the list being walked. A question asked after Update(10) is answered in Update(11).
    for (auto it = m.answers.begin(); it != m.answers.end();) {
        if (it->frame < frameIndex) {
            due.push_back(std::move(*it));
            it = m.answers.erase(it);
        } else {
            ++it;
        }
    }
    // Read once, so the callbacks of this pass all get the same status even if one of them sets a
    // new one.
    const DependencyStatus answer = m.answer;
    for (auto& a : due) {
        if (!a.callback) continue;
        try {
            a.callback(answer);
        } catch (const std::exception& ex) {
            engine::LogError(std::string("analytics: dependency callback failed: ") + ex.what());
        } catch (...) {
            engine::LogError("analytics: dependency callback failed");
        }
    }
}

void Analytics::LogEvent(std::string_view name) { impl_->Event(name, nlohmann::json::object()); }

void Analytics::LogEvent(std::string_view name, std::string_view paramName, long long value) {
    impl_->Param(name, paramName, value);
}

// Without this overload an int argument would be ambiguous between long long and double.
void Analytics::LogEvent(std::string_view name, std::string_view paramName, int value) {
    LogEvent(name, paramName, static_cast<long long>(value));
}

void Analytics::LogEvent(std::string_view name, std::string_view paramName, double value) {
    impl_->Param(name, paramName, value);  // NaN and infinities are written as null
}

void Analytics::LogEvent(std::string_view name, std::string_view paramName, std::string_view value) {
    impl_->Param(name, paramName, std::string(value));
}

void Analytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json r = nlohmann::json::object();
    r["userProperty"] = std::string(name);
    r["value"] = std::string(value);
    impl_->Record(std::move(r));
}

void Analytics::SetUserId(std::string_view id) {
    nlohmann::json r = nlohmann::json::object();
    r["userId"] = std::string(id);
    impl_->Record(std::move(r));
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { impl_->collection = enabled; }

void Analytics::SetSessionTimeoutDuration(double seconds) {
    nlohmann::json r = nlohmann::json::object();
    r["sessionTimeout"] = seconds;
    impl_->Record(std::move(r));
}

std::size_t Analytics::QueuedCount() const { return impl_->queue.size(); }

}  // namespace platform::analytics
