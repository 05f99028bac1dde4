/*
 * Turns the level rows of the current mode into clickable icons. LevelSelect::Start picks the rows
 * by key prefix, has the list maker clone the icons, and pairs levelList[i] with levelData[i], an
 * index that the reward step relies on too. Each LevelIcon draws its number, lock, stars and
 * reward slots from its own row, and can look that row up again by key. Outside the crane mode,
 * Start then grants unclaimed rewards and queues their tips in m_tips, where each closing tip
 * opens the next.
 */
#include "core/level_select.h"

#include <algorithm>
#include <string>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/item_record.h"
#include "core/level_data_record.h"
#include "core/level_list_maker.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/notification_center.h"
#include "core/page_select.h"
#include "core/scene_data_record.h"
#include "core/unlock_item_record.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/mode_info.h"
#include "metagame/unlock_type_panel.h"
#include "ui/items_tip_w.h"
#include "ui/widget_manager.h"

using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;

namespace {
// Dropping a single character is enough because level 1 has a one-digit number: "scene2level1"
// becomes "scene2level".
std::string ModePrefix() {
    // The key of level 1 without its number.
    std::string prefix = Main::Sington()->GetLevelKey(1);
    prefix.pop_back();
    return prefix;
}

// Skips as many characters as the prefix has and parses the rest, so the caller must pass a key
// that starts with it: "level12" after "level" gives 12. The min keeps substr from throwing on a
// key shorter than the prefix; text that does not parse gives 0.
int NumberAfter(const std::string& key, const std::string& prefix) {
    auto n = engine::text::ParseInt64(std::string_view(key).substr(std::min(prefix.size(), key.size())));
    return n ? static_cast<int>(*n) : 0;
}

// An empty path means no picture and gives null without a load, so callers test the result.
std::shared_ptr<engine::ui::Sprite> LoadSprite(const std::string& path) {
    return path.empty() ? nullptr : engine::Resources::Load<engine::ui::Sprite>(path);
}
}  // namespace

// ------------------------------------------------------------------------------------------- LevelRewardInfo

ENGINE_RECORD(LevelRewardInfo)
void LevelRewardInfo::Describe(engine::RecordBuilder<LevelRewardInfo>& r) {
    r.Field("rewardRoot", &LevelRewardInfo::rewardRoot);
    r.Field("rewardImg", &LevelRewardInfo::rewardImg);
    r.Field("rewardText", &LevelRewardInfo::rewardText);
    r.Field("hasGotColor", &LevelRewardInfo::hasGotColor);
}

void LevelRewardInfo::SetValue(const std::string& iconPath, const std::string& text, bool hasGot) {
    const engine::Color color = hasGot ? hasGotColor : engine::Color::White();
    if (engine::ui::Image* img = rewardImg.Get()) {
        // Without its picture the slot shows the text alone rather than a blank tile.
        auto sprite = LoadSprite(iconPath);
        // A failed load leaves the old sprite in place, but the toggle below hides the image, so a
        // stale picture is not seen.
        if (sprite) img->sprite = sprite;
        img->color = color;
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(img), !hasGot && sprite != nullptr);
    }
    if (engine::ui::Text* t = rewardText.Get()) {
        t->SetText(text);
        t->color = color;
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(t), !hasGot);
    }
}

// ------------------------------------------------------------------------------------------------- LevelIcon

ENGINE_COMPONENT(LevelIcon, engine::Component)
void LevelIcon::Describe(engine::TypeBuilder<LevelIcon>& t) {
    t.Field("levelText", &LevelIcon::levelText);
    t.Field("lockLevelText", &LevelIcon::lockLevelText);
    t.Field("lockedRoot", &LevelIcon::lockedRoot);
    t.Field("lockimage", &LevelIcon::lockimage);
    t.Field("stars", &LevelIcon::stars);
    t.Field("star", &LevelIcon::star);
    t.Field("levelRewardRoot", &LevelIcon::levelRewardRoot);
    t.Field("levelReward", &LevelIcon::levelReward);
    t.Field("isPipMode", &LevelIcon::isPipMode);
    t.Field("itemLayout", &LevelIcon::itemLayout);
    t.Method("OnClick", &LevelIcon::OnClick);
}

void LevelIcon::Start() {
    if (auto* button = gameObject()->GetComponent<engine::ui::Button>()) {
        // The listener holds a Ref and tests it at each click, so a click after the icon is gone
        // does nothing.
        engine::Ref<LevelIcon> self(this);
        button->onClick.AddListener([self] {
            if (self.Get()) self->OnClick();
        });
    }
}

