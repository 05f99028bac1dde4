/*
 * Decides when a player has completed enough new levels to be asked for a rating, and runs that
 * question. The completed level ids, their state at the last question and the number of questions
 * shown are kept in the preferences, and CheckLevelTrigger turns them into canShowDialgoNow.
 * Depending on onlyShowDiaglogAfterGameCompleteMenu, the question comes either on completing a
 * level or on the next scene load. A caller's callback waits in onCloseCallBack until
 * OnRatemeDialogClose runs it, which also happens when no question is due.
 */
#include "services/rateme_level_handler.h"

#include "engine/base/settings.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "services/message_box.h"
#include "services/sdk_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "services/sdk_manager.h"

ENGINE_COMPONENT(RatemeLevelHandler, engine::Component)

void RatemeLevelHandler::Describe(engine::TypeBuilder<RatemeLevelHandler>& t) {
    t.Field("showRatemeLevelInterval", &RatemeLevelHandler::showRatemeLevelInterval);
    t.Field("countLevelOnlyCurrentPlay", &RatemeLevelHandler::countLevelOnlyCurrentPlay);
    t.Field("showRatemeCountLimit", &RatemeLevelHandler::showRatemeCountLimit);
    t.Field("countLimitOnlyCurrentPlay", &RatemeLevelHandler::countLimitOnlyCurrentPlay);
    t.Field("hasTwoLevel", &RatemeLevelHandler::hasTwoLevel);
    t.Field("onlyShowDiaglogAfterGameCompleteMenu", &RatemeLevelHandler::onlyShowDiaglogAfterGameCompleteMenu);
    t.Method("OnRatemeDialogClose", &RatemeLevelHandler::OnRatemeDialogClose);
    t.Method("ResetPlayerPrefs", &RatemeLevelHandler::ResetPlayerPrefs);
}

