/*
 * Binds the columns of one "Item" row to typed fields and exposes unlock state, money, icon and
 * unlock item through property interfaces, so code can use them without knowing the record type.
 */
#pragma once
// A row of the table "Item": a paint or wheel item of a vehicle.
#include "core/game_data_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class ItemRecord : public GameDataRecord,
                   public IRecordPropertyIsunlock,
                   public IRecordPropertyMoney,
                   public IRecordPropertyIcon,
                   public IRecordPropertyUnLockItem {
public:
    static constexpr const char* kTable = "Item";
    const char* TableName() const override { return kTable; }

    // The quoted names are the keys handed to the record, separate from the C++ member names, so
    // renaming a member must leave its string unchanged, "resouce" included.
    RecordField<bool> isunlock{*this, "isunlock"};
    RecordField<bool> isTexture{*this, "isTexture"};
    RecordField<int> money{*this, "money"};
    RecordField<std::string> resouce{*this, "resouce"};
    RecordField<std::string> icon{*this, "icon"};
    RecordField<engine::Color> paintcolor{*this, "paintcolor"};
    RecordRef<UnLockItemRecord> unLockItem{*this, "unLockItem"};

    PARKSIM_IMPLEMENT_PROPERTY(bool, Isunlock, isunlock)
    PARKSIM_IMPLEMENT_PROPERTY(int, Money, money)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, Icon, icon)
    std::shared_ptr<UnLockItemRecord> GetUnLockItem() const override { return unLockItem.Get(); }
    void SetUnLockItem(std::shared_ptr<UnLockItemRecord> value) override { unLockItem.Set(std::move(value)); }
};
