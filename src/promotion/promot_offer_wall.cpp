/*
 * Keeps the books of an offer wall that rewards installing promoted games, and manages its window.
 * A chosen game is written to the click history with its reward value and URL; once the manager
 * reports it installed, TryClaimOfferWallReward moves the record to the reward history and passes
 * the total to the listeners. Histories, listeners and the window instance are static, so the
 * rules work without a window. The histories are read from the player prefs on first use, which
 * has to happen before they are examined or saved. Regaining focus repairs missing values and
 * closes the window when a reward is waiting.
 */
#include "promotion/promot_offer_wall.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "promotion/json_custom.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_player_prefs.h"

namespace Quillet {

ENGINE_COMPONENT(PromotOfferWallList, engine::Component)
ENGINE_COMPONENT(PromotOfferWallButton, engine::Component)
ENGINE_COMPONENT(PromotOfferWallRewardRegister, engine::Component)

void PromotOfferWallList::Describe(engine::TypeBuilder<PromotOfferWallList>& t) {
    t.Field("allowEscapeToClose", &PromotOfferWallList::allowEscapeToClose);
    t.Field("destroyToClose", &PromotOfferWallList::destroyToClose);
    t.Field("rootItem", &PromotOfferWallList::rootItem);
    t.Method("Show", &PromotOfferWallList::Show);
    t.Method("Close", &PromotOfferWallList::Close);
}
void PromotOfferWallButton::Describe(engine::TypeBuilder<PromotOfferWallButton>& t) {
    t.Field("childRootItem", &PromotOfferWallButton::childRootItem);
    t.Field("rootLayoutElement", &PromotOfferWallButton::rootLayoutElement);
    t.Field("waitCliamRewardStateItems", &PromotOfferWallButton::waitCliamRewardStateItems);
    t.Field("notWaitClaimRewardStateItems", &PromotOfferWallButton::notWaitClaimRewardStateItems);
    t.Method("ShowOfferWall", &PromotOfferWallButton::ShowOfferWall);
    t.Method("TryClaimOfferWallReward", &PromotOfferWallButton::TryClaimOfferWallReward);
    t.Method("CheckButtonState", &PromotOfferWallButton::CheckButtonState);
}
void PromotOfferWallRewardRegister::Describe(engine::TypeBuilder<PromotOfferWallRewardRegister>& t) {
    t.Property("OnOfferWallRewardEvent", &PromotOfferWallRewardRegister::rewardBinding,
               &PromotOfferWallRewardRegister::SetRewardBinding);
}

using Record = PromotOfferWallList::OfferWallRecordData;

// ---------------------------------------------------------------- records

Record Record::GetFromGameInfo(const PromotGame& game) {
    // The reward is fixed when the record is made, so a later change of the game's token doesn't
    // alter it. The exception is a value of 0, which CheckUpdateErrorRewardValue may fill in.
    Record r;
    r.gameId = game.game_id;
    r.rewardValue = GetOfferWallRewardValue(game, true);
    r.gameUrl = game.url;
    return r;
}

bool Record::CheckWaitForClaimReward(const QuilletManagers* manager) const {
    // A record worth 0 or less is never claimable, even when its game is installed, and stays in
    // the click history. Without a manager the answer is false.
    return rewardValue > 0 && manager && manager->IsInstalled(gameUrl);
}

bool Record::ContainInList(const std::vector<Record>& list, std::string_view id) {
    // Records are matched by game id alone; reward and URL play no part.
    return std::any_of(list.begin(), list.end(), [&](const Record& r) { return r.gameId == id; });
}

// ---------------------------------------------------------------- rules

int PromotOfferWallList::GetOfferWallRewardValue(const PromotResponseGameInfo& game, bool logEmptyError) {
    // Reads the token as a whole decimal integer with spaces and tabs around it allowed: " +50 "
    // gives 50, while "50x", an empty text or a number too large for int gives 0. A negative
    // number is returned as it is, so callers that need a real reward test for more than 0.
    const std::string& text = game.gtoken;
    int value = 0;
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    bool ok = false;
    if (b != std::string::npos) {
        const char* first = text.data() + b;
        const char* last = text.data() + e + 1;
        // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
        if (*first == '+') ++first;
        auto [p, ec] = std::from_chars(first, last, value);
        ok = ec == std::errc() && p == last;
        // For "50x" the parser has already stored 50 before stopping at the x; the reset keeps
        // such a partial number from being used.
        if (!ok) value = 0;
    }
    if ((!ok || value == 0) && logEmptyError) PromotDebug::LogError("Error Offer Wall Token Value: (" + text + ")");
    return value;
}

bool PromotOfferWallList::CheckAllowOfferWall(const PromotResponseGameInfo& game) {
    // Parse errors are not logged here, since this is a plain test that CheckAllowOfferWallButton
    // may run over the whole game list.
    return !game.gtoken_desc.empty() && GetOfferWallRewardValue(game, false) > 0;
}

bool PromotOfferWallList::CheckAllowOfferWallButton() {
    QuilletManagers* m = QuilletManagers::instance.Get();
    if (!m) return false;
    bool allow = m->enablePromot() && m->enableOfferWall() && !m->promotGames.empty();
    // With culling on, at least one game must carry both a reward description and a positive
    // value; with it off, a non-empty game list is enough.
    if (allow && m->cullEmptyOfferWallReward())
        allow = std::any_of(m->promotGames.begin(), m->promotGames.end(),
                            [](const PromotGame& g) { return CheckAllowOfferWall(g); });
    // A reward waiting to be claimed keeps the button allowed even if the offer wall is switched
    // off or the game list is empty, provided a listener is there to receive it.
    return allow || CheckNeedClaimReward(true);
}

void PromotOfferWallList::SetOfferWallRewardItemFlag(PromotDetailFillItem* item, bool flag) {
    if (item) item->isOfferWallRewardItem = flag;
}
void PromotOfferWallList::SetOfferWallRewardItemFlag(const std::vector<engine::Ref<PromotDetailFillItem>>& items,
                                                     bool flag) {
    for (const auto& i : items) SetOfferWallRewardItemFlag(i.Get(), flag);
}

// ---------------------------------------------------------------- listeners

int PromotOfferWallList::AddRewardListener(OfferWallRewardHandler handler) {
    // An id of 0 tells the caller that nothing was registered; PromotOfferWallRewardRegister uses
    // the same value for having no listener.
    if (!handler) return 0;
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(handler));
    return id;
}

