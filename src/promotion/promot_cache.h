#pragma once
// The disk cache of promotion pictures and videos: one folder per run, "cachePromot/" inside the game's
// own cache folder (the device's cache folder + "/"), files named by their resources' cache names. Only
// names of the cache pattern (decimal kind, "_", then [A-Za-z0-9._-], no "..", at most 128 characters) are
// written, looked up or trimmed, and every path stays inside the folder. Writes are atomic (a temporary file
// renamed into place), so a crash never leaves a partial file under a cache name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quillet {

class PromotCache {
public:
    static constexpr const char* filePathHead = "file:///";
    static constexpr const char* kFolderName = "cachePromot/";

    // The game's own cache folder with a trailing "/"; empty while no cache folder could be chosen.
    static std::string SelfCacheDir();
    static void SetSelfCacheDir(std::string dir);
    // The chosen cache folder (chosen at the first read).
    static std::string CachesDir();
    static void SetCachesDir(std::string dir);

    // The full path of a cache file, or empty when the name is not a cache name.
    static std::string GetCacheFullPath(std::string_view fileName);
    static bool CheckCachesDirFileExit(std::string_view fileName);
    static std::string CheckCachesDirFileExit(std::string_view fileName, bool& exists);
    static std::string CheckCachesDirFileExitPath(std::string_view fileName);
    // The full path, or empty on failure; an existing file is kept unless overrideFile.
    static std::string SaveFileToCachesDir(std::string_view fileName, std::span<const std::uint8_t> bytes,
                                           bool overrideFile);
    // Deletes a cache file (a stale or damaged one); false when it could not be removed.
    static bool DeleteCacheFile(std::string_view fileName);
    static void ResetCacheToSelf();
    // Keeps the newest maxVideoCount short videos ("4_") and maxImageCount other cache files.
    static void ClaimCachesDirFiles(int maxVideoCount, int maxImageCount);
    static std::string CheckCacheDirAvaille(const std::vector<std::string>& folders);
    static void ClampFileCount(std::vector<std::filesystem::path> files, int maxCount);

    static bool IsCacheFileName(std::string_view name);

    // Where the game's own cache folder is (the device's cache folder unless replaced).
    static inline std::function<std::filesystem::path()> temporaryCachePath;
    // Forgets the chosen folder (a new run).
    static void ResetForTests();

private:
    static inline std::string selfCacheDir_;
    static inline std::string cachesDir_;
};

}  // namespace Quillet