// Uses the row as given, without looking it up again.
void LevelIcon::FreshData(std::shared_ptr<LevelDataRecord> row) {
    data = std::move(row);
    FreshLevelState(false);
}

// Swaps the held row for the one the table gives now. A failed lookup leaves data null, which is
// why both callers test data after this call.
void LevelIcon::Reload() {
    if (data) data = GameDataExtensions::TryGetCustom<LevelDataRecord>(data->Key);
}

// Sets level and starCount before choosing a look, since ShowNumber reads the first and SetStars
// the second. The lock is tested before the stars, so a locked row with stars still shows as
// locked.
void LevelIcon::FreshLevelState(bool reload) {
    if (reload) Reload();
    if (!data) return;
    gameObject()->SetName(data->Key);
    if (!data->levelRewardItems.Get().empty()) ItemsLayout::SetItemLayout(itemLayout, GetRewardList(*data));
    // Crane keys use a fixed prefix, so "pipelevel7" gives 7 whatever prefix holds.
    level = NumberAfter(data->Key, isPipMode ? std::string("pipelevel") : prefix);
    starCount = data->nowStars.Get();
    if (!data->isunlock.Get()) SetLock();
    else if (starCount <= 0) SetNoStar();
    else SetStars();
    // The row is already as fresh as the caller asked for, so no second lookup is needed.
    SetRewardState(false);
}

void LevelIcon::ShowNumber(engine::ui::Text* text) {
    if (text) text->SetText(engine::text::FormatInt(level));
}

// Sets islock, which makes OnClick stop after its sound. The number is still written to levelText,
// although that text is hidden here.
void LevelIcon::SetLock() {
    islock = true;
    UnlockTypePanel::ToggleOjectActive(lockedRoot, true);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockimage.Get()), true);
    UnlockTypePanel::ToggleOjectActive(star, false);
    ShowNumber(levelText.Get());
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(levelText.Get()), false);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockLevelText.Get()), false);
}

void LevelIcon::SetStars() {
    islock = false;
    UnlockTypePanel::ToggleOjectActive(lockedRoot, false);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockimage.Get()), false);
    UnlockTypePanel::ToggleOjectActive(star, true);
    // Star i lights when i is below starCount: with three images and two stars, 0 and 1 are on and
    // 2 is off. A count above the number of images simply lights them all.
    for (size_t i = 0; i < stars.size(); ++i)
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(stars[i].Get()),
                                           static_cast<int>(i) < starCount);
    ShowNumber(levelText.Get());
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(levelText.Get()), true);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockLevelText.Get()), false);
}

// An open level without stars has two looks. Only a parking icon in mission mode keeps lockedRoot
// on and shows its number in lockLevelText; the others use the plain look of SetNoStarCrane.
void LevelIcon::SetNoStar() {
    if (isPipMode || !ModeInfo::GetSington()->IsInMissionMode()) {
        SetNoStarCrane();
        return;
    }
    // The icon stays playable although lockedRoot is shown below: OnClick goes by this flag, not
    // by what is visible.
    islock = false;
    UnlockTypePanel::ToggleOjectActive(lockedRoot, true);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockimage.Get()), false);
    UnlockTypePanel::ToggleOjectActive(star, false);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(levelText.Get()), false);
    ShowNumber(lockLevelText.Get());
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockLevelText.Get()), true);
}

// Also serves parking levels outside mission mode. It differs from SetStars only in hiding the
// star group and leaving the single stars alone.
void LevelIcon::SetNoStarCrane() {
    islock = false;
    UnlockTypePanel::ToggleOjectActive(lockedRoot, false);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockimage.Get()), false);
    UnlockTypePanel::ToggleOjectActive(star, false);
    ShowNumber(levelText.Get());
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(levelText.Get()), true);
    UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(lockLevelText.Get()), false);
}

// Null entries are dropped. For items A with stock 3 and B with stock 0 and a backup C, the result
// is A, C; two sold-out items would give C twice.
std::vector<std::shared_ptr<UnLockItemRecord>> LevelIcon::GetRewardList(const LevelDataRecord& row) {
    std::vector<std::shared_ptr<UnLockItemRecord>> out;
    for (const auto& item : row.levelRewardItems.Get()) {
        if (!item) continue;
        if (item->goodCount.Get() == 0 && !row.backupRewardItemKey.Get().empty()) {
            // If the backup key finds no row, control falls through and the sold-out item itself
            // is listed.
            if (auto backup = GameDataExtensions::TryGetCustom<UnLockItemRecord>(row.backupRewardItemKey.Get())) {
                out.push_back(backup);
                continue;
            }
        }
        out.push_back(item);
    }
    return out;
}

