/*
 * Answers the game's questions about its device on a Linux desktop, drawing on settings,
 * environment variables and SDL. The mutable state sits in one State object reached through S().
 * Link and folder calls check their text, record it, and start a real opener only after
 * UseDesktopLinkOpener. Permission requests and started openers depend on Update being called each
 * frame: it delivers the answers in a later frame and collects openers that have ended.
 */
#include "platform/device/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/time.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so the opener
// inherits the game's environment, including its desktop session variables.
extern char** environ;

namespace platform::device {
namespace fs = std::filesystem;

namespace {

// One request can cover several permissions; the callback then runs once for each of them, in the
// order given.
struct PendingRequest {
    long askedFrame = 0;
    std::vector<std::string> permissions;
    std::function<void(const std::string&, PermissionAnswer)> onAnswer;
};

struct State {
    std::vector<std::string> openedLinks;
    bool desktopOpener = false;
    std::vector<PendingRequest> pending;
    // Remembered apart from the switch, so a switch set later can be brought into line with it.
    bool neverSleep = false;
    // May be null, as it is after ResetForTests; code that uses it checks first.
    std::shared_ptr<ScreenSleepSwitch> sleepSwitch = SdlScreenSleepSwitch();
    fs::path root;
    bool zoneLogged = false;
    std::vector<pid_t> openers;  // started openers not yet reaped
    std::string clipboard;       // without SDL video
};

State& S() {
    // Built on first use, so the functions here also work when called during another file's static
    // initialization.
    static State s;
    return s;
}

class SdlSwitch final : public ScreenSleepSwitch {
public:
    void SetScreenSaverEnabled(bool enabled) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;  // no window: nothing to keep awake
        if (enabled) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
    }
};

bool HasControl(std::string_view s) {
    // The unsigned type matters: as signed chars, the bytes of non-ASCII UTF-8 text would be
    // negative and count as control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Makes an unset variable and an empty one look the same to callers.
std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid), else home + fallback.
fs::path XdgFolder(const char* variable, const char* homeFallback) {
    // For XDG_DATA_HOME, an absolute "/data" is used as it is, while a relative "data" is passed
    // over in favour of .local/share under HOME. Without HOME, the fallback goes under the current
    // directory.
    const std::string x = EnvText(variable);
    if (!x.empty() && fs::path(x).is_absolute()) return fs::path(x);
    const std::string home = EnvText("HOME");
    if (!home.empty()) return fs::path(home) / homeFallback;
    return fs::current_path() / homeFallback;
}

std::string PermissionSetting(std::string_view permission) {
    const std::string key = "permissions." + std::string(permission);
    // A setting for the single permission wins over permissions.default, which itself falls back
    // to granted. Trimming and lowercasing let " Denied " match "denied".
    if (engine::Settings::Has(key)) return engine::text::ToLowerInvariant(engine::text::Trim(engine::Settings::GetString(key)));
    return engine::text::ToLowerInvariant(engine::text::Trim(engine::Settings::GetString("permissions.default", "granted")));
}

PermissionAnswer ConfiguredAnswer(std::string_view permission) {
    const std::string v = PermissionSetting(permission);
    // An empty value counts as granted, whereas a misspelt one falls through to the warning and
    // counts as denied.
    if (v == "granted" || v.empty()) return PermissionAnswer::Granted;
    if (v == "denied") return PermissionAnswer::Denied;
    if (v == "never") return PermissionAnswer::DeniedAndDontAskAgain;
    engine::LogWarningLimited("device.permissions",
                              "device: unknown permission answer \"" + v + "\" for " + std::string(permission) +
                                  " (granted, denied or never); treated as denied");
    return PermissionAnswer::Denied;
}

bool SpawnOpener(const std::string& url) {
    std::string program = "xdg-open";
    // The link is one argument and no shell is involved, so spaces, quotes and ampersands in it
    // reach the opener unchanged. The list must end with a null pointer.
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why rc and not errno goes to
    // strerror.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        engine::LogWarning("device: the link opener xdg-open could not be started: " + std::string(std::strerror(rc)));
        return false;
    }
    // The opener hands the link on and ends; Update reaps it without blocking a frame.
    S().openers.push_back(pid);
    return true;
}

}  // namespace

// ---- links ----

std::string ResolveLink(std::string_view url, std::string* why) {
    // An empty result is the sign of refusal; the reason is stored only if the caller passed a
    // place for it.
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::string();
    };
    if (url.empty()) return refuse("empty link");
    if (HasControl(url)) return refuse("control characters in the link");
    const std::string lower = engine::text::ToLowerInvariant(url);
    // The lowercase copy serves only the comparison. The link is returned as given, because its
    // path and query may be case-sensitive.
    if (lower.starts_with("https://") || lower.starts_with("http://")) return std::string(url);
    if (lower.starts_with("market://")) {
        // The desktop has no store app: the same page of the store's web site.
        std::string web = engine::Settings::GetString("device.storeWebAddress");
        if (web.empty()) return refuse("no store web address is set for market links (device.storeWebAddress)");
        const std::string webLower = engine::text::ToLowerInvariant(web);
        if (!webLower.starts_with("https://") || HasControl(web)) return refuse("the store web address is not https");
        if (!web.ends_with('/')) web += '/';
        // What follows the scheme is appended to the web address with one slash between them: a
        // market link ending in "details?id=x" becomes the address, a slash and "details?id=x".
        return web + std::string(url.substr(std::strlen("market://")));
    }
    return refuse("only http, https and market links are opened");
}

