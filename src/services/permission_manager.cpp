/*
 * Works out which permissions still need a question, sends them to the system together and reports
 * completion through a callback. CheckPermission stores the callback and starts a routine that
 * narrows m_waitCheckPermissions down to what must be asked. The answers come back through the
 * handlers, each striking its permission off that list, and an empty list triggers the callback.
 * The list and the callback are single members shared by all these steps, so they serve one check
 * at a time: a new call replaces the stored callback.
 */
#include "services/permission_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/data/prefs.h"
#include "platform/device/device.h"

ENGINE_COMPONENT(PermissionManager, engine::Component)

void PermissionManager::Describe(engine::TypeBuilder<PermissionManager>& t) {
    t.Field("ReadStotrage_Less33", &PermissionManager::ReadStotrage_Less33);
    t.Field("ReadStotrageMedias_EqualOrBig33", &PermissionManager::ReadStotrageMedias_EqualOrBig33);
}

namespace {
std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "\n" : "") + list[i];
    return out;
}
bool Holds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
std::string Int(long long v) { return engine::text::FormatInt(v); }
}  // namespace

PermissionManager* PermissionManager::Get() { return s_instance.Get(); }

// The most recently awakened component becomes the one Get returns; before that Get gives null.
void PermissionManager::Awake() { s_instance = this; }

void PermissionManager::CheckPermission(const std::vector<std::string>& requirePermissions, LabelledAction callback) {
    // Stored before the routine starts, because even an empty request ends by running this action.
    m_finishAction = std::move(callback);
    engine::Log("PermissionManager.CheckPermission. requirePermissions:\n" +
                    (requirePermissions.empty() ? std::string("Null") : Join(requirePermissions)) +
                    "\n\n, finishCallback:(" + m_finishAction.Name() + ")",
                this);
    StartRoutine(StartCheckPermission(requirePermissions));
}

// The list is taken by value: the routine outlives the call that started it, so a reference to the
// caller's vector could dangle after the first wait.
engine::Routine PermissionManager::StartCheckPermission(std::vector<std::string> requirePermissions) {
    engine::Log("PermissionManager.StartCheckPermission. wait for first paint", this);
    co_await engine::EndOfFrame{};
    m_waitCheckPermissions.clear();
    m_curAndroidSDKVersion = GetAndroidSdkVersion();
    if (!requirePermissions.empty()) {
        m_waitCheckPermissions.insert(m_waitCheckPermissions.end(), requirePermissions.begin(), requirePermissions.end());
        engine::Log("PermissionManager.StartCheckPermission. permissions:\n" + Join(m_waitCheckPermissions), this);
        // Swaps storage permissions for those that fit the platform. With the default lists on
        // level 34, a requested READ_EXTERNAL_STORAGE is removed and nothing replaces it, as the
        // list for level 33 and up is empty; entries configured there would take its place.
        CheckPermissionVerions(m_waitCheckPermissions, ReadStotrage_Less33, ReadStotrageMedias_EqualOrBig33,
                               m_curAndroidSDKVersion < 33);
        engine::Log("PermissionManager.StartCheckPermission. permissions for this version:\n" + Join(m_waitCheckPermissions),
                    this);
    }
    std::vector<std::string> remaining;
    const size_t n = m_waitCheckPermissions.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& p = m_waitCheckPermissions[i];
        const bool granted = HasUserAuthorizedPermission(p);
        const bool asked = CheckHasRequestPermission(p);
        engine::Log("PermissionManager.StartCheckPermission. m_waitCheckPermissions[" + Int(static_cast<long long>(i)) +
                        "/" + Int(static_cast<long long>(n)) + "]:(" + p + ").\n curHasPermission:(" +
                        engine::text::BoolText(granted) + "), hasRequestFlag:(" + engine::text::BoolText(asked) + ")",
                    this);
        // Asked before means skipped, whatever the answer was. The mark below is also set for
        // permissions already granted, so one that is revoked later is not asked about again. A
        // duplicate in the list meets the mark left by its first occurrence and drops out as well.
        if (asked) continue;
        SetHasRequestPermission(p, 1);  // marked before the question: every permission is put at most once
        if (!granted) remaining.push_back(p);
    }
    // Narrowed before the request goes out, since the answers are struck off this very list and
    // completion depends on it running empty.
    m_waitCheckPermissions = remaining;
    engine::Log("PermissionManager.StartCheckPermission. request permissions:\n" + Join(m_waitCheckPermissions), this);
    if (!m_waitCheckPermissions.empty()) {
        // The answers may arrive after this component is gone; the reference then yields null and
        // they are ignored.
        engine::Ref<PermissionManager> self(this);
        platform::device::RequestPermissions(
            m_waitCheckPermissions, [self](const std::string& p, platform::device::PermissionAnswer a) {
                PermissionManager* m = self.Get();
                if (!m) return;
                switch (a) {
                    case platform::device::PermissionAnswer::Granted: m->OnPermissionGranted(p); break;
                    case platform::device::PermissionAnswer::Denied: m->OnPermissionDenied(p); break;
                    case platform::device::PermissionAnswer::DeniedAndDontAskAgain:
                        m->OnPermissionDeniedAndDontAskAgain(p);
                        break;
                }
            });
    } else {
        // With nothing to ask no answer will ever come, so the check is completed here.
        FinishCheckPermission();
    }
    co_await engine::EndOfFrame{};
}

// Builds one key per permission by filling the placeholder, for example
// "HasRequestPermission_(android.permission.READ_EXTERNAL_STORAGE)". Reading and writing both go
// through here, so they cannot disagree about the key.
static std::string HasRequestKey(std::string_view permission) {
    return engine::text::Substitute(PermissionManager::PrefsKey_HasRequestPermission, {std::string(permission)});
}

