#pragma once
// Runtime permissions, asked once per installation. CheckPermission(list, done) waits for the end of the first
// painted frame, drops the legacy storage read permission from platform level 33 on, and for each permission:
// asked before -> dropped; not asked -> marked asked in the store at once, dropped when already granted. The rest
// go to the system in one request; the last answer (or, with nothing to ask, the end of that frame) runs `done`
// once. A refused all-files access opens the system's settings page for it (level 30 on).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "services/labelled_action.h"

class PermissionManager : public engine::Component {
    ENGINE_TYPE(PermissionManager)

    static constexpr const char* PrefsKey_HasRequestPermission = "HasRequestPermission_({0})";
    static constexpr const char* ManageExternalStoragePermission = "android.permission.MANAGE_EXTERNAL_STORAGE";

    static inline engine::Ref<PermissionManager> s_instance;

    std::vector<std::string> m_waitCheckPermissions;
    LabelledAction m_finishAction;
    std::vector<std::string> ReadStotrage_Less33{"android.permission.READ_EXTERNAL_STORAGE"};
    std::vector<std::string> ReadStotrageMedias_EqualOrBig33;
    int m_curAndroidSDKVersion = -1;

    static PermissionManager* Get();

    void Awake() override;
    void CheckPermission(const std::vector<std::string>& requirePermissions, LabelledAction callback);

    static bool CheckHasRequestPermission(std::string_view permission);
    static void SetHasRequestPermission(std::string_view permission, int value);
    bool HasUserAuthorizedPermission(std::string_view permission) const;
    bool CheckIsManageExternalStoragePermissionGranted() const;
    int GetAndroidSdkVersion() const;

    void OnPermissionGranted(const std::string& permission);
    void OnPermissionDenied(const std::string& permission);
    void OnPermissionDeniedAndDontAskAgain(const std::string& permission);
    void OnPermissionCallbacks(const std::string& permission);
    void FinishCheckPermission();
    void CheckShowManagerFileSettingsDialog(const std::string& permission);
    void ShowManagerFileSettingsDialog();

    // When `all` holds an entry of (oldFlag ? newPers : oldPers): every entry of both lists leaves `all`, then the
    // entries of (oldFlag ? oldPers : newPers) that `all` lacks are appended.
    static void CheckPermissionVerions(std::vector<std::string>& all, const std::vector<std::string>& oldPers,
                                       const std::vector<std::string>& newPers, bool oldFlag);
    static bool CheckPerListContain(const std::vector<std::string>& all, const std::vector<std::string>& list);
    static void RemovePerList(std::vector<std::string>& all, const std::vector<std::string>& list);
    static void AddPerListByCheckContain(std::vector<std::string>& all, const std::vector<std::string>& list);

private:
    engine::Routine StartCheckPermission(std::vector<std::string> requirePermissions);
};
