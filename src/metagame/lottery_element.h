#pragma once
// The prize slots of the prize spin. ViewData is one slot's record (its lottery row, current prize, icon and
// weight), shared by the spin engine and the slot's view; LotteryBaseElement is the view of one slot (icon,
// prize text, available and unavailable marks, chosen background, selection marks) with the list operations that
// build and fill a row of views from the records. The wheel's slots add their coloured sector.
#include <memory>
#include <string>
#include <vector>

#include "core/lottery_record.h"
#include "core/unlock_item_record.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class Image;
class Sprite;
class Text;
}  // namespace engine::ui
class ImageSpriteSizeSetter;

class LotteryBaseElement;

// One prize slot: the lottery row it came from and the prize it offers now.
struct LotteryViewData {
    std::string key;                               // the lottery row key
    std::string info;                              // extra text of the slot view (not filled from the row)
    std::shared_ptr<engine::ui::Sprite> iconSprite;  // the prize icon (loaded from the prize's icon path)
    float probability = 0;                          // the row's weight; 0 once the slot is unavailable
    int repeatbility = 0;                           // the prize count at which the row is forced
    std::string backupUnlockItemKey;                // the replacement prize's key
    std::shared_ptr<UnLockItemRecord> unLockItem;   // the current prize (the row's or the replacement)

    using List = std::vector<std::shared_ptr<LotteryViewData>>;

    // key, prize info, info, icon name ("" when none) and probability joined by ",".
    std::string ToString() const;
    // Copies key, prize, icon, probability, repeatbility and backup key from the row (looked up again by key).
    void SetViewData(const LotteryRecord& row);
    // Switches the prize to the replacement when the prize's key differs from backupUnlockItemKey and that key
    // names an existing "UnLockItem" row; true when it switched.
    bool CheckUseBackupUnlockItem();
    // Reads the prize's record again, so its stock is the stored one (a sale elsewhere shows).
    void RefreshPrize();
    // The prize's item type key ("" without a prize).
    std::string ItemTypeKey() const;

    // The first record with that key, or null.
    static std::shared_ptr<LotteryViewData> GetTargetData(const List& list, const std::string& key);
    // The record of the row's key, else a new one filled from the row and appended.
    static std::shared_ptr<LotteryViewData> CheckAndGetTargetData(List& list, const LotteryRecord& row);
    // CheckAndGetTargetData for every row, in order.
    static void CheckDatas(List& list, const std::vector<std::shared_ptr<LotteryRecord>>& rows);
    // Whether the prize is in stock, switching to the replacement first when it is not (the availability rule).
    static bool CheckAvailable(LotteryViewData& data);
};

class LotteryBaseElement : public engine::Component {
    ENGINE_TYPE(LotteryBaseElement)
    using ViewData = LotteryViewData;

    std::shared_ptr<LotteryViewData> data = std::make_shared<LotteryViewData>();
    engine::Ref<engine::ui::Text> nameText, infoText;
    engine::Ref<ImageSpriteSizeSetter> iconImage;
    std::vector<engine::Ref<engine::GameObject>> selectFlagItems;
    bool isAvailable = true;
    std::vector<engine::Ref<engine::GameObject>> availableFlags, noAvailableFlags;
    engine::Ref<engine::ui::Image> itemBg;
    std::shared_ptr<engine::ui::Sprite> choosedSprite, unChooseSprite;

    // Applies the availability switch (an out-of-stock prize with a replacement becomes the replacement), keeps
    // the record and FreshItem.
    virtual void SetData(std::shared_ptr<LotteryViewData> record);
    // Names the object after the key, loads the icon (shown only when found), writes the prize text and info.
    virtual void FreshItem();
    // The marks of the flag; unavailable also zeroes the record's weight.
    void SetAvailable(bool flag);
    // The chosen or unchosen background.
    void SetChoose(bool flag);
    void ToggleSelectFlag(bool flag);

    using Views = std::vector<engine::Ref<LotteryBaseElement>>;
    // Reuses live views and makes the others from the template under parent, one per record, each given its
    // record; views past the record count are switched off, and a template lying under parent too.
    static void CreateViews(Views& views, engine::Transform* parent, LotteryBaseElement* itemTemplate,
                            const LotteryViewData::List& datas);
    // View i shows record (offset + i) mod count, the offset wrapped first.
    static void FreshViews(Views& views, const LotteryViewData::List& datas, int offset);
    // Every view's selection mark is flag; with flag and specialSelectIndex >= 0 only that view's.
    static void ToggleSelect(Views& views, const LotteryViewData::List& datas, bool flag, int specialSelectIndex);
};

// A wheel slot: its background sector is a radial fill of angle / 360, turned back by half the angle so the
// sector is centred on the slot.
class LotteryWheelElement : public LotteryBaseElement {
    ENGINE_TYPE(LotteryWheelElement)

    engine::Ref<engine::Transform> bgItemParent;
    std::vector<engine::Ref<engine::ui::Image>> bgFills;

    void SetAngleView(float angle);
    // Fill image j takes colour j.
    void SetColorView(const std::vector<engine::Color>& colors);
};

// The slots of the reel and of the moving frame: nothing added.
class LotteryAxisMoveElement : public LotteryBaseElement {
    ENGINE_TYPE(LotteryAxisMoveElement)
};
class LotteryFrameMoveElement : public LotteryBaseElement {
    ENGINE_TYPE(LotteryFrameMoveElement)
};
