#pragma once
// What a phone would answer about itself, for a desktop build. All functions are main-thread only.
//
//   Links      OpenLink("https://...") opens a page with the desktop opener: an argument vector
//              {"xdg-open", url}, never a shell. Only http, https and market links pass (no control characters);
//              a market link ("market://details?id=X", "market://search?q=Y") opens as the store's web page
//              (setting "device.storeWebAddress", e.g. "https://store.example/store/apps/"; unset: refused).
//              Every request is logged and kept in OpenedLinks(); the opener runs only after
//              UseDesktopLinkOpener() (the windowed game), so test worlds and offscreen runs only record.
//   Packages   IsPackageInstalled(id): the id is in the setting "device.installedPackages" (blank- or
//              comma-separated ids). A set look-up, never a command.
//   Permissions IsPermissionGranted / RequestPermissions: answers come from the settings
//              "permissions.<name>", else "permissions.default": "granted", "denied" or "never" (denied, do not
//              ask again); absent: granted. Requests are answered in a later frame (the engine pumps them).
//   Versions   SdkVersion(): the device's platform level, -1 on the desktop (setting "device.sdkVersion" overrides).
//   Locale     LanguageName(): from LC_ALL, LC_MESSAGES, LANG (first non-empty) by a fixed table: "en" English,
//              "zh_CN" ChineseSimplified, "zh_TW" ChineseTraditional, anything else Unknown.
//              LocationZoneName(): "" on the desktop (logged once per run).
//   Screen     SetScreenNeverSleep(true) keeps the screen awake (SDL's screensaver switch while a window exists);
//              SetScreenNeverSleep(false) gives the decision back to the system.
//   Clipboard  SetClipboardText / GetClipboardText: SDL's clipboard while SDL video runs, else a text kept here.
//   Folders    DataDir(), CacheDir(), PicturesDir(): $XDG_DATA_HOME/parksim, $XDG_CACHE_HOME/parksim and
//              $XDG_PICTURES_DIR (else ~/.local/share/parksim, ~/.cache/parksim, ~/Pictures); after
//              SetFolderRoot(dir) (the game's --data-dir, every test world) dir, dir/cache and dir/Pictures.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::device {

// ---- links ----

// The desktop form of a link, or "" when it may not be opened (scheme outside http/https/market, control
// characters, a market link without a store web address). `why` receives the refusal reason.
std::string ResolveLink(std::string_view url, std::string* why = nullptr);
// Opens a link (see above). False (with a warning) when refused or when the opener could not be started.
bool OpenLink(std::string_view url);
// Opens a "mailto:" link (nothing else, no control characters) the same way; recorded in OpenedLinks().
bool OpenMailLink(std::string_view link);
// Opens an existing folder in the desktop's file manager the same way (its absolute path, recorded in
// OpenedLinks()); false with a warning when it is not a folder.
bool OpenFolder(const std::filesystem::path& folder);
// The resolved links asked of OpenLink, OpenMailLink and OpenFolder since the last reset, in order (refused ones are not listed).
const std::vector<std::string>& OpenedLinks();
// From now on OpenLink starts the desktop opener (posix_spawnp, argument vector, no shell).
void UseDesktopLinkOpener();

// ---- installed packages ----

bool IsPackageInstalled(std::string_view packageId);

// ---- permissions ----

enum class PermissionAnswer { Granted, Denied, DeniedAndDontAskAgain };
const char* PermissionAnswerName(PermissionAnswer answer);

// The system's grant test: the configured answer is Granted.
bool IsPermissionGranted(std::string_view permission);
// Asks for the permissions at once; onAnswer runs once per permission, in order, in a later frame.
void RequestPermissions(const std::vector<std::string>& permissions,
                        std::function<void(const std::string& permission, PermissionAnswer answer)> onAnswer);
// True while an all-files-access style permission would be granted (the desktop has no such switch: false).
bool IsExternalStorageManager();

// ---- device facts ----

int SdkVersion();
std::string LanguageName();
// The locale value the language is read from ("" when none is set), e.g. "zh_CN.UTF-8".
std::string LocaleText();
// The language by the fixed table for a locale text ("en_GB.UTF-8" -> "English").
std::string LanguageNameForLocale(std::string_view locale);
std::string LocationZoneName();

// ---- screen sleep ----

// Where the screen-sleep choice goes: SDL's screensaver switch in the game, a recorder in tests.
class ScreenSleepSwitch {
public:
    virtual ~ScreenSleepSwitch() = default;
    // false: the screen never sleeps; true: the system's sleep setting applies.
    virtual void SetScreenSaverEnabled(bool enabled) = 0;
};
// Installs the switch (nullptr: the choice is only remembered). The default is SDL's, which acts only while SDL
// video is initialised.
void SetScreenSleepSwitch(std::shared_ptr<ScreenSleepSwitch> sw);
std::shared_ptr<ScreenSleepSwitch> SdlScreenSleepSwitch();
void SetScreenNeverSleep(bool neverSleep);
bool IsScreenNeverSleep();
// The sleep setting as text for logs: "NeverSleep" or "SystemSetting".
const char* ScreenSleepText();

// ---- clipboard ----

void SetClipboardText(std::string_view text);
std::string GetClipboardText();

// ---- folders ----

void SetFolderRoot(const std::filesystem::path& root);  // empty: back to the XDG folders
std::filesystem::path DataDir();
std::filesystem::path CacheDir();
std::filesystem::path PicturesDir();

// ---- engine hooks ----

// Delivers the permission answers asked before this frame (the engine calls it once per frame).
void Update(long frameIndex);
// Forgets links, pending answers and the sleep choice; the recording opener and a remembering sleep switch.
void ResetForTests();

}  // namespace platform::device
