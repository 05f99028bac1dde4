#pragma once
// Engine logging: info, warning and error lines with an optional context object.
// Messages are data, never format strings; control characters are escaped on output.
// Tests capture lines with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;     // as given (not escaped)
    std::string context;  // name of the context object, or empty
};

void Log(std::string_view text, const Object* context = nullptr);
void LogWarning(std::string_view text, const Object* context = nullptr);
void LogError(std::string_view text, const Object* context = nullptr);
void LogAt(LogLevel level, std::string_view text, const Object* context = nullptr);

// Logs at most once per second (real time) per source key; for failures that repeat every frame.
void LogErrorLimited(std::string_view source, std::string_view text, const Object* context = nullptr);
void LogWarningLimited(std::string_view source, std::string_view text, const Object* context = nullptr);

// Escapes control characters (\n, \t, \xNN) so one log line stays one line.
std::string EscapeControl(std::string_view text);

// Captures every log line while alive (nests; the innermost capture sees lines, outer ones too).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;           // any level
    bool ContainsAt(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    // When false (default true) captured lines are not also printed to stderr.
    void SetEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }

private:
    friend void LogAt(LogLevel, std::string_view, const Object*);
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

// Calls fn with every line logged from now on (on the logging thread; a line a listener logs itself is not passed
// to the listeners again). Returns an id for RemoveLogListener.
int AddLogListener(std::function<void(const LogLine&)> fn);
void RemoveLogListener(int id);

// Hook for the real-time source used by the rate limiter (the engine sets it; default: steady clock).
void SetLogClock(std::function<double()> seconds);

// Hook that turns a context object into the name printed with a line (set by the object model).
using LogContextNamer = std::string (*)(const Object*);
void SetLogContextNamer(LogContextNamer namer);

}  // namespace engine