void LevelIcon::BindSlots() {
    // A copied icon keeps the template's slot references (records are copied as they are): slot i is then
    // child i of levelRewardRoot, with the first Image and Text below it.
    engine::GameObject* root = levelRewardRoot.Get();
    if (!root) return;
    const auto children = root->transform()->children();
    for (size_t i = 0; i < levelReward.size(); ++i) {
        LevelRewardInfo& slot = levelReward[i];
        engine::GameObject* own = slot.rewardRoot.Get();
        // A slot that already points below this icon is kept, so repeated calls do not rebind it.
        if (own && own->transform()->IsChildOf(transform())) continue;
        if (i >= children.size()) {
            // With no child to stand for this slot, its references are cleared; otherwise it would
            // go on changing the objects of the icon it was copied from.
            slot = LevelRewardInfo{};
            continue;
        }
        engine::GameObject* child = children[i]->gameObject();
        slot.rewardRoot = child;
        const auto images = child->GetComponentsInChildren<engine::ui::Image>(true);
        const auto texts = child->GetComponentsInChildren<engine::ui::Text>(true);
        // An absent Image or Text becomes null, which SetValue accepts by skipping that part.
        slot.rewardImg = images.empty() ? nullptr : images.front();
        slot.rewardText = texts.empty() ? nullptr : texts.front();
    }
}

void LevelIcon::SetRewardState(bool reload) {
    if (reload) Reload();
    if (!data) return;
    // Must come before any slot is written, or a cloned icon would draw its rewards into the
    // template's objects.
    BindSlots();
    const auto items = GetRewardList(*data);
    if (items.empty()) {
        UnlockTypePanel::ToggleOjectActive(levelRewardRoot, false);
        return;
    }
    // An icon whose items show through its layouts has no slots of its own: its claimed rewards hide the bar.
    UnlockTypePanel::ToggleOjectActive(levelRewardRoot, !levelReward.empty() || !data->hadRewarded.Get());
    // All slots are hidden first, so those beyond the item count stay hidden: two items in three
    // slots show slots 0 and 1. Items beyond the last slot are not drawn.
    for (auto& slot : levelReward) UnlockTypePanel::ToggleOjectActive(slot.rewardRoot, false);
    for (size_t i = 0; i < items.size() && i < levelReward.size(); ++i) {
        UnlockTypePanel::ToggleOjectActive(levelReward[i].rewardRoot, true);
        levelReward[i].SetValue(items[i]->unlockIcon.Get(), items[i]->info.Get(), data->hadRewarded.Get());
    }
}

void LevelIcon::OnClick() {
    engine::audio::Sounds::Play("Menu_Click01");
    // Tested after the sound, so a locked icon still clicks audibly but starts nothing.
    if (islock || !data) return;
    // The icon belongs to the current mode: its number is that mode's current level.
    Main::Sington()->SetNowlevel(level);
    Loading::LoadScene("ingame", "Loading");
}

// ----------------------------------------------------------------------------------------------- LevelSelect

ENGINE_COMPONENT(UnlockAllItems_Levels, AnalyticsEvent)
void UnlockAllItems_Levels::Describe(engine::TypeBuilder<UnlockAllItems_Levels>& t) {
    DescribeBase(t);
    t.Field("levelSelect", &UnlockAllItems_Levels::levelSelect);
}

ENGINE_COMPONENT(LevelSelect, engine::Component)
void LevelSelect::Describe(engine::TypeBuilder<LevelSelect>& t) {
    t.Field("maker", &LevelSelect::maker);
    t.Field("pageSelect", &LevelSelect::pageSelect);
    t.Field("unlockAllLevels", &LevelSelect::unlockAllLevels);
    t.Field("anchorPosition", &LevelSelect::anchorPosition);
    t.Method("UnlockAllLevels", &LevelSelect::UnlockAllLevels);
    t.Method("Back", &LevelSelect::Back);
    t.Method("PlayAni", &LevelSelect::PlayAni);
}

