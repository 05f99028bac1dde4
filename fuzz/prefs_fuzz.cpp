// A prefs file from disk (damaged, foreign or edited): it opens or is moved aside, and the store then works.
#include <cstdint>

#include "engine/data/prefs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::Prefs;
    fuzz::QuietLog quiet;
    const std::filesystem::path dir = fuzz::ScratchDir() / "prefs";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    fuzz::WriteFile(dir / "prefs.sqlite3", fuzz::AsText(data, size));
    Prefs::Open(dir / "prefs.sqlite3");
    for (const char* key : {"Money", "Level", "Sound", "", "key with blanks"}) {
        (void)Prefs::GetInt(key, 1);
        (void)Prefs::GetFloat(key, 1);
        (void)Prefs::GetString(key, "x");
        (void)Prefs::HasKey(key);
    }
    Prefs::SetInt("Money", 42);
    fuzz::Require(Prefs::GetInt("Money") == 42, "a set value reads back");
    Prefs::SetString("Name", fuzz::AsText(data, size < 64 ? size : 64));
    Prefs::DeleteKey("Level");
    Prefs::Close();
    return 0;
}
