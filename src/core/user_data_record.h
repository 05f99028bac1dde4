#pragma once
// The one row of the table "UserData": the player's money, current levels, fuel, car and city.
#include "core/game_data_record.h"
#include "core/record_properties.h"

class UserDataRecord : public GameDataRecord, public IRecordPropertyMoney {
public:
    static constexpr const char* kTable = "UserData";
    static constexpr const char* kRowKey = "UserData";
    const char* TableName() const override { return kTable; }

    RecordField<int> money{*this, "money"};
    RecordField<int> nowlevel{*this, "nowlevel"};          // current parking level number
    RecordField<int> nowPipeLevel{*this, "nowPipeLevel"};  // current level number of every other mode
    RecordField<float> gameOil{*this, "gameOil"};          // fuel: amount, capacity, refill and empty times
    RecordField<float> MaxOil{*this, "MaxOil"};
    RecordField<float> oilAddTime{*this, "oilAddTime"};
    RecordField<float> emptyTime{*this, "emptyTime"};
    RecordField<std::string> nowcar{*this, "nowcar"};        // a Car key
    RecordField<std::string> nowScene{*this, "nowScene"};    // "scene1" or "scene2"
    RecordField<std::string> nowLoader{*this, "nowLoader"};  // the Car key chosen in the garage

    PARKSIM_IMPLEMENT_PROPERTY(int, Money, money)
};