bool OpenLink(std::string_view url) {
    std::string why;
    const std::string link = ResolveLink(url, &why);
    if (link.empty()) {
        engine::LogWarning("device: link refused (" + why + "): " + std::string(url));
        return false;
    }
    // Recorded before the opener is considered, so the list shows accepted links even when no
    // program is started. In that case true means accepted; with the opener on, it means the
    // opener process was started, not that a page was shown.
    S().openedLinks.push_back(link);
    engine::Log("device: open link " + link);
    if (!S().desktopOpener) return true;
    return SpawnOpener(link);
}

bool OpenMailLink(std::string_view link) {
    const std::string lower = engine::text::ToLowerInvariant(link);
    // Seven is the length of "mailto:", so the bare scheme with nothing after it is refused.
    if (!lower.starts_with("mailto:") || link.size() <= 7 || HasControl(link)) {
        engine::LogWarning("device: mail link refused (only mailto: links without control characters): " +
                           std::string(link));
        return false;
    }
    S().openedLinks.emplace_back(link);
    engine::Log("device: open mail link " + std::string(link));
    if (!S().desktopOpener) return true;
    return SpawnOpener(std::string(link));
}

bool OpenFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::string text = folder.string();
    // With the error code overload, a failed lookup counts as not a folder instead of throwing.
    if (text.empty() || HasControl(text) || !std::filesystem::is_directory(folder, ec)) {
        engine::LogWarning("device: folder not opened (not a folder): " + text);
        return false;
    }
    // An absolute path so the opener never reads it as an option or a link.
    std::filesystem::path full = std::filesystem::absolute(folder, ec).lexically_normal();
    // A path such as "/home/a/" has an empty last part, and its parent is "/home/a". The root
    // folder is its own parent and stays as it is.
    if (!full.has_filename()) full = full.parent_path();  // no trailing separator
    const std::string path = full.string();
    S().openedLinks.push_back(path);
    engine::Log("device: open folder " + path);
    if (!S().desktopOpener) return true;
    return SpawnOpener(path);
}

// Returns the live list, not a copy: later opens add to it and ResetForTests empties it.
const std::vector<std::string>& OpenedLinks() { return S().openedLinks; }
void UseDesktopLinkOpener() { S().desktopOpener = true; }

// ---- packages ----

bool IsPackageInstalled(std::string_view packageId) {
    if (packageId.empty()) return false;
    std::string list = engine::Settings::GetString("device.installedPackages");
    // Commas, tabs and newlines become spaces, so one split handles every separator; the empty
    // parts left by a text like "a.b, c.d" are skipped below. The final match is on the whole id
    // and is case-sensitive.
    for (char& c : list)
        if (c == ',' || c == '\t' || c == '\n') c = ' ';
    std::set<std::string> ids;
    for (const std::string& part : engine::text::Split(list, ' '))
        if (!part.empty()) ids.insert(part);
    return ids.count(std::string(packageId)) != 0;
}

// ---- permissions ----

const char* PermissionAnswerName(PermissionAnswer answer) {
    switch (answer) {
        case PermissionAnswer::Granted: return "Granted";
        case PermissionAnswer::Denied: return "Denied";
        case PermissionAnswer::DeniedAndDontAskAgain: return "DeniedAndDontAskAgain";
    }
    return "Denied";
}

bool IsPermissionGranted(std::string_view permission) {
    // Reads the settings anew on each call; earlier requests and their answers leave no trace
    // here.
    return ConfiguredAnswer(permission) == PermissionAnswer::Granted;
}

void RequestPermissions(const std::vector<std::string>& permissions,
                        std::function<void(const std::string&, PermissionAnswer)> onAnswer) {
    // Only stores the request with the current frame, so the callback never runs inside this call,
    // and the caller can finish its own setup first.
    S().pending.push_back(PendingRequest{engine::Time::frameCount, permissions, std::move(onAnswer)});
}

bool IsExternalStorageManager() { return false; }

