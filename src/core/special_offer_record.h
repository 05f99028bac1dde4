/*
 * Binds each column to a member built with the record and the column's name, and serves the icon
 * and unlock-item interfaces from two of them.
 */
#pragma once
// A row of the table "SpecialOffer": a timed offer, its timing and the items it sells.
#include "core/game_data_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class SpecialOfferRecord : public GameDataRecord, public IRecordPropertyIcon, public IRecordPropertyUnLockItem {
public:
    // Usable without a record at hand; TableName returns the same constant, so both ways of asking
    // agree.
    static constexpr const char* kTable = "SpecialOffer";
    const char* TableName() const override { return kTable; }

    RecordField<bool> available{*this, "available"};
    RecordField<int> showDuration{*this, "showDuration"};  // seconds
    RecordField<int> normalWaitTime{*this, "normalWaitTime"};
    RecordField<int> purchaseWaitTime{*this, "purchaseWaitTime"};
    RecordField<std::string> icon{*this, "icon"};
    RecordRef<UnLockItemRecord> unLockItem{*this, "unLockItem"};
    RecordRefList<UnLockItemRecord> items{*this, "items"};

    PARKSIM_IMPLEMENT_PROPERTY(std::string, Icon, icon)
    std::shared_ptr<UnLockItemRecord> GetUnLockItem() const override { return unLockItem.Get(); }
    // Like its getter, this reaches unLockItem only; the items list is separate.
    void SetUnLockItem(std::shared_ptr<UnLockItemRecord> value) override { unLockItem.Set(std::move(value)); }
};
