#pragma once
// The developer scene "CacheSeeding": LogApplicationPath lists the application's storage folders on screen and
// copies chosen files of the packaged content folder into the cross-promotion cache folder (never over a file
// already there), so a test machine starts with promotion media cached. Names with ".." or an absolute path
// are refused; a failed read or write is reported as an error naming the file, and the copying goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/background.h"
#include "engine/core/component.h"

namespace engine::ui {
class Text;
}

namespace devkit {

class LogApplicationPath : public engine::Component {
    ENGINE_TYPE(LogApplicationPath)
public:
    std::string timeFormat = "{0}";
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<engine::ui::Text> infoText;  // the log area
    std::vector<std::string> ItemPaths;      // relative to the packaged content folder

    void Update() override;
    void AsppendInfo(std::string text);
    void LogApplicationPathInfo();
    void OpenCacheFolder();
    void TryToCacheItem();
    static std::string SaveFileToCachesDir(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void Reload();
    void Quit();

    // Why a listed name may not be read ("" when it may): empty, an absolute path, or a ".." part.
    static std::string CheckItemName(const std::string& name);
    bool copying() const { return phase_ != Phase::Idle; }

private:
    struct ReadResult {
        std::vector<std::uint8_t> bytes;
        std::string error;
    };
    enum class Phase { Idle, Start, Next, Reading, End };
    void Step();
    Phase phase_ = Phase::Idle;
    std::vector<std::string> names_;
    size_t next_ = 0;
    std::string location_;
    engine::Background<ReadResult> read_;
};

}  // namespace devkit