// The prefix is compared from the first character, so with "level" neither "pipelevel3" nor
// "scene2level3" matches, and the digit test drops "level3b". The size test is needed as well: for
// the bare key "level" the digit search would start at the end, find nothing and let it pass.
std::vector<std::string> LevelSelect::ModeLevelKeys() {
    const std::string prefix = ModePrefix();
    std::vector<std::string> keys;
    for (const std::string& key : GameDataExtensions::GetKeysList(LevelDataRecord::kTable)) {
        const bool digits = key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
                            key.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        if (digits) keys.push_back(key);
        else engine::Log("Level key of another mode or city skipped: " + key);
    }
    return keys;
}

// Scans the whole table on each call. It counts keys, so it can exceed the size of ModeLevelList,
// which leaves out keys whose row is not found.
int LevelSelect::GetNowModeLevelCount() { return static_cast<int>(ModeLevelKeys().size()); }

// A position in the result need not be the level number minus one, as rows follow table order and
// failed lookups are left out; icons therefore read their number from the key.
std::vector<std::shared_ptr<LevelDataRecord>> LevelSelect::ModeLevelList() const {
    std::vector<std::shared_ptr<LevelDataRecord>> rows;
    for (const std::string& key : ModeLevelKeys())
        if (auto row = GameDataExtensions::TryGetCustom<LevelDataRecord>(key)) rows.push_back(row);
    return rows;
}

// The order matters: rows are collected first because their count sizes the icon list, and icons
// are filled before rewards are granted because granting redraws some of them.
void LevelSelect::Start() {
    isPipeMode = ModeInfo::GetSington()->IsInCraneMode();
    levelData = ModeLevelList();
    const std::string prefix = ModePrefix();
    if (LevelListMaker* m = maker.Get()) {
        // Five columns by four rows must equal kIconsPerPage (20), which the page arithmetic at
        // the end of this method uses.
        m->tileX = 5;
        m->tileY = 4;
        levelList = m->MakeList(static_cast<int>(levelData.size()));
    }
    for (size_t i = 0; i < levelList.size() && i < levelData.size(); ++i) {
        LevelIcon* icon = levelList[i].Get() ? levelList[i]->GetComponent<LevelIcon>() : nullptr;
        if (!icon) continue;
        // The mode flag and prefix have to be set before FreshLevelState, which uses them to read
        // the number from the key.
        icon->isPipMode = isPipeMode;
        icon->prefix = prefix;
        icon->data = levelData[i];
        icon->FreshLevelState(false);
    }
    if (isPipeMode) {
        if (levelList.size() > anchorPosition.size())
            engine::LogWarning("More pipe levels than icon places: the levels beyond " +
                                   engine::text::FormatInt(static_cast<long long>(anchorPosition.size())) +
                                   " are not shown",
                               this);
        // Crane icons leave the grid and take the anchored position of the place with the same
        // index; an icon without a place is hidden.
        for (size_t i = 0; i < levelList.size(); ++i) {
            engine::GameObject* icon = levelList[i].Get();
            if (!icon) continue;
            if (i >= anchorPosition.size() || !anchorPosition[i].Get()) {
                icon->SetActive(false);
                continue;
            }
            auto* rect = dynamic_cast<engine::ui::RectTransform*>(icon->transform());
            auto* anchor = dynamic_cast<engine::ui::RectTransform*>(anchorPosition[i]->transform());
            if (rect && anchor) rect->SetAnchoredPosition3D(anchor->anchoredPosition3D());
        }
        HandRowsToOffer();
    } else {
        // Comes before the offer gets its rows, because granting replaces entries of levelData
        // with freshly looked-up ones. The crane branch grants nothing.
        GetLevelReward();
        HandRowsToOffer();
    }
    NotificationCenter::DefaultCenter()->AddObserver(this, "UnlockAllLevels");
    // The test for an empty list also keeps maxPage at 1 or more, so the clamp below never gets an
    // upper bound under its lower one.
    if (SelectType1* pages = pageSelect.Get(); pages && !levelList.empty()) {
        const int count = static_cast<int>(levelList.size());
        // Rounds up: 45 icons give (45 + 19) / 20 = 3 pages.
        pages->maxPage = (count + kIconsPerPage - 1) / kIconsPerPage;
        // Levels count from 1 and pages from 0: level 20 gives 19 / 20 = 0 and level 21 gives 20 /
        // 20 = 1. The clamp covers a current level past the list: level 70 gives page 3, which
        // becomes 2 when there are 3 pages.
        const int page = (Main::Sington()->nowlevel() - 1) / kIconsPerPage;
        pages->nowPage = std::clamp(page, 0, pages->maxPage - 1);
    }
}

