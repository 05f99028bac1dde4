/*
 * Chooses a folder for promotion media, maps cache names to paths in it, and saves, finds, deletes
 * and trims the files there. The folder is picked lazily: CachesDir sets both static folder
 * strings at its first successful read, and the other methods reach it through that call. Each
 * lookup, save and delete goes through GetCacheFullPath, which gives an empty path for a refused
 * name or when there is no folder, and callers treat that as failure. The static strings have no
 * lock, so calls from several threads need ordering by the caller.
 */
#include "promotion/promot_cache.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "platform/device/device.h"
#include "promotion/promot_debug.h"

namespace Quillet {

namespace fs = std::filesystem;

namespace {

// Folder names are joined by plain concatenation, so the slash is needed: "/data/cache" becomes
// "/data/cache/". An empty path stays empty rather than turning into the root folder.
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Gives the last access time in UTC, for the deletion log only; trimming goes by write time.
std::string AccessTimeText(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return "unknown";
    std::tm tm {};
    gmtime_r(&st.st_atime, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Writes bytes to a temporary file in the folder, flushes it and renames it over the target.
bool WriteAtomically(const fs::path& target, std::span<const std::uint8_t> bytes, std::string& error) {
    // The temporary file sits in the target's own folder because a rename is atomic only within
    // one file system. Its name starts with ".part-", which IsCacheFileName refuses, so a leftover
    // is never taken for a cache file.
    std::string tmpl = (target.parent_path() / (".part-" + target.filename().string() + "-XXXXXX")).string();
    // mkstemp replaces the X characters in tmpl with a unique ending, so tmpl holds the real name
    // for the later rename or unlink.
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from done; a call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the cache name does not appear ahead of its
    // contents after a power loss.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool PromotCache::IsCacheFileName(std::string_view name) {
    // Checked before name[0] is read below, which needs a name that is not empty.
    if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos) return false;
    size_t i = 0;
    if (name[0] == '-') ++i;
    const size_t digits = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    // At least one digit, then "_", then at least one more character: "4_a.mp4" and "-1_b" pass,
    // while "_a", "4a" and "4_" fail. The loop below leaves out "/", so a name cannot carry a
    // folder part.
    if (i == digits || i >= name.size() || name[i] != '_' || i + 1 >= name.size()) return false;
    for (size_t k = i + 1; k < name.size(); ++k) {
        const char c = name[k];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string PromotCache::SelfCacheDir() {
    // The test is on cachesDir_ because CachesDir fills both strings; choosing the cache folder is
    // what sets this one.
    if (cachesDir_.empty()) (void)CachesDir();
    return selfCacheDir_;
}

void PromotCache::SetSelfCacheDir(std::string dir) {
    // Chosen once on every start: info lines, so normal play logs no warning.
    PromotDebug::PrintMessage("PromotCache.SelfCacheDir. change from(" + selfCacheDir_ + ") \n to (" + dir + ")");
    selfCacheDir_ = std::move(dir);
}

std::string PromotCache::CachesDir() {
    if (!cachesDir_.empty()) return cachesDir_;
    const fs::path base = temporaryCachePath ? temporaryCachePath() : platform::device::CacheDir();
    // Nothing is stored here, so a later call tries again.
    if (base.empty()) return {};
    SetSelfCacheDir(WithSlash(base.string()));
    const std::string preferred = selfCacheDir_ + kFolderName;
    // The "cachePromot/" folder is listed twice, so it gets a second try before the game's own
    // cache folder is used directly. In that last case, cache files lie among other files.
    const std::string folder = CheckCacheDirAvaille({preferred, selfCacheDir_ + kFolderName, selfCacheDir_});
    cachesDir_ = folder;
    PromotDebug::PrintMessage("PromotCache.CachesDir:" + folder);
    return cachesDir_;
}

void PromotCache::SetCachesDir(std::string dir) {
    PromotDebug::LogError("PromotCache.CachesDir, change from(" + cachesDir_ + ") \n to (" + dir + ")");
    // The new folder is taken as given, without being created or checked; ResetCacheToSelf runs
    // CheckCacheDirAvaille first.
    cachesDir_ = std::move(dir);
}

std::string PromotCache::CheckCacheDirAvaille(const std::vector<std::string>& folders) {
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string& folder = folders[i];
        PromotDebug::Log("PromotCache. folders[" + std::to_string(i) + "/" + std::to_string(folders.size()) +
                         "]:" + folder);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec || !fs::is_directory(folder)) {
                PromotDebug::LogError("PromotCache --> Common CacheFolder:(" + folder +
                                      "). CreateDirectory Access Denied! --> " +
                                      (ec ? ec.message() : std::string("not a folder")));
                continue;
            }
        }
        // Opening the folder for listing is the access test; no trial write is made, so a folder
        // accepted here can still refuse a save.
        fs::directory_iterator it(folder, ec);
        if (ec) {
            PromotDebug::LogError("PromotCache --> Common CacheFolder:(" + folder + "). GetFiles Access Denied! --> " +
                                  ec.message());
            continue;
        }
        return folder;
    }
    // When every candidate fails, the last one is returned anyway, so a result that is not empty
    // does not prove the folder usable.
    return folders.empty() ? std::string() : folders.back();
}

void PromotCache::ResetCacheToSelf() {
    PromotDebug::LogWarning("PromotCache.  permission error . try change CachesDir to SelfCacheDir");
    const std::string self = SelfCacheDir();
    SetCachesDir(CheckCacheDirAvaille({self + kFolderName, self}));
}

std::string PromotCache::GetCacheFullPath(std::string_view fileName) {
    if (!IsCacheFileName(fileName)) return {};
    const std::string dir = CachesDir();
    if (dir.empty()) return {};
    fs::path folder = fs::path(dir).lexically_normal();
    // A normalized path keeps its final slash, which makes filename() empty. Taking the parent
    // turns "/c/cachePromot/" into "/c/cachePromot", the form that parent_path() yields in the
    // comparison below.
    if (folder.filename().empty()) folder = folder.parent_path();
    const fs::path full = (folder / fs::path(std::string(fileName))).lexically_normal();
    if (full.parent_path() != folder) return {};  // never outside the folder
    return full.string();
}

std::string PromotCache::CheckCachesDirFileExit(std::string_view fileName, bool& exists) {
    exists = false;
    const std::string path = GetCacheFullPath(fileName);
    if (path.empty()) return {};
    std::error_code ec;
    exists = fs::is_regular_file(path, ec);
    // A missing file is an ordinary cache miss and is not logged; other errors are logged and also
    // reported as absent.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        PromotDebug::LogError("CheckCachesDirFileExit Error:" + ec.message());
        exists = false;
    }
    return exists ? path : std::string();
}

bool PromotCache::CheckCachesDirFileExit(std::string_view fileName) {
    bool exists = false;
    CheckCachesDirFileExit(fileName, exists);
    return exists;
}

std::string PromotCache::CheckCachesDirFileExitPath(std::string_view fileName) {
    bool exists = false;
    return CheckCachesDirFileExit(fileName, exists);
}

std::string PromotCache::SaveFileToCachesDir(std::string_view fileName, std::span<const std::uint8_t> bytes,
                                             bool overrideFile) {
    const std::string path = GetCacheFullPath(fileName);
    if (path.empty()) {
        PromotDebug::LogError("SaveFileToCachesDir " + PromotDebug::Cut(fileName) +
                              " ExceptionType RefusedName --> Error:not a cache file name");
        return {};
    }
    std::error_code ec;
    // Without overrideFile an existing file counts as success, and the given bytes are neither
    // written nor compared with it.
    if (!overrideFile && fs::exists(path, ec)) return path;
    std::string error;
    if (!WriteAtomically(path, bytes, error)) {
        PromotDebug::LogError("SaveFileToCachesDir WriteAllBytes :" + path + "-> bytes:" +
                              std::to_string(bytes.size()) + " ExceptionType IOException --> Error:" + error);
        return {};
    }
    return path;
}

bool PromotCache::DeleteCacheFile(std::string_view fileName) {
    const std::string path = GetCacheFullPath(fileName);
    if (path.empty()) return false;
    std::error_code ec;
    fs::remove(path, ec);
    // Removing a file that is already gone sets no error, so it returns true.
    return !ec;
}

void PromotCache::ClampFileCount(std::vector<fs::path> files, int maxCount) {
    // A limit of 0 or less means no trimming, not an empty cache.
    if (maxCount <= 0 || files.size() <= static_cast<size_t>(maxCount)) return;
    std::vector<std::pair<fs::file_time_type, fs::path>> dated;
    for (auto& f : files) {
        std::error_code ec;
        // Times are read once before sorting, so the order cannot change during the sort. If a
        // time can't be read, the call returns the lowest value, which puts that file among the
        // first to be deleted.
        dated.emplace_back(fs::last_write_time(f, ec), f);
    }
    // Newest first, so victims come off the back: with five files and a limit of three, the two
    // oldest go.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    while (dated.size() > static_cast<size_t>(maxCount)) {
        const fs::path victim = dated.back().second;
        // The entry is dropped before the removal is tried, so a file that cannot be deleted
        // doesn't keep the loop running.
        dated.pop_back();
        PromotDebug::PrintMessage("Delete Cache File" + victim.filename().string() + " -> " + AccessTimeText(victim));
        std::error_code ec;
        fs::remove(victim, ec);
        if (ec) PromotDebug::LogError("Delete Cache File failed:" + victim.string() + " --> " + ec.message());
    }
}

