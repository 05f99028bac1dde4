/*
 * Turns lottery rows into slot records and shows each record through a view. A record is filled
 * from its row when its key first appears; after that only its prize is read again, and the prize
 * may change to the backup when stock is checked. Views hold the same record objects as the list
 * they are filled from, so a weight zeroed through a view is seen by every holder of that list.
 * CreateViews has to build the row first, because FreshViews and ToggleSelect only walk views that
 * already exist.
 */
#include "metagame/lottery_element.h"

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "engine/base/text.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/unlock_type_panel.h"
#include "ui/image_sprite_size_setter.h"

namespace {

std::shared_ptr<engine::ui::Sprite> LoadIcon(const std::shared_ptr<UnLockItemRecord>& prize) {
    if (!prize || prize->unlockIcon.Get().empty()) return nullptr;
    return engine::Resources::Load<engine::ui::Sprite>(prize->unlockIcon.Get());
}

// The remainder of a negative number is negative in C++, so it is lifted by count: -1 with count 8
// gives -1, then 7. A count of zero or less returns 0 and avoids dividing by zero.
int WrapIndex(int value, int count) {
    if (count <= 0) return 0;
    const int r = value % count;
    return r < 0 ? r + count : r;
}

}  // namespace

// --------------------------------------------------------------------------------------------- LotteryViewData

std::string LotteryViewData::ToString() const {
    const std::string prizeInfo = unLockItem ? unLockItem->info.Get() : std::string();
    const std::string iconName = iconSprite ? iconSprite->name : std::string();
    return key + "," + prizeInfo + "," + info + "," + iconName + "," + engine::text::FormatFloat(probability);
}

// The row found by key wins over the argument, which is used only when the lookup gives nothing.
// The prize has to be set before the icon, since the icon path comes from it.
void LotteryViewData::SetViewData(const LotteryRecord& row) {
    auto fresh = GameDataExtensions::TryGetCustom<LotteryRecord>(row.Key);
    // r refers into fresh, so fresh must stay alive until the last field is copied.
    const LotteryRecord& r = fresh ? *fresh : row;
    key = r.Key;
    unLockItem = r.unLockItem.Get();
    iconSprite = LoadIcon(unLockItem);
    probability = r.probability.Get();
    repeatbility = r.repeatbility.Get();
    backupUnlockItemKey = r.backupUnlockItemKey.Get();
}

// Prize and icon stay as they were unless all checks pass. A missing current prize does not block
// the switch, and once the prize carries the backup key further calls return false.
bool LotteryViewData::CheckUseBackupUnlockItem() {
    if (backupUnlockItemKey.empty()) return false;
    if (unLockItem && unLockItem->Key == backupUnlockItemKey) return false;
    // The key is looked for among the table's keys first, so one that names no row never reaches
    // TryGetCustom.
    const auto rows = GameDataExtensions::GetKeysList(UnLockItemRecord::kTable);
    bool exists = false;
    for (const auto& k : rows)
        if (k == backupUnlockItemKey) exists = true;
    if (!exists) return false;
    auto replacement = GameDataExtensions::TryGetCustom<UnLockItemRecord>(backupUnlockItemKey);
    if (!replacement) return false;
    unLockItem = std::move(replacement);
    iconSprite = LoadIcon(unLockItem);
    return true;
}

std::string LotteryViewData::ItemTypeKey() const { return unLockItem ? unLockItem->itemType.key() : std::string(); }

std::shared_ptr<LotteryViewData> LotteryViewData::GetTargetData(const List& list, const std::string& key) {
    for (const auto& d : list)
        if (d && d->key == key) return d;
    return nullptr;
}

// A record already in the list is returned as it is, without copying the row again. Loading the
// rows twice therefore makes no duplicates and keeps a weight that was set to 0 in between.
std::shared_ptr<LotteryViewData> LotteryViewData::CheckAndGetTargetData(List& list, const LotteryRecord& row) {
    if (auto found = GetTargetData(list, row.Key)) return found;
    auto made = std::make_shared<LotteryViewData>();
    made->SetViewData(row);
    list.push_back(made);
    return made;
}

void LotteryViewData::CheckDatas(List& list, const std::vector<std::shared_ptr<LotteryRecord>>& rows) {
    for (const auto& row : rows)
        if (row) CheckAndGetTargetData(list, *row);
}

