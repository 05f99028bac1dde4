// The promotion cache in a test world's own folders: the chosen folder and its fallback, saves that keep or
// replace files atomically, refused names, and the trim that touches only cache files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/data/temp_dir.h"
#include "engine/testing/world.h"
#include "platform/device/device.h"
#include "promotion/promot_cache.h"

using Quillet::PromotCache;
namespace fs = std::filesystem;

namespace {

// Checks PromotCache against real files on disk. Each test creates its World first, because the
// default folder comes from the device's cache folder, then saves, looks up or trims files and
// compares the folder and the log. The chosen folder is static state in PromotCache, so the order
// of choosing, overriding and resetting it matters within a test. Bytes and FilesIn turn short
// strings into file data and a folder into a list of names that can be compared whole.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Sorted because directory iteration has no fixed order. Subfolders are listed by name but not
// entered, and a missing folder throws.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PromotCacheTest, FolderIsCachePromotInsideTheGamesCacheFolder) {
    engine::testing::World world;
    const std::string self = platform::device::CacheDir().string() + "/";
    EXPECT_EQ(PromotCache::CachesDir(), self + "cachePromot/");
    EXPECT_EQ(PromotCache::SelfCacheDir(), self);
    EXPECT_TRUE(fs::is_directory(PromotCache::CachesDir()));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Info, "PromotCache.CachesDir:" + self + "cachePromot/"));
}

TEST(PromotCacheTest, UnusableFolderFallsBackToTheGamesCacheFolder) {
    engine::testing::World world;
    engine::testing::TempDir dir;
    // A plain file already has the folder's name, so the folder cannot be created.
    engine::testing::WriteFile(dir.path() / "cachePromot", "a file where the folder should be");
    PromotCache::temporaryCachePath = [&] { return dir.path(); };
    const std::string chosen = PromotCache::CachesDir();
    // The override captures `dir` by reference and must not outlive it. The folder chosen above
    // stays in use: the trim below still works on it.
    PromotCache::temporaryCachePath = nullptr;
    EXPECT_EQ(chosen, dir.path().string() + "/");
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "CreateDirectory Access Denied!"));
    // Unrelated files of the game's cache folder are never trimmed.
    engine::testing::WriteFile(dir.path() / "shader.bin", "x");
    engine::testing::WriteFile(dir.path() / "0_a.png", "x");
    engine::testing::WriteFile(dir.path() / "0_b.png", "x");
    PromotCache::ClaimCachesDirFiles(10, 1);
    EXPECT_TRUE(fs::exists(dir.path() / "shader.bin"));
    EXPECT_TRUE(fs::exists(dir.path() / "cachePromot"));
    // With one image allowed, one of the two goes. They are written back to back and may carry
    // equal times, so the test does not say which one stays.
    EXPECT_EQ(fs::exists(dir.path() / "0_a.png") + fs::exists(dir.path() / "0_b.png"), 1);
}

