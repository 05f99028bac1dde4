/*
 * Keeps log lines in two buffers, each behind its own mutex: one Recent list for the whole program
 * and one pending_ list per component. OnEnable copies the first into the second so that earlier
 * lines show up too, a listener appends new ones from whichever thread logs, and Update moves them
 * into the console.
 */
#include "dev/log_console_feed.h"

#include "dev/scrollable_text.h"

namespace devkit {

namespace {
struct Recent {
    std::mutex mutex;
    std::vector<engine::LogLine> lines;
    int capacity = 0;
    int listener = 0;
};
Recent& R() {
    static auto* r = new Recent();
    return *r;
}
}  // namespace

void KeepRecentLog(int capacity) {
    Recent& r = R();
    {
        std::lock_guard lock(r.mutex);
        r.capacity = capacity;
    }
    // Later calls change the capacity alone; a second listener would store each line twice.
    if (r.listener) return;
    r.listener = engine::AddLogListener([](const engine::LogLine& line) {
        Recent& rr = R();
        std::lock_guard lock(rr.mutex);
        if (rr.capacity <= 0) return;
        // Makes room first: at capacity 3, A B C followed by D becomes B C D.
        if (static_cast<int>(rr.lines.size()) >= rr.capacity) rr.lines.erase(rr.lines.begin());
        rr.lines.push_back(line);
    });
}

std::vector<engine::LogLine> RecentLog() {
    std::lock_guard lock(R().mutex);
    return R().lines;
}

ENGINE_COMPONENT(LogConsoleFeed, engine::Component)

void LogConsoleFeed::Describe(engine::TypeBuilder<LogConsoleFeed>& t) {
    t.Field("console", &LogConsoleFeed::console);
    t.Field("maxPendingLines", &LogConsoleFeed::maxPendingLines);
}

engine::Color LogConsoleFeed::LevelColor(engine::LogLevel level) {
    switch (level) {
    case engine::LogLevel::Warning: return {1.0f, 0.85f, 0.2f, 1};
    case engine::LogLevel::Error: return {1.0f, 0.35f, 0.3f, 1};
    case engine::LogLevel::Info: break;
    }
    return {0.85f, 0.87f, 0.9f, 1};
}

void LogConsoleFeed::OnEnable() {
    if (listener_) return;
    {
        std::lock_guard lock(mutex_);
        pending_ = RecentLog();
    }
    listener_ = engine::AddLogListener([this](const engine::LogLine& line) {
        std::lock_guard lock(mutex_);
        if (static_cast<int>(pending_.size()) >= maxPendingLines) pending_.erase(pending_.begin());
        pending_.push_back(line);
    });
}

void LogConsoleFeed::OnDisable() {
    if (listener_) engine::RemoveLogListener(listener_);
    listener_ = 0;
}

void LogConsoleFeed::Update() {
    std::vector<engine::LogLine> lines;
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short and lets Append run without it; a line logged from inside
        // Append would otherwise try to lock mutex_ a second time.
        lines.swap(pending_);
    }
    ScrollableText* c = console.Get();
    if (!c) return;
    for (const auto& l : lines) {
        const std::string text = l.context.empty() ? l.text : l.text + " (" + l.context + ")";
        c->Append(text, LevelColor(l.level));
    }
}

}  // namespace devkit