// When the lookup fails the old prize object stays. The icon is not reloaded here; FreshItem does
// that for a view.
void LotteryViewData::RefreshPrize() {
    if (!unLockItem || unLockItem->Key.empty()) return;
    if (auto fresh = GameDataExtensions::TryGetCustom<UnLockItemRecord>(unLockItem->Key)) unLockItem = std::move(fresh);
}

// This changes the record as well as testing it. If the backup is out of stock too, the result is
// false but the record keeps the backup as its prize.
bool LotteryViewData::CheckAvailable(LotteryViewData& data) {
    data.RefreshPrize();
    if (data.unLockItem && Main::CheckUnlockItemsAvailable(data.unLockItem)) return true;
    if (data.CheckUseBackupUnlockItem()) return data.unLockItem && Main::CheckUnlockItemsAvailable(data.unLockItem);
    return false;
}

// ------------------------------------------------------------------------------------------ LotteryBaseElement

ENGINE_COMPONENT(LotteryBaseElement, engine::Component)
void LotteryBaseElement::Describe(engine::TypeBuilder<LotteryBaseElement>& t) {
    t.Field("nameText", &LotteryBaseElement::nameText);
    t.Field("infoText", &LotteryBaseElement::infoText);
    t.Field("iconImage", &LotteryBaseElement::iconImage);
    t.Field("selectFlagItems", &LotteryBaseElement::selectFlagItems);
    t.Field("isAvailable", &LotteryBaseElement::isAvailable);
    t.Field("availableFlags", &LotteryBaseElement::availableFlags);
    t.Field("noAvailableFlags", &LotteryBaseElement::noAvailableFlags);
    t.Field("itemBg", &LotteryBaseElement::itemBg);
    t.Field("choosedSprite", &LotteryBaseElement::choosedSprite);
    t.Field("unChooseSprite", &LotteryBaseElement::unChooseSprite);
    t.Method("FreshItem", &LotteryBaseElement::FreshItem);
    t.Method("SetAvailable", &LotteryBaseElement::SetAvailable);
    t.Method("SetChoose", &LotteryBaseElement::SetChoose);
    t.Method("ToggleSelectFlag", &LotteryBaseElement::ToggleSelectFlag);
}

// A null record becomes an empty one, so data is not null after this call. Stock is tested on the
// freshly read prize, before FreshItem draws it, so the view shows the backup at once when a
// switch happens.
void LotteryBaseElement::SetData(std::shared_ptr<LotteryViewData> record) {
    if (!record) record = std::make_shared<LotteryViewData>();
    record->RefreshPrize();
    if (!(record->unLockItem && Main::CheckUnlockItemsAvailable(record->unLockItem)))
        record->CheckUseBackupUnlockItem();
    data = std::move(record);
    FreshItem();
}

void LotteryBaseElement::FreshItem() {
    if (!data) return;
    if (!data->key.empty()) gameObject()->SetName(data->key);
    // The prize may have been replaced since the icon was last loaded, so it is loaded again and
    // written back to the shared record. ToString and the prize tip then use the same icon as the
    // view.
    data->iconSprite = LoadIcon(data->unLockItem);
    if (ImageSpriteSizeSetter* icon = iconImage.Get()) {
        icon->SetSprite(data->iconSprite);
        UnlockTypePanel::ToggleOjectActive(static_cast<engine::Component*>(icon), data->iconSprite != nullptr);
    }
    if (engine::ui::Text* t = nameText.Get()) t->SetText(data->unLockItem ? data->unLockItem->info.Get() : "");
    if (engine::ui::Text* t = infoText.Get()) t->SetText(data->info);
}

// Passing true later brings back the marks but not the weight, because the old value is kept
// nowhere.
void LotteryBaseElement::SetAvailable(bool flag) {
    isAvailable = flag;
    UnlockTypePanel::ToggleOjectActive(availableFlags, flag);
    UnlockTypePanel::ToggleOjectActive(noAvailableFlags, !flag);
    if (!flag && data) data->probability = 0;
}

void LotteryBaseElement::SetChoose(bool flag) {
    if (engine::ui::Image* bg = itemBg.Get()) bg->sprite = flag ? choosedSprite : unChooseSprite;
}

void LotteryBaseElement::ToggleSelectFlag(bool flag) { UnlockTypePanel::ToggleOjectActive(selectFlagItems, flag); }

