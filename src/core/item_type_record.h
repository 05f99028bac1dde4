#pragma once
// A row of the table "ItemType": what an unlock item gives; the row key names the kind (a member of
// ItemTypeKeys).
#include "core/game_data_record.h"
#include "core/record_properties.h"

enum class ItemTypeKeys { Vehicle, Wheel, Board, Paint, Scene, GameMode, Stunt, LotteryChance, CashPack, RemoveAd,
                          Image, LotteryEmpty };

class ItemTypeRecord : public GameDataRecord, public IRecordPropertyTypeName {
public:
    static constexpr const char* kTable = "ItemType";
    const char* TableName() const override { return kTable; }

    RecordField<std::string> TypeName{*this, "TypeName"};

    PARKSIM_IMPLEMENT_PROPERTY(std::string, TypeName, TypeName)
};

// The member name of an ItemTypeKeys value ("CashPack").
const char* ItemTypeKeyName(ItemTypeKeys key);