TEST(PromotCacheTest, SavesKeepOrReplaceAndRefuseForeignNames) {
    engine::testing::World world;
    const std::string path = PromotCache::SaveFileToCachesDir("4_v1.mp4", Bytes("first"), false);
    ASSERT_FALSE(path.empty());
    // Without the replace flag an existing file counts as success: the same path comes back and
    // the content stays "first".
    EXPECT_EQ(PromotCache::SaveFileToCachesDir("4_v1.mp4", Bytes("second"), false), path);
    EXPECT_EQ(engine::testing::ReadFile(path), "first");
    EXPECT_EQ(PromotCache::SaveFileToCachesDir("4_v1.mp4", Bytes("third"), true), path);
    EXPECT_EQ(engine::testing::ReadFile(path), "third");
    EXPECT_TRUE(PromotCache::CheckCachesDirFileExit("4_v1.mp4"));
    EXPECT_EQ(PromotCache::CheckCachesDirFileExitPath("4_v2.mp4"), "");
    EXPECT_EQ(FilesIn(PromotCache::CachesDir()), std::vector<std::string>{"4_v1.mp4"});  // no partial files

    // These names cover path steps, separators, a missing number prefix, a control character, an
    // empty name and a prefix with nothing after it.
    for (const char* bad : {"4_/../../x", "../x", "4_a/b.png", "x.png", "4_..", "", "4_a\nb", "4_"}) {
        EXPECT_EQ(PromotCache::SaveFileToCachesDir(bad, Bytes("x"), true), "") << bad;
        EXPECT_EQ(PromotCache::GetCacheFullPath(bad), "") << bad;
    }
    EXPECT_EQ(PromotCache::SaveFileToCachesDir(std::string(129, '1'), Bytes("x"), true), "");
    EXPECT_EQ(FilesIn(PromotCache::CachesDir()), std::vector<std::string>{"4_v1.mp4"});
    // The parent folder is listed too, so a name with ".." that climbed out of the cache would be
    // noticed.
    EXPECT_EQ(FilesIn(platform::device::CacheDir()), std::vector<std::string>{"cachePromot"});
}

TEST(PromotCacheTest, TrimKeepsTheNewestVideosAndImagesOfTheCacheOnly) {
    engine::testing::World world;
    const fs::path dir = PromotCache::CachesDir();
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 12; ++i) {
        const fs::path f = dir / ("4_v" + std::to_string(i) + ".mp4");
        engine::testing::WriteFile(f, "v");
        // Times are set by hand because files written this quickly could share one. v0 is 100
        // hours old and v11 is 89, so a limit of 10 removes v0 and v1.
        fs::last_write_time(f, now - std::chrono::hours(100 - i));  // v0 is the oldest
    }
    for (int i = 0; i < 5; ++i) engine::testing::WriteFile(dir / ("1_i" + std::to_string(i) + ".png"), "i");
    engine::testing::WriteFile(dir / ".part-4_v99.mp4-abc123", "partial");
    engine::testing::WriteFile(dir / "notes.txt", "other");
    PromotCache::ClaimCachesDirFiles(10, 200);
    EXPECT_FALSE(fs::exists(dir / "4_v0.mp4"));
    EXPECT_FALSE(fs::exists(dir / "4_v1.mp4"));
    EXPECT_TRUE(fs::exists(dir / "4_v2.mp4"));
    // Ten videos, five images under their limit of 200, and the two files that are neither: the
    // partial file and notes.txt.
    EXPECT_EQ(FilesIn(dir).size(), 10u + 5u + 2u);
    EXPECT_TRUE(world.log().Contains("Video Count:12 maxVideoCount:10"));
    EXPECT_TRUE(world.log().Contains("Delete Cache File4_v0.mp4 -> "));
    PromotCache::ClaimCachesDirFiles(10, 0);  // 0 keeps every image
    EXPECT_EQ(FilesIn(dir).size(), 17u);
}

TEST(PromotCacheTest, AfterResetToSelfTheSharedFolderIsNoLongerUsed) {
    engine::testing::World world;
    ASSERT_FALSE(PromotCache::SaveFileToCachesDir("0_x.png", Bytes("x"), false).empty());
    PromotCache::SetCachesDir(PromotCache::SelfCacheDir() + "elsewhere/");
    // The new folder is created here so that the lookup fails because the file is absent, not
    // because the folder is.
    fs::create_directories(PromotCache::CachesDir());
    EXPECT_FALSE(PromotCache::CheckCachesDirFileExit("0_x.png"));
    PromotCache::ResetCacheToSelf();
    EXPECT_EQ(PromotCache::CachesDir(), PromotCache::SelfCacheDir() + "cachePromot/");
    // The file saved at the start is found again: the reset changes which folder is used and
    // leaves its files in place.
    EXPECT_TRUE(PromotCache::CheckCachesDirFileExit("0_x.png"));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Warning, "permission error . try change CachesDir"));
}

}  // namespace