void Update(long frameIndex) {
    State& s = S();
    for (auto it = s.openers.begin(); it != s.openers.end();) {
        int status = 0;
        // WNOHANG makes this return 0 while the opener still runs. Its pid (ended) or -1 (nothing
        // to wait for) both remove the entry. Without this call, ended openers would remain as
        // zombie processes.
        const pid_t r = waitpid(*it, &status, WNOHANG);
        if (r == 0) ++it;
        else it = s.openers.erase(it);
    }
    std::vector<PendingRequest> due;
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        // A request made in frame 7 is answered in frame 8 at the earliest. Due requests leave the
        // pending list before their callbacks run, because a callback may call RequestPermissions
        // and add to that list.
        if (it->askedFrame < frameIndex) {
            due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingRequest& r : due) {
        for (const std::string& p : r.permissions) {
            if (!r.onAnswer) break;
            try {
                // The answer is looked up at delivery, so a setting changed since the request
                // counts. An exception is logged and the loop goes on to the next permission.
                r.onAnswer(p, ConfiguredAnswer(p));
            } catch (const std::exception& ex) {
                engine::LogError("device: a permission answer callback failed: " + std::string(ex.what()));
            }
        }
    }
}

// ---- device facts ----

int SdkVersion() { return engine::Settings::GetInt("device.sdkVersion", -1); }

std::string LocaleText() {
    // This is the POSIX order of precedence for the message language; an empty variable counts as
    // unset and the next one is tried.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string t = EnvText(v);
        if (!t.empty()) return t;
    }
    return {};
}

std::string LanguageNameForLocale(std::string_view locale) {
    // "zh_CN.UTF-8@variant" -> language "zh", territory "CN".
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    const size_t underscore = base.find('_');
    const std::string language = engine::text::ToLowerInvariant(base.substr(0, underscore));
    const std::string territory =
        underscore == std::string_view::npos ? std::string() : std::string(base.substr(underscore + 1));
    // English is accepted with any territory, so "en_GB.UTF-8" gives English. Chinese needs one of
    // the two territories, in capitals: "zh_HK" and plain "zh" give Unknown, as does "C".
    if (language == "en") return "English";
    if (language == "zh" && territory == "CN") return "ChineseSimplified";
    if (language == "zh" && territory == "TW") return "ChineseTraditional";
    return "Unknown";
}

std::string LanguageName() { return LanguageNameForLocale(LocaleText()); }

std::string LocationZoneName() {
    // The flag keeps a repeated query from filling the log with the same line.
    if (!S().zoneLogged) {
        S().zoneLogged = true;
        engine::Log("GetCountryZone. UnSupport platform:(Linux), return empty");
    }
    return {};
}

// ---- screen sleep ----

std::shared_ptr<ScreenSleepSwitch> SdlScreenSleepSwitch() { return std::make_shared<SdlSwitch>(); }

void SetScreenSleepSwitch(std::shared_ptr<ScreenSleepSwitch> sw) {
    S().sleepSwitch = std::move(sw);
    // Applies the remembered wish at once, so the order of setting the switch and the wish does
    // not matter. The value is inverted because never sleeping means the screen saver is off.
    if (S().sleepSwitch) S().sleepSwitch->SetScreenSaverEnabled(!S().neverSleep);
}

void SetScreenNeverSleep(bool neverSleep) {
    S().neverSleep = neverSleep;
    if (S().sleepSwitch) S().sleepSwitch->SetScreenSaverEnabled(!neverSleep);
}

bool IsScreenNeverSleep() { return S().neverSleep; }
const char* ScreenSleepText() { return S().neverSleep ? "NeverSleep" : "SystemSetting"; }

// ---- clipboard ----

void SetClipboardText(std::string_view text) {
    // The kept copy is also the null-terminated text SDL needs, which a string_view does not
    // promise.
    S().clipboard = std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(S().clipboard.c_str()) != 0)
        engine::LogWarning(std::string("device: the clipboard could not be set: ") + SDL_GetError());
}

std::string GetClipboardText() {
    // Without SDL video the text last set here is returned; with it the desktop clipboard is read,
    // which another program may have changed.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return S().clipboard;
    char* t = SDL_GetClipboardText();
    std::string out = t ? std::string(t) : std::string();
    // SDL allocated this text, so it must be released with SDL_free, after it has been copied.
    SDL_free(t);
    return out;
}

// ---- folders ----

void SetFolderRoot(const fs::path& root) { S().root = root; }

fs::path DataDir() {
    // A set root replaces the XDG lookup for all three folders, with the cache and pictures placed
    // beneath it. These functions only work out paths; they create no folder.
    if (!S().root.empty()) return S().root;
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "parksim";
}

fs::path CacheDir() {
    if (!S().root.empty()) return S().root / "cache";
    return XdgFolder("XDG_CACHE_HOME", ".cache") / "parksim";
}

fs::path PicturesDir() {
    if (!S().root.empty()) return S().root / "Pictures";
    // This is the user's own picture folder, so no program subfolder is added, unlike for data and
    // cache.
    return XdgFolder("XDG_PICTURES_DIR", "Pictures");
}

void ResetForTests() {
    State& s = S();
    s.openedLinks.clear();
    s.desktopOpener = false;
    s.pending.clear();
    s.neverSleep = false;
    // With no switch, SetScreenNeverSleep only remembers the wish and leaves the real screen saver
    // alone until a test sets a switch.
    s.sleepSwitch = nullptr;
    s.root.clear();
    s.zoneLogged = false;
    s.clipboard.clear();
}

}  // namespace platform::device
