/*
 * Runs the mode screen, from picking a mode button to entering its mode and adjusting the objects
 * that depend on it. ModeSelect chooses a starting button, marks the others unselected and lets
 * the chosen one refresh its lock state, which offers the unlock widget when the mode is locked
 * but has content. Playing goes through the button's PlayMode; the stored kinds first save their
 * mode in ModeInfo and post "SetModeUI", then open a panel or load a scene. ModeSelectUISetter
 * observes that notification and re-reads the stored mode to switch object groups, while
 * ModeUnlockStateItems switches objects by unlock state instead. The index of the last chosen
 * button is a position in modeList, so the order of that list matters between sessions.
 */
#include "metagame/mode_select.h"

#include <functional>
#include <memory>

#include "core/game_data_extensions.h"

#include <algorithm>

#include "core/loading.h"
#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"
#include "services/analytics_event.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

namespace {
// Closes the mode screen (the panel below shows its tween) and opens `next` in its place.
void SwapModeScreenFor(WidgetName next) {
    // Callers have already saved the mode by this point, so without a panel stack the mode is
    // changed but the screen stays as it was.
    WidgetManager* manager = WidgetManager::Instance();
    if (!manager) {
        engine::LogError("No panel stack in this scene to open " + Varnel::Widget::ToString(next));
        return;
    }
    manager->Pop(WidgetName::ModesSelectPanel, true);
    manager->Push(next, true, false, false, false, true);
}

void UsageEvent(const std::string& name) { AnalyticsEvent::LogEventName(std::string_view(name)); }
}  // namespace

// ---------------------------------------------------------------------------------------- ModeSelectBaseButton

ENGINE_COMPONENT(ModeSelectBaseButton, engine::Component)
void ModeSelectBaseButton::Describe(engine::TypeBuilder<ModeSelectBaseButton>& t) {
    t.Field("modeName", &ModeSelectBaseButton::modeName);
    t.Field("modeNameTexts", &ModeSelectBaseButton::modeNameTexts);
    t.Field("autoEnterModeAfterUnlock", &ModeSelectBaseButton::autoEnterModeAfterUnlock);
    t.Field("unlockStateDescribleText", &ModeSelectBaseButton::unlockStateDescribleText);
    t.Field("lockDescribleFormat", &ModeSelectBaseButton::lockDescribleFormat);
    t.Field("hasUnLockDescribleFormat", &ModeSelectBaseButton::hasUnLockDescribleFormat);
    t.Field("unLockType", &ModeSelectBaseButton::unLockType);
    t.Field("unLockItemPrice", &ModeSelectBaseButton::unLockItemPrice);
    t.Field("lockStateItems", &ModeSelectBaseButton::lockStateItems);
    t.Field("hasUnLockStateItems", &ModeSelectBaseButton::hasUnLockStateItems);
    t.Field("selectFlags", &ModeSelectBaseButton::selectFlags);
    t.Field("unSelectFlags", &ModeSelectBaseButton::unSelectFlags);
    t.Method("PlayMode", &ModeSelectBaseButton::PlayMode);
    t.Method("UnlockSuccess", &ModeSelectBaseButton::UnlockSuccess);
}

void ModeSelectBaseButton::PlayMode() { UsageEvent(modeName + " Enter"); }

// Carries no mode in the notification: observers look up the stored mode themselves, so it has to
// be saved before this is called.
void ModeSelectBaseButton::SaveChangeMode() { NotificationCenter::DefaultCenter()->PostNotification(this, "SetModeUI"); }

void ModeSelectBaseButton::FreshModeNameText() {
    gameObject()->SetName(modeName);
    for (auto& text : modeNameTexts)
        if (text.Get()) text->SetText(modeName);
}

// Runs when the button is selected, when the selected button is chosen again and after an unlock,
// so the "Click" event goes out in each of these cases. The unlock state is read once at the top
// and drives the item toggles, the offer and the text together.
void ModeSelectBaseButton::FreshModeInfo() {
    FreshModeNameText();
    UsageEvent(modeName + " Click");
    const bool u = isUnlock();
    UnlockTypePanel::ToggleOjectActive(lockStateItems, !u);
    UnlockTypePanel::ToggleOjectActive(hasUnLockStateItems, u);
    const bool content = HasContent();
    // A mode without content has nothing to sell, so its unlock widget is hidden and the offer
    // below is skipped. The text then reads "coming soon", whatever the two formats hold.
    if (UnlockTypePanel* panel = unLockType.Get(); panel && !content) panel->gameObject()->SetActive(false);
    if (!u && content) OfferUnlock();
    if (engine::ui::Text* text = unlockStateDescribleText.Get())
        text->SetText(content ? engine::text::Substitute(u ? hasUnLockDescribleFormat : lockDescribleFormat, {modeName})
                              : modeName + ": coming soon");
}

