#pragma once
// A row of the table "UnlockType": the ways an unlock item can be unlocked; the row key names the route
// (a member of UnlockTypeKeys).
#include "core/game_data_record.h"
#include "core/record_properties.h"

// The unlock routes; an item's route is open when its unlockType key contains the route's name.
enum class UnlockTypeKeys { Coin, WatchAd, CoinAndWatchAd, Tip };

class UnlockTypeRecord : public GameDataRecord, public IRecordPropertyTypeName {
public:
    static constexpr const char* kTable = "UnlockType";
    const char* TableName() const override { return kTable; }

    RecordField<std::string> TypeName{*this, "TypeName"};

    PARKSIM_IMPLEMENT_PROPERTY(std::string, TypeName, TypeName)
};

// The member name of an UnlockTypeKeys value ("Coin").
const char* UnlockTypeKeyName(UnlockTypeKeys key);
