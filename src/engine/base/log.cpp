/*
 * Sends each log line to the registered listeners, then to the live LogCapture objects, and then
 * to stderr if no capture is alive or one of them has echo on. The plain, limited and levelled
 * calls all end in LogAt; the limited ones pass a per-source time check first. Listeners,
 * captures, the clock and the context namer are process-wide state held in function-local statics.
 * Of these, only the listener list is guarded by a mutex.
 */
#include "engine/base/log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_map>



namespace engine {
namespace {

// Holds non-owning pointers in order of construction; each LogCapture adds itself and removes
// itself in its destructor.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

std::function<double()>& LogClock() {
    static std::function<double()> clock = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    return clock;
}

LogContextNamer& ContextNamer() {
    // Until a namer is set, contexts give an empty name and lines print without the bracketed
    // suffix.
    static LogContextNamer namer = [](const Object*) { return std::string(); };
    return namer;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

std::unordered_map<std::string, double>& LimitTimes() {
    static std::unordered_map<std::string, double> last;
    return last;
}

bool Allowed(std::string_view source) {
    auto& last = LimitTimes();
    const double now = LogClock()();
    // The first line from a source inserts its time and passes. A suppressed line leaves the
    // stored time alone, so steady repeats are not starved: with calls at 0, 0.5 and 1.0 seconds,
    // the first and third pass. Entries stay in the map, so source should be a fixed key rather
    // than varying text.
    auto [it, inserted] = last.try_emplace(std::string(source), now);
    if (inserted) return true;
    if (now - it->second >= 1.0) {
        it->second = now;
        return true;
    }
    return false;
}

}  // namespace

std::string EscapeControl(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Reading bytes as unsigned keeps UTF-8 bytes from 0x80 up out of the < 0x20 test, so they
    // pass unchanged. An escape byte 0x1B comes out as the four characters \x1B.
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

namespace {
struct LogListenerEntry {
    int id;
    std::function<void(const LogLine&)> fn;
};
std::vector<LogListenerEntry>& Listeners() {
    // Allocated once and not destroyed, so the list outlives static destructors that still add or
    // remove listeners; the mutex below is held the same way.
    static auto* v = new std::vector<LogListenerEntry>();
    return *v;
}
int& ListenerDepth() {
    // Kept per thread, so a listener running on one thread does not hide lines logged by another.
    thread_local int depth = 0;
    return depth;
}
std::mutex& ListenerMutex() {
    static auto* m = new std::mutex();
    return *m;
}
}  // namespace

int AddLogListener(std::function<void(const LogLine&)> fn) {
    static int next = 1;
    std::lock_guard lock(ListenerMutex());
    Listeners().push_back({next, std::move(fn)});
    return next++;
}

// A delivery already under way works from its own snapshot, so the listener may still be called
// after this returns. An unknown id changes nothing.
void RemoveLogListener(int id) {
    std::lock_guard lock(ListenerMutex());
    std::erase_if(Listeners(), [id](const LogListenerEntry& e) { return e.id == id; });
}

void LogAt(LogLevel level, std::string_view text, const Object* context) {
    std::string ctx = context ? ContextNamer()(context) : std::string();
    if (ListenerDepth() == 0) {
        // A listener that logs does not hear itself.
        std::vector<LogListenerEntry> snapshot;
        {
            std::lock_guard lock(ListenerMutex());
            // Listeners run on this copy with the mutex released, so they can add or remove
            // listeners without deadlocking.
            snapshot = Listeners();
        }
        ++ListenerDepth();
        const LogLine line{level, std::string(text), ctx};
        for (const auto& l : snapshot) l.fn(line);
        --ListenerDepth();
    }
    auto& caps = Captures();
    bool echo = caps.empty();
    for (LogCapture* c : caps) {
        // Every live capture gets the raw text, not just the innermost; escaping applies to the
        // stderr output alone.
        c->lines_.push_back(LogLine{level, std::string(text), ctx});
        echo = echo || c->echo_;
    }
    if (echo) {
        std::string line = EscapeControl(text);
        if (ctx.empty()) std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.c_str());
        else std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), line.c_str(), EscapeControl(ctx).c_str());
    }
}

void Log(std::string_view text, const Object* context) { LogAt(LogLevel::Info, text, context); }
void LogWarning(std::string_view text, const Object* context) { LogAt(LogLevel::Warning, text, context); }
void LogError(std::string_view text, const Object* context) { LogAt(LogLevel::Error, text, context); }

// A suppressed line is dropped before LogAt, so listeners and captures miss it too. The error and
// warning variants share one table, so the same source key limits both together.
void LogErrorLimited(std::string_view source, std::string_view text, const Object* context) {
    if (Allowed(source)) LogAt(LogLevel::Error, text, context);
}
void LogWarningLimited(std::string_view source, std::string_view text, const Object* context) {
    if (Allowed(source)) LogAt(LogLevel::Warning, text, context);
}

// The function must not be empty, since Allowed calls it without a check. It must return seconds,
// because the limit compares differences with 1.0.
void SetLogClock(std::function<double()> seconds) { LogClock() = std::move(seconds); }
void SetLogContextNamer(LogContextNamer namer) { ContextNamer() = namer; }

LogCapture::LogCapture() {
    // The outermost capture (a test, a tool run) starts with fresh rate limits: it sees each source's first line.
    if (Captures().empty()) LimitTimes().clear();
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& caps = Captures();
    // Looks the capture up by address, so captures need not be destroyed in reverse order of
    // creation.
    for (auto it = caps.begin(); it != caps.end(); ++it) {
        if (*it == this) {
            caps.erase(it);
            break;
        }
    }
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::ContainsAt(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds one. An empty
// fragment matches each line.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
