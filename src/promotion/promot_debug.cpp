/*
 * Frames each message through AppendInfo and hands it to the engine log at the level of the method
 * called, with the optional context object passed along. Cut stands apart: the logging methods do
 * not shorten anything, so callers apply it to outside text themselves.
 */
#include "promotion/promot_debug.h"

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"

namespace Quillet {

namespace {
constexpr size_t kOutsideTextLimit = 2048;
}

std::string PromotDebug::AppendInfo(std::string_view message) {
    const std::string seconds = engine::text::FormatFloat(engine::Time::realtimeSinceStartup);
    return engine::text::Substitute(additionInfoFormat, {message, seconds});
}

void PromotDebug::Log(std::string_view message, const engine::Object* context) {
    if (showDebugLog_) engine::Log(AppendInfo(message), context);
}

void PromotDebug::PrintMessage(std::string_view message, const engine::Object* context) {
    engine::Log(AppendInfo(message), context);
}

void PromotDebug::LogWarning(std::string_view message, const engine::Object* context) {
    engine::LogWarning(AppendInfo(message), context);
}

void PromotDebug::LogError(std::string_view message, const engine::Object* context) {
    engine::LogError(AppendInfo(message), context);
}

void PromotDebug::LogToDoTestInfo(std::string_view message, const engine::Object* context) {
    // The tag goes in front of the finished frame, so these lines do not begin with the usual
    // prefix.
    engine::LogWarning(" <- todo test log -> " + AppendInfo(message), context);
}

std::string PromotDebug::Cut(std::string_view outsideText) {
    if (outsideText.size() <= kOutsideTextLimit) return std::string(outsideText);
    // Cut on a code-point boundary so the line stays valid UTF-8.
    size_t end = kOutsideTextLimit;
    while (end > 0 && (static_cast<unsigned char>(outsideText[end]) & 0xC0) == 0x80) --end;
    // The limit counts bytes and the suffix comes on top of it. If a three-byte character starts
    // at byte 2047, end steps back from 2048 to 2047 and the whole character is dropped.
    return std::string(outsideText.substr(0, end)) + "...(" + std::to_string(outsideText.size()) + " bytes)";
}

}  // namespace Quillet
