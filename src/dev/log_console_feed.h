#pragma once
// Feeds the game's own log lines into a ScrollableText console, coloured by level (information light grey,
// warnings yellow, errors red). Lines logged on other threads wait for the next frame.
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component.h"

namespace devkit {

class ScrollableText;

class LogConsoleFeed : public engine::Component {
    ENGINE_TYPE(LogConsoleFeed)
public:
    engine::Ref<ScrollableText> console;
    // Lines kept for the first frame after the feed started (older ones are dropped).
    int maxPendingLines = 500;

    static engine::Color LevelColor(engine::LogLevel level);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int listener_ = 0;
    std::mutex mutex_;
    std::vector<engine::LogLine> pending_;
};

}  // namespace devkit

namespace devkit {
// The last lines the game logged since the developer build started (at most `capacity`), oldest first; a
// console that opens later starts with them.
void KeepRecentLog(int capacity);
std::vector<engine::LogLine> RecentLog();
}  // namespace devkit