void PromotOfferWallList::RemoveRewardListener(int id) {
    // An id without an entry removes nothing.
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool PromotOfferWallList::CheckHasAddRewardEvent(bool logNullError) {
    const bool has = !listeners_.empty();
    if (!has && logNullError) PromotDebug::LogError("Didn't Add PromotOfferWallList.OnOfferWallReward Events");
    return has;
}

// ---------------------------------------------------------------- histories

void PromotOfferWallList::CheckInitedCacheData() {
    if (initedRecordDatas) return;
    // From here on the lists in memory are the working copy, and later calls don't read the prefs
    // again until ResetStatics clears this flag.
    initedRecordDatas = true;
    offerWallClickHistory = PromotPlayerPrefs::GetListValue<Record>(PromotPlayerPrefs::kOfferWallClickHistory);
    offerWallRewardHistory = PromotPlayerPrefs::GetListValue<Record>(PromotPlayerPrefs::kOfferWallRewardHistory);
}

void PromotOfferWallList::SaveHistories() {
    // Overwrites both stored lists with those in memory, so CheckInitedCacheData must have run
    // first; otherwise empty lists would replace the saved records.
    PromotPlayerPrefs::SetListValue(PromotPlayerPrefs::kOfferWallClickHistory, offerWallClickHistory);
    PromotPlayerPrefs::SetListValue(PromotPlayerPrefs::kOfferWallRewardHistory, offerWallRewardHistory);
}

void PromotOfferWallList::AddOfferWallItem(const PromotDetailFillItem* item) {
    if (!item || !item->isOfferWallRewardItem) {
        PromotDebug::Log("Ignore not offer wall item");
        return;
    }
    if (!item->gameInfo || !CheckAllowOfferWall(*item->gameInfo)) {
        PromotDebug::Log("Ignore empty offer wall reward Infos item");
        return;
    }
    CheckInitedCacheData();
    const PromotGame& game = *item->gameInfo;
    const bool inClick = Record::ContainInList(offerWallClickHistory, game.game_id);
    // Looked up only when the click history has no match, so the log below shows false for the
    // reward history whenever the click history matched.
    const bool inReward = !inClick && Record::ContainInList(offerWallRewardHistory, game.game_id);
    QuilletManagers* m = QuilletManagers::instance.Get();
    const bool rewardedInstalled = inReward && m && m->IsInstalled(game.url);
    // A game waiting in the click history is not recorded twice. One already rewarded is refused
    // while it is installed; if it has since been uninstalled, it gets a new record and can be
    // claimed again after another install.
    if (inClick || rewardedInstalled) {
        PromotDebug::LogWarning(std::string("offer wall Ignore already exist item. containedInClickHistory:(") +
                                engine::text::BoolText(inClick) + "), containedInRewardHistory:(" +
                                engine::text::BoolText(inReward) + "), isRewardAndInstalled:(" +
                                engine::text::BoolText(rewardedInstalled) + ")");
        return;
    }
    offerWallClickHistory.push_back(Record::GetFromGameInfo(game));
    PromotPlayerPrefs::SetListValue(PromotPlayerPrefs::kOfferWallClickHistory, offerWallClickHistory);
}

bool PromotOfferWallList::CheckNeedClaimReward(bool requireHasAddRewardEvent) {
    CheckInitedCacheData();
    // The caller chooses whether a listener is needed: the button state asks for one, because a
    // claim can't succeed without it, while CheckAutoClose does not.
    if (requireHasAddRewardEvent && !CheckHasAddRewardEvent(false)) return false;
    QuilletManagers* m = QuilletManagers::instance.Get();
    if (!m || offerWallClickHistory.empty()) return false;
    return std::any_of(offerWallClickHistory.begin(), offerWallClickHistory.end(),
                       [m](const Record& r) { return r.CheckWaitForClaimReward(m); });
}

void PromotOfferWallList::TryClaimOfferWallReward() {
    // Without a listener nobody could credit the reward, so the records stay in the click history
    // for a later attempt.
    if (!CheckHasAddRewardEvent(true)) return;
    CheckInitedCacheData();
    QuilletManagers* m = QuilletManagers::instance.Get();
    std::vector<Record> claimed;
    // Summed in 64 bits because several int rewards can exceed int. Two records of 2,000,000,000
    // make 4,000,000,000, which the clamp below turns into 2,147,483,647 instead of letting it
    // wrap.
    std::int64_t total = 0;
    if (m) {
        std::vector<Record> kept;
        for (const Record& r : offerWallClickHistory) {
            if (r.CheckWaitForClaimReward(m)) {
                claimed.push_back(r);
                total += r.rewardValue;
            } else {
                kept.push_back(r);
            }
        }
        // The click history shrinks before the listeners are called, so a listener that starts
        // another claim doesn't find the same records again.
        if (!claimed.empty()) offerWallClickHistory = std::move(kept);
    }
    const int sum = static_cast<int>(std::clamp<std::int64_t>(total, INT_MIN, INT_MAX));
    PromotDebug::Log("TryClaimOfferWallReward. InstalledCount:(" + std::to_string(claimed.size()) +
                     "), totalRewardValue:(" + std::to_string(sum) + "). Detail:\n" + JsonCustom::ToJson(claimed));
    if (claimed.empty()) return;
    offerWallRewardHistory.insert(offerWallRewardHistory.end(), claimed.begin(), claimed.end());
    {
        // The moved records and what the listeners credit are one store write: a crash loses neither.
        engine::Prefs::Transaction transaction;
        SaveHistories();
        // Listeners may add or remove entries while they run, which would invalidate a loop over
        // listeners_ itself. They receive one sum, not one call per game: rewards of 30 and 50
        // arrive as 80.
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot)
            engine::Engine::SafeCall(nullptr, "offer wall reward listener", [&] { fn(sum); });
    }
    // Runs after the transaction's scope has ended, so the manager's clean-up is not part of that
    // store write.
    if (m) m->CheckAndRemoveInstallGames();
}

