/*
 * Binds the columns of one prize row to typed fields and offers some of them through the shared
 * property interfaces, so code that knows only those interfaces can read a prize's icon, texts and
 * unlock item.
 */
#pragma once
// A row of the table "Lottery": one prize of the prize spin.
#include "core/game_data_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class LotteryRecord : public GameDataRecord,
                      public IRecordPropertyIcon,
                      public IRecordPropertyInfo,
                      public IRecordPropertyShowName,
                      public IRecordPropertyUnLockItem {
public:
    static constexpr const char* kTable = "Lottery";
    const char* TableName() const override { return kTable; }

    // The base class is constructed before these members, so each can take *this in its
    // initializer.
    RecordField<int> lotteryListOrder{*this, "lotteryListOrder"};
    RecordField<int> repeatbility{*this, "repeatbility"};
    RecordField<float> probability{*this, "probability"};
    RecordField<std::string> showName{*this, "showName"};
    RecordField<std::string> icon{*this, "icon"};
    RecordField<std::string> backupUnlockItemKey{*this, "backupUnlockItemKey"};
    RecordField<std::string> info{*this, "info"};
    RecordRef<UnLockItemRecord> unLockItem{*this, "unLockItem"};

    PARKSIM_IMPLEMENT_PROPERTY(std::string, Icon, icon)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, Info, info)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, ShowName, showName)
    std::shared_ptr<UnLockItemRecord> GetUnLockItem() const override { return unLockItem.Get(); }
    // Written out instead of using the macro because unLockItem is a RecordRef that hands out a
    // shared pointer.
    void SetUnLockItem(std::shared_ptr<UnLockItemRecord> value) override { unLockItem.Set(std::move(value)); }
};