void ModeSelectBaseButton::OfferUnlock() {
    UnlockTypePanel* panel = unLockType.Get();
    if (!panel) return;
    // The unlock widget offers the mode's row (its price and routes), calls back on success, then
    // enters the mode when the button asks for it.
    std::shared_ptr<UnLockItemRecord> price;
    // An empty id means no price row and is not an error. An id that matches no row is logged, and
    // the widget is still set up with a null price.
    if (!unLockItemPrice.empty()) {
        price = GameDataExtensions::TryGetCustom<UnLockItemRecord>(unLockItemPrice);
        if (!price)
            engine::LogError("ModeSelect: mode " + modeName + " names no unlock item \"" + unLockItemPrice +
                             "\"", this);
    }
    // The callbacks are handed to the panel and may run after this button is gone, so they hold a
    // reference and check it instead of capturing the raw pointer.
    engine::Ref<ModeSelectBaseButton> self(this);
    // Stays empty unless autoEnterModeAfterUnlock is set; the player then has to press play after
    // unlocking.
    std::function<void()> after;
    if (autoEnterModeAfterUnlock)
        after = [self] {
            if (self.Get()) self->PlayMode();
        };
    panel->SetUnlockType(price, [self] {
        if (self.Get()) self->UnlockSuccess();
    }, true, std::move(after));
    panel->SetUnlockAnalyticsAction(modeName);
}

// Only the selected button refreshes its info. Deselecting just flips the two flag groups, so it
// logs no event and makes no unlock offer.
void ModeSelectBaseButton::FreshSelectState(bool flag) {
    if (flag) FreshModeInfo();
    UnlockTypePanel::ToggleOjectActive(selectFlags, flag);
    UnlockTypePanel::ToggleOjectActive(unSelectFlags, !flag);
}

void ModeSelectBaseButton::UnlockSuccess() {
    if (!HasContent()) return;  // nothing to unlock yet
    // The flag is stored before the refresh, because FreshModeInfo asks isUnlock again. In the
    // other order it would still find the mode locked and offer the unlock a second time.
    SetIsUnlock(true);
    FreshModeInfo();
}

void ModeSelectBaseButton::LoadGameScene(const std::string& sceneName) { Loading::LoadScene(sceneName, "Loading"); }

// -------------------------------------------------------------------------------------------- the mode kinds

ENGINE_COMPONENT(ModeSelectStoredButton, ModeSelectBaseButton)
void ModeSelectStoredButton::Describe(engine::TypeBuilder<ModeSelectStoredButton>& t) {
    t.Field("modeType", &ModeSelectStoredButton::modeType);
}

bool ModeSelectStoredButton::IsCurrentMode() const { return ModeInfo::GetSington()->nowModeType() == modeType; }

void ModeSelectStoredButton::SaveChangeMode() {
    // Stored before the base posts "SetModeUI": ModeSelectUISetter answers by asking
    // IsCurrentMode, which reads the store, and would otherwise light up the previous mode.
    ModeInfo::GetSington()->SetNowModeType(modeType);
    ModeSelectBaseButton::SaveChangeMode();
}

ENGINE_COMPONENT_NO_FIELDS(ModeSelect_Level, ModeSelectStoredButton)
void ModeSelect_Level::PlayMode() {
    SaveChangeMode();
    SwapModeScreenFor(WidgetName::LevelSelectPanel);
    ModeSelectBaseButton::PlayMode();
}

ENGINE_COMPONENT(ModeSelect_Crane, ModeSelectStoredButton)
void ModeSelect_Crane::Describe(engine::TypeBuilder<ModeSelect_Crane>& t) {
    t.Field("levelTemplate", &ModeSelect_Crane::levelTemplate);
}
bool ModeSelect_Crane::HasContent() const { return engine::Resources::Exists<engine::Template>(levelTemplate); }
// Both conditions count: a stored unlock flag has no effect while the level template cannot be
// found.
bool ModeSelect_Crane::isUnlock() const { return HasContent() && ModeInfo::GetSington()->CranesIsUnlock(); }
void ModeSelect_Crane::SetIsUnlock(bool on) { ModeInfo::GetSington()->SetCranesIsUnlock(on); }
void ModeSelect_Crane::PlayMode() {
    SaveChangeMode();
    // The first entry goes straight into the game scene, later ones open the PipeLevel panel. The
    // key contains modeName, so renaming the mode makes the next entry count as the first again.
    const std::string key = "HasEnter " + modeName;
    if (engine::Prefs::GetInt(key, 0) == 0) {
        engine::Prefs::SetInt(key, 1);
        LoadGameScene("ingame");
    } else {
        SwapModeScreenFor(WidgetName::PipeLevel);
    }
    ModeSelectBaseButton::PlayMode();
}