void PromotOfferWallList::CheckUpdateErrorRewardValue() {
    CheckInitedCacheData();
    QuilletManagers* m = QuilletManagers::instance.Get();
    // Values can be looked up only once the manager has loaded its game list; until then the
    // records wait for the next call.
    if (offerWallClickHistory.empty() || !m || !m->hasLoadPromotGameList()) return;
    bool changed = false;
    for (Record& r : offerWallClickHistory) {
        // Zero marks a record whose reward could not be read. AddOfferWallItem itself doesn't
        // record a 0, and a record with another value is left alone.
        if (r.rewardValue != 0) continue;
        const PromotGame* game = m->GetGameInfoFromAllGameList(r.gameId);
        if (!game) {
            PromotDebug::LogWarning("didn't find target game info. game id:(" + r.gameId + ")");
            continue;
        }
        const int value = GetOfferWallRewardValue(*game, true);
        // Still no usable token: the record keeps its 0 and is tried again next time.
        if (value == 0) continue;
        PromotDebug::LogWarning("CheckUpdateErrorRewardValue. game id:(" + r.gameId + "). Reward Value change from:(" +
                                std::to_string(r.rewardValue) + ") to:(" + std::to_string(value) + ")");
        r.rewardValue = value;
        changed = true;
    }
    // One save after the loop covers all the repaired records, and none is made if nothing
    // changed.
    if (changed) PromotPlayerPrefs::SetListValue(PromotPlayerPrefs::kOfferWallClickHistory, offerWallClickHistory);
}

