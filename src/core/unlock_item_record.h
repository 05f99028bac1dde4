#pragma once
// A row of the table "UnLockItem": something the player can unlock or buy, its price, stock and routes.
#include "core/game_data_record.h"
#include "core/item_type_record.h"
#include "core/record_properties.h"
#include "core/unlock_type_record.h"

class UnLockItemRecord : public GameDataRecord, public IRecordPropertyInfo {
public:
    static constexpr const char* kTable = "UnLockItem";
    const char* TableName() const override { return kTable; }

    RecordField<int> goodCount{*this, "goodCount"};  // stock: -1 unlimited, 0 sold out, n > 0 left
    RecordField<int> coin{*this, "coin"};            // price in the game's money
    RecordField<std::string> linkedUnlock{*this, "linkedUnlock"};  // key of an item sold together with this one
    RecordField<std::string> unlockIcon{*this, "unlockIcon"};      // icon resource path
    RecordField<std::string> info{*this, "info"};                  // display text
    RecordRef<UnlockTypeRecord> unlockType{*this, "unlockType"};
    RecordRef<ItemTypeRecord> itemType{*this, "itemType"};

    // The icon path under its other name.
    const std::string& firstPurchaseIcon() const { return unlockIcon.Get(); }
    // Whether the item's unlockType key contains the route's name.
    bool HasUnlockRoute(UnlockTypeKeys route) const;
    // Whether the item's itemType key is the kind's name.
    bool IsItemType(ItemTypeKeys kind) const;

    PARKSIM_IMPLEMENT_PROPERTY(std::string, Info, info)
};
