/*
 * Binds the columns of one vehicle row to typed members, each built with the record itself and a
 * column name. The property interfaces let code that knows just unlock state, money, icon or
 * unlock item work on a car without naming this type.
 */
#pragma once
// A row of the table "Car": a vehicle, its price, upgrade state and look.
#include "core/game_data_record.h"
#include "core/item_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class CarRecord : public GameDataRecord,
                  public IRecordPropertyIsunlock,
                  public IRecordPropertyMoney,
                  public IRecordPropertyIcon,
                  public IRecordPropertyUnLockItem {
public:
    static constexpr const char* kTable = "Car";
    const char* TableName() const override { return kTable; }

    // The quoted name, not the member name, is what the base record gets, so it has to match the
    // column when a member is renamed.
    RecordField<bool> isunlock{*this, "isunlock"};
    RecordField<int> money{*this, "money"};          // price
    RecordField<int> nowLevel{*this, "nowLevel"};    // upgrade level
    RecordField<int> upDateMoney{*this, "upDateMoney"};
    RecordField<float> speed{*this, "speed"};
    RecordField<float> handl{*this, "handl"};
    RecordField<float> speedAdd{*this, "speedAdd"};
    RecordField<float> handlAdd{*this, "handlAdd"};
    RecordField<std::string> icon{*this, "icon"};
    RecordField<std::string> toshow{*this, "toshow"};  // the garage's show model, "ShowBus/" + toshow
    RecordRef<UnLockItemRecord> unLockItem{*this, "unLockItem"};
    // Preview and applied choice are separate references: trying a paint or wheel here leaves
    // nowpaint and nowwheel as they were.
    RecordRef<ItemRecord> temppaint{*this, "temppaint"};  // previewed paint
    RecordRef<ItemRecord> tempwheel{*this, "tempwheel"};  // previewed wheels
    RecordRef<ItemRecord> nowpaint{*this, "nowpaint"};    // applied paint
    RecordRef<ItemRecord> nowwheel{*this, "nowwheel"};    // applied wheels
    RecordRefList<ItemRecord> paint_list{*this, "paint_list"};
    RecordRefList<ItemRecord> wheel_list{*this, "wheel_list"};

    PARKSIM_IMPLEMENT_PROPERTY(bool, Isunlock, isunlock)
    PARKSIM_IMPLEMENT_PROPERTY(int, Money, money)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, Icon, icon)
    std::shared_ptr<UnLockItemRecord> GetUnLockItem() const override { return unLockItem.Get(); }
    // Writes through to the unLockItem member, so a change made by way of the interface shows when
    // the member is read directly.
    void SetUnLockItem(std::shared_ptr<UnLockItemRecord> value) override { unLockItem.Set(std::move(value)); }
};
