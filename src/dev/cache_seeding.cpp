/*
 * Copies a list of content files into the promotion cache as a small state machine, and prints
 * paths and progress into an on-screen log. TryToCacheItem takes a snapshot of the list and sets
 * the phase; Update then calls Step once per frame, which alternates between Next and Reading for
 * each accepted name and finishes through End. Only the file read runs in the background. Logging,
 * phase changes and the write to the cache happen in Step, so the worker shares no member with the
 * component.
 */
#include "dev/cache_seeding.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dev/scene_loading.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/ui/text.h"
#include "platform/device/device.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_video_player.h"
#include "services/message_box.h"

namespace devkit {

namespace fs = std::filesystem;

namespace {

std::string Seconds() { return engine::text::FormatFloat(static_cast<float>(engine::Time::realtimeSinceStartup)); }

// Removes all trailing separators so that a "/" can be added when joining: "/data//" becomes
// "/data". The size test keeps a lone "/" as the root.
std::string NoSlash(std::string s) {
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
    return s;
}

}  // namespace

ENGINE_COMPONENT(LogApplicationPath, engine::Component)

void LogApplicationPath::Describe(engine::TypeBuilder<LogApplicationPath>& t) {
    t.Field("timeFormat", &LogApplicationPath::timeFormat);
    t.Field("timeText", &LogApplicationPath::timeText);
    t.Field("infoText", &LogApplicationPath::infoText);
    t.Field("ItemPaths", &LogApplicationPath::ItemPaths);
    t.Method("LogApplicationPathInfo", &LogApplicationPath::LogApplicationPathInfo);
    t.Method("OpenCacheFolder", &LogApplicationPath::OpenCacheFolder);
    t.Method("TryToCacheItem", &LogApplicationPath::TryToCacheItem);
    t.Method("Reload", &LogApplicationPath::Reload);
    t.Method("Quit", &LogApplicationPath::Quit);
}

// The clock label is refreshed even when no copy is running.
void LogApplicationPath::Update() {
    if (auto* t = timeText.Get()) t->SetText(engine::text::Substitute(timeFormat, {Seconds()}));
    if (phase_ != Phase::Idle) Step();
}

// Rewrites the whole log text with one more line at its end. Without a text area the line goes to
// the engine's error log, so it is not lost.
void LogApplicationPath::AsppendInfo(std::string text) {
    text += " ->Time  " + Seconds();
    if (auto* t = infoText.Get()) t->SetText(t->text() + "\n" + text);
    else engine::LogError(text, this);
}

void LogApplicationPath::LogApplicationPathInfo() {
    if (auto* t = infoText.Get()) t->SetText("");
    AsppendInfo("CachesDir:             \n  " + Quillet::PromotCache::CachesDir() + "\ndataPath:           \n  " +
                engine::Resources::Root().string() + "\ntemporaryCachePath: \n  " +
                Quillet::PromotVideoPlayer::TemporaryCachePath() + "\npersistentDataPath: \n  " +
                platform::device::DataDir().string() + "\nstreamingAssetsPath:\n  " +
                Quillet::PromotVideoPlayer::StreamingAssetsPath());
}

void LogApplicationPath::OpenCacheFolder() { platform::device::OpenFolder(Quillet::PromotCache::CachesDir()); }

void LogApplicationPath::TryToCacheItem() {
    // A second start would reset names_ and next_ while a background read may still be open for
    // the old index.
    if (phase_ != Phase::Idle) {
        AsppendInfo("WriteItemToCache: a copy is already running");
        return;
    }
    // Works on a copy, so changes to ItemPaths during the run cannot shift next_ or its bounds. An
    // empty list still logs its start and end lines, with a count of 0.
    names_ = ItemPaths;
    next_ = 0;
    phase_ = Phase::Start;
}

std::string LogApplicationPath::SaveFileToCachesDir(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return Quillet::PromotCache::SaveFileToCachesDir(name, bytes, false);
}

// The tests run from the simplest up, and the first reason found is returned. The blank test has
// to come first, because name[0] is read right after it.
std::string LogApplicationPath::CheckItemName(const std::string& name) {
    if (engine::text::Trim(name).empty()) return "an empty name";
    const fs::path p(name);
    // has_root_name catches a Windows name such as "C:a.png", which has a drive but is not
    // absolute. The explicit character tests refuse a leading backslash also where it is no path
    // separator.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || name[0] == '/' || name[0] == '\\')
        return "an absolute path";
    // Compares whole path parts, so "a/../b" is refused while "a..b/c" passes.
    for (const auto& part : p)
        if (part == "..") return "a \"..\" part leaves the content folder";
    // Where a backslash is an ordinary character, "..\x" is one single part and passes the loop
    // above, so it is refused here.
    if (name.find('\\') != std::string::npos) return "a backslash in the name";
    return {};
}

// One step per frame: the start line, then per name its lines and the read (waited for frame by frame), then the
// end line; the routine ends one frame after it.
void LogApplicationPath::Step() {
    const std::string count = engine::text::FormatInt(static_cast<long long>(names_.size()));
    switch (phase_) {
        case Phase::Idle: return;
        case Phase::Start:
            AsppendInfo("Start ToCache Item Count:" + count);
            phase_ = Phase::Next;
            return;
        case Phase::Next: {
            if (next_ >= names_.size()) {
                AsppendInfo("End ToCache Item Count:" + count);
                phase_ = Phase::End;
                return;
            }
            const std::string& name = names_[next_];
            AsppendInfo("WriteItemToCache:  " + name);
            // A refused name uses up its frame and the phase stays Next, so the following frame
            // goes on with the next entry. The index in the message counts from 0.
            if (const std::string why = CheckItemName(name); !why.empty()) {
                AsppendInfo("WriteItemToCache Error: \"" + name + "\" (item " + engine::text::FormatInt(static_cast<long long>(next_)) +
                            " of ItemPaths) is refused: " + why);
                ++next_;
                return;
            }
            location_ = NoSlash(Quillet::PromotVideoPlayer::StreamingAssetsPath()) + "/" + name;
            AsppendInfo("WriteItemToCache:  " + location_);
            // The path is captured by copy and failures are returned in the result, so the worker
            // touches neither the component nor its log text.
            read_ = engine::Background<ReadResult>::Run([path = location_] {
                ReadResult r;
                std::error_code ec;
                // The error_code overload reports trouble as false instead of throwing; a folder
                // gives false as well.
                if (!fs::is_regular_file(path, ec)) {
                    r.error = "no such file: " + path;
                    return r;
                }
                std::ifstream in(path, std::ios::binary);
                r.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                // Reaching the end of the file does not set bad(), so this marks a real read
                // fault.
                if (in.bad()) r.error = "read failed: " + path;
                return r;
            });
            phase_ = Phase::Reading;
            return;
        }
        case Phase::Reading: {
            if (!read_.done()) return;
            const std::string name = names_[next_];
            // Index and phase move on before the result is looked at, so each return below
            // continues with the next file and one failure cannot stall the run.
            ++next_;
            phase_ = Phase::Next;
            ReadResult r;
            try {
                // value() may throw what went wrong in the worker; it is turned into the same
                // error text as a failed read. Moving avoids a second copy of the file's bytes.
                r = std::move(read_.value());
            } catch (const std::exception& e) {
                r.error = e.what();
            }
            if (!r.error.empty()) {
                AsppendInfo("WriteItemToCache Read Error:  " + r.error);
                return;
            }
            const std::string cache = Quillet::PromotCache::CachesDir();
            const std::string shipped = NoSlash(Quillet::PromotVideoPlayer::StreamingAssetsPath());
            // Skips the write when the cache lies inside the content folder, as
            // "/app/content/cache" does in "/app/content". The empty test matters because an empty
            // string is found in any path.
            if (!shipped.empty() && cache.find(shipped) != std::string::npos) {
                AsppendInfo("Ignore Same streamingAssetsPath:" + cache);
                return;
            }
            try {
                // The cache is one flat folder: a file of a subfolder goes in under its own name.
                const std::string path = SaveFileToCachesDir(fs::path(name).filename().string(), r.bytes);
                if (path.empty())
                    AsppendInfo("Write ToCache File Error:" + name + " could not be written into " + cache +
                                " (not a cache file name, or the folder refused the write)");
                else
                    AsppendInfo("Write ToCache File :" + path);
            } catch (const std::exception& e) {
                AsppendInfo(std::string("Write ToCache File Error:") + e.what());
            }
            return;
        }
        case Phase::End:
            // Until this frame copying() still answers true and a new start is refused.
            phase_ = Phase::Idle;
            return;
    }
}

void LogApplicationPath::Reload() {
    if (engine::Scene* s = engine::Scenes::ActiveScene()) SceneLoading::LoadLevel(s->name());
}

void LogApplicationPath::Quit() { ExitGame::QuitGame(); }

}  // namespace devkit