// Returns the live handler or builds one: from the template resource if it exists, otherwise as a
// bare object, adding the component if it is lacking. The result is read from instance, which
// Awake sets. Gives null when no engine is running.
RatemeLevelHandler* RatemeLevelHandler::GetInstance() {
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* go = nullptr;
    if (engine::Resources::Exists<engine::Template>("RatemeLevelHandler"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("RatemeLevelHandler")) go = engine::Instantiate(tmpl);
    if (!go) go = engine::GameObject::Create("RatemeLevelHandler");
    go->SetName("RatemeLevelHandler");
    if (!go->GetComponent<RatemeLevelHandler>()) go->AddComponent<RatemeLevelHandler>();
    return instance.Get();
}

void RatemeLevelHandler::Awake() {
    // A second handler destroys itself and leaves the registered one in place, before it adds a
    // listener or touches the preferences.
    if (instance && instance.Get() != this) {
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // Surviving scene loads lets the pending callback and the scene-changed flag carry over into
    // the next scene.
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
    engine::Ref<RatemeLevelHandler> self(this);
    loadedListener_ = engine::Scenes::AddLoadedListener([self](engine::Scene&, engine::LoadSceneMode) {
        if (RatemeLevelHandler* h = self.Get()) h->OnSceneLoaded();
    });
    // Takes the levels completed so far as the baseline, so only those from this run count towards
    // the interval. This and the reset below must come before CheckLevelTrigger, which reads the
    // stored values.
    if (countLevelOnlyCurrentPlay) UpdatePreLevel();
    if (countLimitOnlyCurrentPlay) {
        engine::Prefs::SetInt(nowShowRatemeCountPrefsKey, 0);
        engine::Log("Rest Reteme Count Limit : 0", this);
    }
    CheckLevelTrigger();
}

void RatemeLevelHandler::CompleteLevel(const std::string& levelId, std::function<void()> callBack) {
    CompleteLevelWithoutDialog(levelId);
    // Set before either branch, because both may run the callback straight away. A callback still
    // waiting from an earlier level is replaced.
    onCloseCallBack = std::move(callBack);
    if (onlyShowDiaglogAfterGameCompleteMenu) ShowRatemeDialogWithCheck();
    else OnRatemeDialogClose();
}

void RatemeLevelHandler::CompleteLevelWithoutDialog(const std::string& levelId) {
    // Starts a new watch for scene changes: if a scene loads between this call and a later
    // ShowRatemeDialogWithCheck, the question is skipped.
    sceneChangeFlagWhileDelay = false;
    // A level counts once however often it is replayed; a repeat leaves the trigger state as it
    // was.
    if (std::find(nowLevelIds.begin(), nowLevelIds.end(), levelId) != nowLevelIds.end()) {
        engine::Log(" Already have target ID : " + levelId, this);
        return;
    }
    nowLevelIds.push_back(levelId);
    // Must be stored before the check, which reloads nowLevelIds from the preferences and would
    // otherwise lose the new id.
    engine::Prefs::SetString(nowLevelPrefsKey, List2String(nowLevelIds));
    CheckLevelTrigger();
}

void RatemeLevelHandler::CheckLevelTrigger() {
    String2List(nowLevelIds, engine::Prefs::GetString(nowLevelPrefsKey));
    String2List(preLevelIds, engine::Prefs::GetString(preLevelPrefsKey));
    const int shown = engine::Prefs::GetInt(nowShowRatemeCountPrefsKey, 0);
    SDKManager* sdk = SDKManager::instance.Get();
    // Without an SDK manager the stored flag is read directly, where 1 means the question is
    // disabled.
    const bool disabled = sdk ? sdk->IsRatemeDisabled() : engine::Prefs::GetInt(SDKManager::kRatemePrefsKey, 0) == 1;
    engine::Log("now Ids (" + List2String(nowLevelIds) + " ) --> Old ids ( " + List2String(preLevelIds) +
                    " ) + current Limit : " + engine::text::FormatInt(shown) + " --> Limit In :" +
                    engine::text::FormatInt(showRatemeCountLimit),
                this);
    engine::Log(std::string("Is Diable : ") + engine::text::BoolText(disabled), this);
    // With 5 ids at the last question and an interval of 3, the question is due from 8 completed
    // ids on, provided the limit of showings is not used up. The sizes are converted to a signed
    // type so the sum with the interval is not done in unsigned arithmetic.
    canShowDialgoNow = static_cast<long long>(nowLevelIds.size()) >=
                           static_cast<long long>(preLevelIds.size()) + showRatemeLevelInterval &&
                       shown < showRatemeCountLimit && !disabled;
}

void RatemeLevelHandler::ShowRatemeDialogWithCheck() {
    engine::Log(std::string("ShowRatemeDialogWithCheck : sceneChanged ") +
                    engine::text::BoolText(sceneChangeFlagWhileDelay) + " canShow " +
                    engine::text::BoolText(canShowDialgoNow),
                this);
    if (!sceneChangeFlagWhileDelay && canShowDialgoNow) ShowRatemeDialog();
    else OnRatemeDialogClose();
}

void RatemeLevelHandler::ShowRatemeDialog() {
    // Comes first because it moves the baseline and the count forward and recomputes
    // canShowDialgoNow, so this showing is already accounted for while the box is open.
    OnShowRateMe();
    const std::string product = engine::Settings::GetString("product.name", "ParkSim");
    engine::Ref<RatemeLevelHandler> self(this);
    // Shared by the buttons below. It holds a reference that turns null if the handler is
    // destroyed while the box is open.
    auto close = [self] {
        if (RatemeLevelHandler* h = self.Get()) h->OnRatemeDialogClose();
    };
    if (!MessageBox::Instance()) {
        // No box to ask with: the level flow goes on as if the question was closed.
        close();
        return;
    }
    if (hasTwoLevel) {
        // "Yes" leads on to the rating panel and does not call close here, so the caller's
        // callback keeps waiting until OnRatemeDialogClose is called. "No" ends the flow at once.
        MessageBox::ShowYesNoDialog(
            "Are you enjoying " + product + "?", "Yes", [product] { MessageBox::ShowRatepanel(product); }, "No",
            [close] {
                close();
                MessageBox::CloseLive();
            });
    } else {
        MessageBox::ShowYesNoDialog(
            "Would you like to rate us?", "Yes",
            [close] {
                // The waiting callback runs first, then the rating page is opened and the box is
                // closed.
                close();
                if (SDKManager* m = SDKManager::UnSafeInstance()) m->ShowGameRatePage();
                MessageBox::CloseLive();
            },
            "No",
            [close] {
                close();
                MessageBox::CloseLive();
            });
    }
}

void RatemeLevelHandler::OnSceneLoaded() {
    sceneChangeFlagWhileDelay = true;
    if (!onlyShowDiaglogAfterGameCompleteMenu && canShowDialgoNow) {
        // Cleared so that one trigger leads to one question; ShowRatemeDialog then recomputes the
        // flag from the updated preferences.
        canShowDialgoNow = false;
        ShowRatemeDialog();
    }
}

void RatemeLevelHandler::OnDestroy() {
    if (loadedListener_ >= 0) engine::Scenes::RemoveLoadedListener(loadedListener_);
    loadedListener_ = -1;
    // Only the registered handler clears the reference, so the removal of a duplicate leaves the
    // live one reachable.
    if (instance.Get() == this) instance = engine::Ref<RatemeLevelHandler>();
}

void RatemeLevelHandler::OnRatemeDialogClose() {
    engine::Log("OnRatemeDialogClose : " + engine::text::FormatFloat(engine::Time::time), this);
    // Moved out and reset before the call, so the callback runs once and may itself start
    // CompleteLevel with a new one. The explicit null is needed because a moved-from std::function
    // has an unspecified value.
    auto cb = std::move(onCloseCallBack);
    onCloseCallBack = nullptr;
    if (cb) engine::Engine::SafeCall(this, "OnRatemeDialogClose", cb);
}

void RatemeLevelHandler::UpdatePreLevel() {
    // Copies the stored text as it is; from here the next question needs showRatemeLevelInterval
    // further levels.
    engine::Prefs::SetString(preLevelPrefsKey, engine::Prefs::GetString(nowLevelPrefsKey));
}

void RatemeLevelHandler::AddShowRateMe() {
    engine::Prefs::SetInt(nowShowRatemeCountPrefsKey, engine::Prefs::GetInt(nowShowRatemeCountPrefsKey, 0) + 1);
}

void RatemeLevelHandler::OnShowRateMe() {
    // Both stored values must change before the check. With 8 ids completed and an interval of 3,
    // the baseline becomes 8 and the next question needs 11.
    UpdatePreLevel();
    AddShowRateMe();
    CheckLevelTrigger();
}

void RatemeLevelHandler::ResetPlayerPrefs() {
    engine::Prefs::DeleteKey(nowLevelPrefsKey);
    engine::Prefs::DeleteKey(preLevelPrefsKey);
    engine::Prefs::DeleteKey(nowShowRatemeCountPrefsKey);
}

// Counts from the preferences and not from nowLevelIds, so it needs no handler instance.
int RatemeLevelHandler::PlayedLevelCount() {
    std::vector<std::string> ids;
    String2List(ids, engine::Prefs::GetString(nowLevelPrefsKey));
    return static_cast<int>(ids.size());
}

// Joins with commas and does no escaping, so an id must not contain a comma or it would be read
// back as two levels. The ids "a" and "b" become "a,b".
std::string RatemeLevelHandler::List2String(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
    return out;
}

void RatemeLevelHandler::String2List(std::vector<std::string>& list, std::string_view text) {
    list = engine::text::Split(text, ',');
    // Splitting an empty text can yield a single empty entry; dropping it makes an empty store
    // count as zero levels instead of one.
    if (!list.empty() && list.front().empty()) list.erase(list.begin());
}
