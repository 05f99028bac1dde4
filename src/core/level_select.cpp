#include "core/level_select.h"

#include <string>

#include "core/game_data_extensions.h"
#include "core/level_data_record.h"
#include "core/main.h"
#include "engine/base/log.h"

ENGINE_COMPONENT_NO_FIELDS(LevelSelect, engine::Component)

int LevelSelect::GetNowModeLevelCount() {
    // The prefix is the level key of level 1 without its number.
    std::string prefix = Main::Sington()->GetLevelKey(1);
    prefix.pop_back();
    int count = 0;
    for (const std::string& key : GameDataExtensions::GetKeysList(LevelDataRecord::kTable)) {
        const bool digits = key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
                            key.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        if (digits) ++count;
        else engine::Log("Level key of another mode or city skipped: " + key);
    }
    return count;
}
