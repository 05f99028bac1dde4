// The player's settings file: any bytes merge or are refused with one error line; reads never fail.
#include <cstdint>

#include "engine/base/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    engine::Settings::Clear();
    const bool ok = engine::Settings::MergeJson(fuzz::AsText(data, size), "settings.json");
    fuzz::Require(ok || quiet.capture.ContainsAt(engine::LogLevel::Error, "settings.json"),
                  "a refused settings file names the file");
    for (const std::string& key : engine::Settings::Keys()) {
        (void)engine::Settings::GetInt(key, 1);
        (void)engine::Settings::GetFloat(key, 1);
        (void)engine::Settings::GetBool(key, true);
    }
    return 0;
}