ENGINE_COMPONENT(ModeSelect_Truck, ModeSelectStoredButton)
void ModeSelect_Truck::Describe(engine::TypeBuilder<ModeSelect_Truck>& t) {
    t.Field("levelTemplate", &ModeSelect_Truck::levelTemplate);
}
bool ModeSelect_Truck::HasContent() const { return engine::Resources::Exists<engine::Template>(levelTemplate); }
bool ModeSelect_Truck::isUnlock() const { return HasContent() && ModeInfo::GetSington()->TruckIsUnlock(); }
void ModeSelect_Truck::SetIsUnlock(bool on) { ModeInfo::GetSington()->SetTruckIsUnlock(on); }
void ModeSelect_Truck::PlayMode() {
    // The crane, truck and free ride buttons load the same scene "ingame". The mode is saved first
    // so that it is already in the store when that scene starts.
    SaveChangeMode();
    // A missing panel stack skips only the pop; the scene is loaded either way.
    if (WidgetManager* manager = WidgetManager::Instance()) manager->Pop(WidgetName::ModesSelectPanel, true);
    LoadGameScene("ingame");
    ModeSelectBaseButton::PlayMode();
}

ENGINE_COMPONENT_NO_FIELDS(ModeSelect_Career, ModeSelectBaseButton)
ENGINE_COMPONENT_NO_FIELDS(ModeSelect_FreeRide, ModeSelectStoredButton)
void ModeSelect_FreeRide::PlayMode() {
    SaveChangeMode();
    if (WidgetManager* manager = WidgetManager::Instance()) manager->Pop(WidgetName::ModesSelectPanel, true);
    LoadGameScene("ingame");
    ModeSelectBaseButton::PlayMode();
}

// ------------------------------------------------------------------------------------------------ ModeSelect

ENGINE_COMPONENT(ModeSelect, engine::Component)
void ModeSelect::Describe(engine::TypeBuilder<ModeSelect>& t) {
    t.Field("autoHideInStart", &ModeSelect::autoHideInStart);
    t.Field("initWithLockMode", &ModeSelect::initWithLockMode);
    t.Field("onlyFirstShowInitWithLockMode", &ModeSelect::onlyFirstShowInitWithLockMode);
    t.Field("initWithLastMode", &ModeSelect::initWithLastMode);
    t.Field("currentModeButton", &ModeSelect::currentModeButton);
    t.Field("modeList", &ModeSelect::modeList);
    t.Method("TogglePanel", static_cast<void (ModeSelect::*)(bool)>(&ModeSelect::TogglePanel));
    t.Method("OnModeSelect", static_cast<void (ModeSelect::*)(ModeSelectBaseButton*)>(&ModeSelect::OnModeSelect));
    t.Method("OnPlayCurrentSeelctMode", &ModeSelect::OnPlayCurrentSeelctMode);
}

int ModeSelect::LastChooseModeIndex() { return engine::Prefs::GetInt(LastChooseModeIndexPrefKey, 0); }
void ModeSelect::SetLastChooseModeIndex(int index) { engine::Prefs::SetInt(LastChooseModeIndexPrefKey, index); }

void ModeSelect::Start() {
    if (autoHideInStart) TogglePanel(false, true);
    InitSelect();
}

// With init set, the panel state is applied through the SetTween calls and no usage event is
// logged, so start-up is not counted as the player opening or hiding the panel.
void ModeSelect::TogglePanel(bool flag, bool init) {
    using Varnel::Widget::UITween;
    if (init) {
        if (flag) UITween::SetTweenTarget("ModelPanel");
        else UITween::SetTweenHide("ModelPanel");
    } else if (flag) {
        UsageEvent("Unlock Mode panel");
        UITween::ShowTween("ModelPanel", true);
    } else {
        UsageEvent("Hide Unlock Mode panel");
        UITween::HideTween("ModelPanel", true);
    }
}