void LevelSelect::OnDestroy() {
    // Only a live bus: a new one must not be made while the scene goes.
    if (NotificationCenter* bus = NotificationCenter::defaultCenter.Get()) bus->RemoveObserver(this, "UnlockAllLevels");
}

void LevelSelect::UnlockAllLevels() {
    engine::LogError("unlock all levels", this);
    // Passing true makes each icon look up its row again before it redraws, so changed locks and
    // stars show.
    for (auto& go : levelList)
        if (LevelIcon* icon = go.Get() ? go->GetComponent<LevelIcon>() : nullptr) icon->FreshLevelState(true);
}

void LevelSelect::Back() { Loading::LoadScene("Garage", "Loading"); }

// The offer is optional. It receives the rows as levelData holds them at the time of the call.
void LevelSelect::HandRowsToOffer() {
    UnlockAllItems_Levels* offer = unlockAllLevels.Get();
    if (!offer) return;
    offer->levelSelect = this;
    offer->SetDatas(levelData);
}

void LevelSelect::GetLevelReward() {
    // Every completed, unclaimed level in list order: its items are granted and the claim stored before any tip
    // shows, so closing the game during the tips loses nothing.
    for (size_t i = 0; i < levelData.size(); ++i) {
        auto row = GameDataExtensions::TryGetCustom<LevelDataRecord>(levelData[i]->Key);
        if (!row || row->levelRewardItems.Get().empty() || !row->isCompleted.Get() || row->hadRewarded.Get()) continue;
        // The list is fixed before anything is granted, so the choice between an item and its
        // backup is made once per level, and the grants and tips below use the same items.
        const auto items = LevelIcon::GetRewardList(*row);
        row->hadRewarded.Set(true);
        levelData[i] = row;
        for (const auto& item : items) {
            FirstPurchaseControl::RewardItem(this, item, "Level Reward", true);
            // The tip keeps copies of the strings, so it does not depend on the item record when
            // it opens later.
            m_tips.push_back({item->unlockIcon.Get(), item->info.Get()});
        }
        // Granting does not depend on an icon: without one, only the redraw is skipped.
        if (i < levelList.size() && levelList[i].Get())
            if (LevelIcon* icon = levelList[i]->GetComponent<LevelIcon>()) {
                rewardLevelIcon = icon;
                // The icon still holds the row it was given in Start, so it looks the row up again
                // to show the claim.
                icon->SetRewardState(true);
            }
    }
    ShowNextTip();
}

// Opens one tip per call and relies on the tip's callback for the next; an empty queue ends the
// chain.
void LevelSelect::ShowNextTip() {
    if (m_tips.empty()) return;
    WidgetManager* manager = WidgetManager::Instance();
    if (!manager) {
        m_tips.clear();
        return;
    }
    // Copied, not referenced, because pop_front destroys the element. Removing it before the tip
    // opens means the callback finds the next one in front.
    const PendingTip tip = m_tips.front();
    m_tips.pop_front();
    auto* itemsTip =
        dynamic_cast<Varnel::Widget::ItemsTipW*>(manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true));
    if (!itemsTip) {
        // The items are granted already: only their tips are lost.
        engine::LogError("The reward tip panel OutletsTipPanel has no ItemsTipW: reward tips not shown", this);
        m_tips.clear();
        return;
    }
    // The tip runs its own sequence and calls back as it closes: then the next one opens.
    std::vector<std::shared_ptr<engine::ui::Sprite>> icons;
    // Without a sprite the list stays empty and the tip is given its text alone.
    if (auto sprite = LoadSprite(tip.icon)) icons.push_back(sprite);
    // The tip may close after this list is gone; the Ref then yields null and the chain stops.
    engine::Ref<LevelSelect> self(this);
    itemsTip->SetIcons(false, icons);
    itemsTip->SetText(tip.text, [self] {
        if (self.Get()) self->ShowNextTip();
    });
}

// Pushes the same panel with the same flags as ShowNextTip, but sets no icon or text and leaves
// the queue alone.
void LevelSelect::PlayAni() {
    if (WidgetManager* manager = WidgetManager::Instance())
        manager->Push(WidgetName::OutletsTipPanel, true, true, false, false, true);
}