void PromotCache::ClaimCachesDirFiles(int maxVideoCount, int maxImageCount) {
    const std::string dir = CachesDir();
    if (dir.empty()) return;
    // Paths are collected first and deleted after the listing ends, so the folder does not change
    // under the iterator. "4_a.mp4" goes to videos; "14_a.png" goes to images, since the prefix
    // must match from the first character.
    std::vector<fs::path> videos, images;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so trouble with one entry skips just that entry and does not end
        // the loop, which stops on ec.
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        const std::string name = it->path().filename().string();
        if (!IsCacheFileName(name)) continue;  // files of other kinds in the folder are never touched
        (name.rfind("4_", 0) == 0 ? videos : images).push_back(it->path());
    }
    // A listing that broke off is logged, and the files found up to then are still trimmed.
    if (ec) PromotDebug::LogError("ClaimCachesDirFiles GetFiles:" + dir + " --> " + ec.message());
    PromotDebug::PrintMessage("Video Count:" + std::to_string(videos.size()) +
                              " maxVideoCount:" + std::to_string(maxVideoCount));
    ClampFileCount(std::move(videos), maxVideoCount);
    PromotDebug::PrintMessage("Image Count:" + std::to_string(images.size()) +
                              " maxImageCount:" + std::to_string(maxImageCount));
    ClampFileCount(std::move(images), maxImageCount);
}

void PromotCache::ResetForTests() {
    // Both strings are cleared together, because SelfCacheDir relies on cachesDir_ to tell whether
    // a choice was made. A replaced temporaryCachePath stays in force.
    selfCacheDir_.clear();
    cachesDir_.clear();
}

namespace {
// A test world has a cache folder of its own, so it starts and ends with no folder chosen.
void ResetInTestWorld(engine::Engine& engine) {
    // Outside a test world this does nothing, so the chosen folder is kept.
    if (engine.isTestWorld()) PromotCache::ResetForTests();
}
const engine::EngineModuleRegistrar kPromotCacheModule({"promotion_cache", 60, ResetInTestWorld, ResetInTestWorld});
}  // namespace

}  // namespace Quillet