// Picks the starting button by priority: the first locked mode if that option applies, then the
// last chosen one, then currentModeButton, and finally the last button in the list. With no button
// at all, OnModeSelect receives null and logs an error.
void ModeSelect::InitSelect() {
    // Empty entries go first: the loop below dereferences each button unchecked, and the stored
    // index must count the same entries as the list.
    std::erase_if(modeList, [](const engine::Ref<ModeSelectBaseButton>& b) { return !b.Get(); });
    ModeSelectBaseButton* candidate = currentModeButton.Get();
    if (!candidate && !modeList.empty()) candidate = modeList.back().Get();
    bool lockedChosen = false;
    // With onlyFirstShowInitWithLockMode set, the search for a locked mode runs only while
    // isFirstShowUp holds, which this method clears at its end.
    if (initWithLockMode && (isFirstShowUp || !onlyFirstShowInitWithLockMode)) {
        for (auto& b : modeList)
            if (!b->isUnlock()) {
                candidate = b.Get();
                lockedChosen = true;
                break;
            }
    }
    // A locked mode found above wins over the stored index. If every mode is unlocked, the search
    // finds nothing and the last choice applies as usual. For a list of four, a stored 2 picks the
    // third button, while 4 or -1 logs a warning; with nothing stored the index is 0, the first
    // button.
    if (!lockedChosen && initWithLastMode) {
        // A stored index outside the list (a button taken off the screen) keeps the candidate.
        const int last = LastChooseModeIndex();
        if (last >= 0 && last < static_cast<int>(modeList.size())) candidate = modeList[last].Get();
        else engine::LogWarning("Stored mode index " + engine::text::FormatInt(last) + " is outside the mode list", this);
    }
    isFirstShowUp = false;
    // The refresh is forced because the candidate may already be currentModeButton, and the short
    // path in OnModeSelect would then leave the select flags of the buttons unset.
    OnModeSelect(candidate, true);
}

void ModeSelect::OnModeSelect(ModeSelectBaseButton* button, bool forceFresh) {
    if (!button) {
        engine::LogError("Null evt Error", this);
        return;
    }
    // Choosing the selected button again refreshes its info, and so repeats the unlock offer for a
    // locked mode, but leaves the flags and the stored index alone.
    if (!forceFresh && button == currentModeButton.Get()) {
        button->FreshModeInfo();
        return;
    }
    // The others are deselected before the chosen button is selected, so an object shared between
    // their flag groups ends as the chosen button wants it. A button that is not in modeList can
    // still be selected, but no index is stored for it.
    for (size_t i = 0; i < modeList.size(); ++i) {
        ModeSelectBaseButton* b = modeList[i].Get();
        if (!b) continue;
        if (b == button) SetLastChooseModeIndex(static_cast<int>(i));
        else b->FreshSelectState(false);
    }
    button->FreshSelectState(true);
    currentModeButton = button;
}

void ModeSelect::OnPlayCurrentSeelctMode() {
    ModeSelectBaseButton* b = currentModeButton.Get();
    if (!b) return;
    // A locked mode is entered through its unlock widget only.
    if (!b->isUnlock()) {
        engine::Log("Mode " + b->modeName + " is locked", this);
        return;
    }
    b->PlayMode();
}

namespace {
// Collects the buttons from left to right by x position; those with equal x keep the order in
// which they were found. The position in this result is what the last chosen mode index refers to,
// so moving buttons on the screen and rebuilding the list changes its meaning.
std::vector<engine::Ref<ModeSelectBaseButton>> ButtonsBelow(engine::GameObject* root) {
    std::vector<ModeSelectBaseButton*> found = root->GetComponentsInChildren<ModeSelectBaseButton>(true);
    std::stable_sort(found.begin(), found.end(), [](ModeSelectBaseButton* a, ModeSelectBaseButton* b) {
        return a->transform()->position().x < b->transform()->position().x;
    });
    return {found.begin(), found.end()};
}
}  // namespace

void ModeSelect::GetModeList() { modeList = ButtonsBelow(gameObject()); }

// ---------------------------------------------------------------------------------------- ModeSelectUISetter

ENGINE_RECORD(ModeItems)
void ModeItems::Describe(engine::RecordBuilder<ModeItems>& r) {
    r.Field("modeType", &ModeItems::modeType);
    r.Field("initAction", &ModeItems::initAction);
    r.Field("items", &ModeItems::items);
    r.Field("showTweenName", &ModeItems::showTweenName);
}

ENGINE_COMPONENT(ModeSelectUISetter, engine::Component)
void ModeSelectUISetter::Describe(engine::TypeBuilder<ModeSelectUISetter>& t) {
    t.Field("setInAwake", &ModeSelectUISetter::setInAwake);
    t.Field("modeItems", &ModeSelectUISetter::modeItems);
    t.Method("SetModeUI", static_cast<void (ModeSelectUISetter::*)()>(&ModeSelectUISetter::SetModeUI));
}