void LotteryBaseElement::CreateViews(Views& views, engine::Transform* parent, LotteryBaseElement* itemTemplate,
                                     const LotteryViewData::List& datas) {
    for (size_t i = 0; i < datas.size(); ++i) {
        LotteryBaseElement* view = i < views.size() ? views[i].Get() : nullptr;
        // A view waiting to be destroyed can still be reached through its reference, so it counts
        // as missing and is replaced.
        if (view && (view->IsDestroyPending() || view->gameObject()->IsDestroyPending())) view = nullptr;
        if (!view && itemTemplate) {
            engine::GameObject* tplObject = itemTemplate->gameObject();
            // An earlier call may have left the template switched off by the last step below, so
            // it is switched on before being copied.
            if (!tplObject->activeSelf()) tplObject->SetActive(true);
            engine::GameObject* copy = engine::Instantiate(tplObject, parent);
            if (copy) {
                // Scale and position are set again after parenting, so the copy has the template's
                // local layout under parent.
                copy->transform()->SetLocalScale(tplObject->transform()->localScale());
                copy->transform()->SetLocalPosition(tplObject->transform()->localPosition());
                view = copy->GetComponent<LotteryBaseElement>();
            }
            // The entry is written even when no view came out of the copy, so view i still pairs
            // with record i.
            if (i < views.size()) views[i] = view;
            else views.push_back(view);
        }
        if (!view) continue;
        view->gameObject()->SetActive(true);
        view->SetData(datas[i]);
    }
    // Extra views are hidden and kept, so a later call with more records can reuse them.
    for (size_t i = datas.size(); i < views.size(); ++i)
        if (LotteryBaseElement* extra = views[i].Get()) extra->gameObject()->SetActive(false);
    if (itemTemplate && parent && itemTemplate->transform()->parent() == parent)
        itemTemplate->gameObject()->SetActive(false);
}

// With 5 records and offset -2 the offset wraps to 3, and views 0 to 4 show records 3, 4, 0, 1, 2.
// Views beyond the record count keep what they showed. Each SetData also reads the prize again, so
// stock changes show up here.
void LotteryBaseElement::FreshViews(Views& views, const LotteryViewData::List& datas, int offset) {
    const int count = static_cast<int>(datas.size());
    if (count == 0) return;
    offset = WrapIndex(offset, count);
    for (int i = 0; i < count && i < static_cast<int>(views.size()); ++i)
        if (LotteryBaseElement* v = views[static_cast<size_t>(i)].Get())
            v->SetData(datas[static_cast<size_t>((offset + i) % count)]);
}

// The first pass gives all views the flag; the second runs only for a special index and leaves one
// view marked. The index wraps by the record count: 9 with 8 records marks view 1.
void LotteryBaseElement::ToggleSelect(Views& views, const LotteryViewData::List& datas, bool flag,
                                      int specialSelectIndex) {
    const int count = static_cast<int>(datas.size());
    for (auto& v : views)
        if (LotteryBaseElement* e = v.Get()) e->ToggleSelectFlag(flag);
    if (!flag || specialSelectIndex < 0 || count == 0) return;
    const int only = specialSelectIndex % count;
    for (int i = 0; i < static_cast<int>(views.size()); ++i)
        if (LotteryBaseElement* e = views[static_cast<size_t>(i)].Get()) e->ToggleSelectFlag(i == only);
}

// ----------------------------------------------------------------------------------------- LotteryWheelElement

ENGINE_COMPONENT(LotteryWheelElement, LotteryBaseElement)
void LotteryWheelElement::Describe(engine::TypeBuilder<LotteryWheelElement>& t) {
    t.Field("bgItemParent", &LotteryWheelElement::bgItemParent);
    t.Field("bgFills", &LotteryWheelElement::bgFills);
}

// For eight equal slots the angle is 45, which gives a fill of 0.125 and a turn of -22.5 degrees.
void LotteryWheelElement::SetAngleView(float angle) {
    for (auto& f : bgFills)
        if (engine::ui::Image* img = f.Get()) img->fillAmount = angle / 360.0f;
    if (engine::Transform* bg = bgItemParent.Get()) bg->SetLocalEulerAngles({0, 0, -angle / 2});
}

void LotteryWheelElement::SetColorView(const std::vector<engine::Color>& colors) {
    // The loop stops at the shorter list, so fills without a colour keep the one they have.
    for (size_t j = 0; j < bgFills.size() && j < colors.size(); ++j)
        if (engine::ui::Image* img = bgFills[j].Get()) img->color = colors[j];
}

ENGINE_COMPONENT_NO_FIELDS(LotteryAxisMoveElement, LotteryBaseElement)
ENGINE_COMPONENT_NO_FIELDS(LotteryFrameMoveElement, LotteryBaseElement)