bool PermissionManager::CheckHasRequestPermission(std::string_view permission) {
    // A missing entry reads as 0, meaning not asked yet; only the value 1 counts as asked.
    return engine::Prefs::GetInt(HasRequestKey(permission), 0) == 1;
}

void PermissionManager::SetHasRequestPermission(std::string_view permission, int value) {
    engine::Prefs::SetInt(HasRequestKey(permission), value);
}

bool PermissionManager::HasUserAuthorizedPermission(std::string_view permission) const {
    // All-files access is a special access on Android, granted on a settings page, so it has its
    // own query instead of the ordinary runtime check.
    if (permission == ManageExternalStoragePermission) return CheckIsManageExternalStoragePermissionGranted();
    return platform::device::IsPermissionGranted(permission);
}

bool PermissionManager::CheckIsManageExternalStoragePermissionGranted() const {
    // This kind of access exists from level 30 on; below that it is reported as not granted.
    if (GetAndroidSdkVersion() < 30) return false;
    return platform::device::IsExternalStorageManager();
}

int PermissionManager::GetAndroidSdkVersion() const {
    const int v = platform::device::SdkVersion();
    engine::Log("GetAndroidSdkVersion. Android Version: " + Int(v), this);
    return v;
}

void PermissionManager::OnPermissionGranted(const std::string& permission) {
    engine::Log("PermissionManager.OnPermissionGranted. permission:(" + permission + ")", this);
    OnPermissionCallbacks(permission);
}

void PermissionManager::OnPermissionDenied(const std::string& permission) {
    engine::Log("PermissionManager.OnPermissionDenied. permission:(" + permission + ")", this);
    // The answer is struck off first. If it was the last one, the completion callback has already
    // run by the time the settings step below is reached.
    OnPermissionCallbacks(permission);
    CheckShowManagerFileSettingsDialog(permission);
}

void PermissionManager::OnPermissionDeniedAndDontAskAgain(const std::string& permission) {
    engine::Log("PermissionManager.OnPermissionDeniedAndDontAskAgain. permission:(" + permission + ")", this);
    OnPermissionCallbacks(permission);
    CheckShowManagerFileSettingsDialog(permission);
}

// Strikes off one answered permission. With A and B waiting, the answer for B leaves A, and the
// answer for A empties the list and finishes the check. A repeated or unknown answer is ignored,
// so it cannot finish the check a second time.
void PermissionManager::OnPermissionCallbacks(const std::string& permission) {
    const auto it = std::find(m_waitCheckPermissions.begin(), m_waitCheckPermissions.end(), permission);
    if (it == m_waitCheckPermissions.end()) return;  // not waiting: changes nothing
    m_waitCheckPermissions.erase(it);
    if (m_waitCheckPermissions.empty()) FinishCheckPermission();
}

void PermissionManager::FinishCheckPermission() {
    engine::Log("PermissionManager.FinishCheckPermission. finishCallback:(" + m_finishAction.Name() + ")", this);
    // The action is moved out and the member cleared before it runs. It therefore runs once, and a
    // callback that starts another CheckPermission does not have its new action wiped afterwards.
    LabelledAction done = std::move(m_finishAction);
    m_finishAction = {};
    if (done) engine::Engine::SafeCall(this, "permission check completion", done.fn);
}

void PermissionManager::CheckShowManagerFileSettingsDialog(const std::string& permission) {
    engine::Log("PermissionManager.CheckShowManagerFileSettingsDialog. permission:(" + permission + ")", this);
    // Other refused permissions need no further step; only all-files access leads to a settings
    // page.
    if (permission == ManageExternalStoragePermission) ShowManagerFileSettingsDialog();
}

void PermissionManager::ShowManagerFileSettingsDialog() {
    engine::Log("PermissionManager.ShowManagerFileSettingsDialog.", this);
    if (GetAndroidSdkVersion() < 30) return;
    // The desktop has no settings page for it: the request is logged.
    engine::Log("PermissionManager: settings page android.settings.MANAGE_APP_ALL_FILES_ACCESS_PERMISSION for package:" +
                    engine::Settings::GetString("product.bundleId"),
                this);
}

void PermissionManager::CheckPermissionVerions(std::vector<std::string>& all, const std::vector<std::string>& oldPers,
                                               const std::vector<std::string>& newPers, bool oldFlag) {
    // Looks for entries of the wrong generation: the newer ones below level 33, the older ones
    // from 33 on. If there are none, the list is left exactly as it was.
    if (!CheckPerListContain(all, oldFlag ? newPers : oldPers)) return;
    // Both generations are removed before the right one is added, so they never end up mixed. The
    // replacements go to the end, which can change the order of the request.
    RemovePerList(all, oldPers);
    RemovePerList(all, newPers);
    AddPerListByCheckContain(all, oldFlag ? oldPers : newPers);
}

bool PermissionManager::CheckPerListContain(const std::vector<std::string>& all, const std::vector<std::string>& list) {
    // An empty list matches nothing, so with no newer permissions configured a check below level
    // 33 never rewrites the request.
    return std::any_of(list.begin(), list.end(), [&](const std::string& p) { return Holds(all, p); });
}

void PermissionManager::RemovePerList(std::vector<std::string>& all, const std::vector<std::string>& list) {
    std::erase_if(all, [&](const std::string& p) { return Holds(list, p); });
}

// Each entry is compared with the growing list, so a duplicate within the source list is added
// just once.
void PermissionManager::AddPerListByCheckContain(std::vector<std::string>& all, const std::vector<std::string>& list) {
    for (const std::string& p : list)
        if (!Holds(all, p)) all.push_back(p);
}