void ModeSelectUISetter::Awake() {
    if (setInAwake) SetModeUI();
}

// The first update happens here unless Awake has already done it; later ones come from the
// notification. The subscription is repeated after each scene load, for as long as this component
// exists.
void ModeSelectUISetter::Start() {
    NotificationCenter::DefaultCenter()->AddObserver(this, "SetModeUI");
    if (!setInAwake) SetModeUI();
    engine::Ref<ModeSelectUISetter> self(this);
    m_sceneListener = engine::Scenes::AddLoadedListener([self](engine::Scene&, engine::LoadSceneMode) {
        if (self.Get()) NotificationCenter::DefaultCenter()->AddObserver(self.Get(), "SetModeUI");
    });
}

void ModeSelectUISetter::OnDestroy() {
    // The scene listener is registered outside the component and has to be removed with it. An id
    // of -1 means there is none, as when the component is destroyed before Start.
    if (m_sceneListener >= 0) engine::Scenes::RemoveLoadedListener(m_sceneListener);
    m_sceneListener = -1;
}

// Builds one flag per entry of modeItems, in the same order. With Truck stored and entries for
// Mission and Truck the flags are false, true; an entry without a mode button counts as false.
void ModeSelectUISetter::SetModeUI() {
    flags.clear();
    for (const ModeItems& m : modeItems) flags.push_back(m.modeType.Get() && m.modeType->IsCurrentMode());
    SetModeUI(flags, false);
}

// Sorts the objects of the entries into show and hide lists and applies them at the end. Entries
// beyond the end of modeFlags count as not current. With all set, everything is shown and no init
// action runs.
void ModeSelectUISetter::SetModeUI(const std::vector<bool>& modeFlags, bool all) {
    std::vector<engine::Ref<engine::GameObject>> show, hide;
    // Holds the last current entry, whose tween is set at the end. It stays 0 when none matches or
    // all is set, so the first entry's tween is used then; the size check below covers an empty
    // modeItems.
    size_t remembered = 0;
    for (size_t i = 0; i < modeItems.size(); ++i) {
        const bool a = all || (i < modeFlags.size() && modeFlags[i]);
        ModeUnlockStateItems::AddItem(show, hide, a, modeItems[i].items);
        if (!all && a) {
            modeItems[i].InvokeInit();
            remembered = i;
        }
    }
    // Hiding comes before showing, so an object listed under both the current mode and another one
    // ends up visible.
    UnlockTypePanel::ToggleOjectActive(hide, false);
    UnlockTypePanel::ToggleOjectActive(show, true);
    if (remembered < modeItems.size()) Varnel::Widget::UITween::SetTweenTarget(modeItems[remembered].showTweenName);
}

// -------------------------------------------------------------------------------------- ModeUnlockStateItems

ENGINE_COMPONENT(ModeUnlockStateItems, engine::Component)
void ModeUnlockStateItems::Describe(engine::TypeBuilder<ModeUnlockStateItems>& t) {
    t.Field("modeList", &ModeUnlockStateItems::modeList);
}

void ModeUnlockStateItems::AddItem(std::vector<engine::Ref<engine::GameObject>>& show,
                                   std::vector<engine::Ref<engine::GameObject>>& hide, bool flag,
                                   const std::vector<engine::Ref<engine::GameObject>>& items) {
    auto& target = flag ? show : hide;
    target.insert(target.end(), items.begin(), items.end());
}

// Rebuilds both lists from the present unlock states; each button puts one of its two item groups
// into show and the other into hide.
void ModeUnlockStateItems::CheckShowItems() {
    showItems.clear();
    hideItems.clear();
    for (auto& b : modeList) {
        if (!b.Get()) continue;
        const bool u = b->isUnlock();
        AddItem(showItems, hideItems, u, b->hasUnLockStateItems);
        AddItem(showItems, hideItems, !u, b->lockStateItems);
    }
    // An object both shown and hidden stays shown: one hide entry goes per show entry.
    for (auto& s : showItems) {
        auto it = std::find_if(hideItems.begin(), hideItems.end(),
                               [&](const engine::Ref<engine::GameObject>& h) { return h.Get() == s.Get(); });
        if (it != hideItems.end()) hideItems.erase(it);
    }
    UnlockTypePanel::ToggleOjectActive(hideItems, false);
    UnlockTypePanel::ToggleOjectActive(showItems, true);
}

void ModeUnlockStateItems::GetModeList() { modeList = ButtonsBelow(gameObject()); }