void PromotOfferWallList::ResetStatics() {
    // Clears the state in memory but not the stored lists, which are loaded again on next use.
    // nextListener_ keeps counting, so an id held from before can't remove a listener added
    // afterwards.
    _instance = engine::Ref<PromotOfferWallList>();
    initedRecordDatas = false;
    offerWallClickHistory.clear();
    offerWallRewardHistory.clear();
    listeners_.clear();
}

// ---------------------------------------------------------------- the window

PromotOfferWallList* PromotOfferWallList::Instance() {
    // Returns the existing wall or builds one from the template; callers must expect nullptr when
    // there is no engine, resource or component.
    if (_instance) return _instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* go = nullptr;
    if (engine::Resources::Exists<engine::Template>("PromotOfferWallList"))
        if (auto tmpl = engine::Resources::Load<engine::Template>("PromotOfferWallList")) go = engine::Instantiate(tmpl);
    if (!go) {
        PromotDebug::LogError("Can't find target item:(PromotOfferWallList). (the resource is missing)");
        return nullptr;
    }
    PromotOfferWallList* wall = go->GetComponent<PromotOfferWallList>();
    if (!wall) {
        PromotDebug::LogError("Can't find target item:(PromotOfferWallList). (the resource has no PromotOfferWallList component)");
        // The object just created is of no use without the component and would otherwise stay in
        // the scene.
        engine::Destroy(go);
        return nullptr;
    }
    go->SetName("PromotOfferWallList");
    engine::Scenes::KeepAcrossLoads(go);
    _instance = wall;
    // A new wall starts with its root item hidden, so creating it is not yet showing it; Show
    // switches the root on.
    wall->InitItems();
    return wall;
}

void PromotOfferWallList::ShowOfferWall() {
    if (!CheckAllowOfferWallButton()) {
        PromotDebug::LogError("not allow to show PromotOfferWall");
        return;
    }
    // Called for its log message: a missing listener is reported, but the window opens all the
    // same.
    CheckHasAddRewardEvent(true);
    if (PromotOfferWallList* wall = Instance()) wall->Show();
}

void PromotOfferWallList::Awake() {
    // The first wall to wake becomes the shared instance and a later one doesn't replace it. A
    // wall adopted this way is returned by Instance as it is, without the hiding and
    // keep-across-loads steps done there.
    if (!_instance) _instance = this;
}

void PromotOfferWallList::OnDestroy() {
    // The check matters when a second wall is destroyed: it must not clear the reference to the
    // one in use.
    if (_instance.Get() == this) _instance = engine::Ref<PromotOfferWallList>();
}

void PromotOfferWallList::Show() {
    gameObject()->SetActive(true);
    PromotDetailFillItem::SetActive(rootItem.Get(), true);
}

void PromotOfferWallList::Close() {
    if (destroyToClose) engine::Destroy(gameObject());
    else gameObject()->SetActive(false);
}

bool PromotOfferWallList::IsInShowing() const {
    // Both flags are needed. A freshly built wall is active with its root hidden, and a wall
    // closed without being destroyed is inactive with its root still on; neither counts as
    // showing.
    return gameObject()->activeSelf() && rootItem && rootItem->activeSelf();
}

