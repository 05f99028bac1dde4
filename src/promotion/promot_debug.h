#pragma once
// The one logging front of the cross-promotion client. Every line is framed as
// "Quillet:\t<message> -> Time:<seconds since start>" so its lines can be picked out of the log; plain
// information lines appear only while the debug switch is on, warnings, errors and printed lines always.
// Messages are data: only the frame's two slots are filled, a "{0}" inside a message stays as it is.
#include <string>
#include <string_view>

namespace engine { class Object; }

namespace Quillet {

class PromotDebug {
public:
    static constexpr const char* WaitForLastOneRequest = "Wait For Last One Request";
    static constexpr const char* HasDisablePromot = "Has Disable Promot";
    static constexpr const char* HasReachTheEnd = "Has Reach The End";
    static constexpr const char* additionInfoFormat = "Quillet:\t{0} -> Time:{1}";

    static bool showDebugLog() { return showDebugLog_; }
    static void SetDebug(bool on) { showDebugLog_ = on; }

    // The framed message, with the real seconds since the application started.
    static std::string AppendInfo(std::string_view message);

    static void Log(std::string_view message, const engine::Object* context = nullptr);           // info, switchable
    static void PrintMessage(std::string_view message, const engine::Object* context = nullptr);  // info, always
    static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
    static void LogError(std::string_view message, const engine::Object* context = nullptr);
    static void LogToDoTestInfo(std::string_view message, const engine::Object* context = nullptr);  // warning

    // A text from outside (a server answer, a stored record) cut to a length fit for one log line.
    static std::string Cut(std::string_view outsideText);

private:
    static inline bool showDebugLog_ = false;
};

}  // namespace Quillet