void PromotOfferWallList::InitItems() { PromotDetailFillItem::SetActive(rootItem.Get(), false); }

void PromotOfferWallList::CheckAutoClose() {
    PromotOfferWallList* wall = _instance.Get();
    if (!wall) {
        PromotDebug::Log("PromotOfferWallList.CheckAutoClose. null instance. not need close");
        return;
    }
    const bool showing = wall->IsInShowing();
    // Asked without requiring a listener, so the window also closes for an installed game when
    // nobody is registered yet.
    const bool waiting = CheckNeedClaimReward(false);
    PromotDebug::Log(std::string("PromotOfferWallList.CheckAutoClose. inShowingFlag:(") + engine::text::BoolText(showing) +
                     "), waitForClaimFlag:(" + engine::text::BoolText(waiting) + ")");
    if (showing && waiting) {
        wall->Close();
        if (QuilletManagers* m = QuilletManagers::instance.Get()) m->CheckAndRemoveInstallGames();
    }
}

void PromotOfferWallList::OnApplicationFocus(bool focus) {
    if (!focus) return;
    // The repair goes first: a record whose 0 has just become 50 then counts as waiting in
    // CheckAutoClose during the same focus change.
    CheckUpdateErrorRewardValue();
    CheckAutoClose();
}

void PromotOfferWallList::Update() {
    if (allowEscapeToClose && IsInShowing() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) Close();
}

// ---------------------------------------------------------------- game side

void PromotOfferWallButton::CheckButtonState() {
    offerWallFlag = PromotOfferWallList::CheckAllowOfferWallButton();
    // A true value here implies offerWallFlag is true as well, since CheckAllowOfferWallButton
    // accepts the same condition; the waiting look therefore doesn't appear under a hidden root.
    waitCliamStateFlag = PromotOfferWallList::CheckNeedClaimReward(true);
    PromotDetailFillItem::SetActive(childRootItem.Get(), offerWallFlag);
    // The layout flag is the opposite of visibility, so a hidden button is left out of its
    // parent's layout. It is written only when it differs.
    if (engine::ui::LayoutElement* e = rootLayoutElement.Get(); e && e->ignoreLayout != !offerWallFlag)
        e->ignoreLayout = !offerWallFlag;
    PromotDetailFillItem::SetActive(waitCliamRewardStateItems, waitCliamStateFlag);
    PromotDetailFillItem::SetActive(notWaitClaimRewardStateItems, !waitCliamStateFlag);
}

void PromotOfferWallRewardRegister::OnEnable() {
    // A non-zero id means the listener is already registered; a second one would deliver the same
    // reward twice.
    if (listenerId_) return;
    // The handler holds a Ref and checks it because TryClaimOfferWallReward calls a snapshot of
    // the listeners, so it can still run after this component was removed or destroyed by an
    // earlier one.
    engine::Ref<PromotOfferWallRewardRegister> self(this);
    listenerId_ = PromotOfferWallList::AddRewardListener([self](int value) {
        if (PromotOfferWallRewardRegister* r = self.Get()) r->ReceiveOfferReward(value);
    });
}

void PromotOfferWallRewardRegister::OnDisable() {
    PromotOfferWallList::RemoveRewardListener(listenerId_);
    // Back to 0 so that the next OnEnable registers again. While disabled, this component doesn't
    // count as a listener, and a claim with no other listener is refused.
    listenerId_ = 0;
}

void PromotOfferWallRewardRegister::ReceiveOfferReward(int value) {
    PromotDebug::Log(gameObject()->name() + ".ReceiveOfferReward. value:(" + std::to_string(value) + ")");
    OnOfferWallRewardEvent.Invoke(this, value);
}

namespace {
// The statics outlive a single engine, so in a test world both callbacks clear them, keeping one
// test's histories and listeners out of the next. Other worlds are left untouched.
const engine::EngineModuleRegistrar kOfferWallReset({"promotion offer wall", 62,
    [](engine::Engine& e) {
        if (e.isTestWorld()) PromotOfferWallList::ResetStatics();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) PromotOfferWallList::ResetStatics();
    }});
}  // namespace

}  // namespace Quillet
