#pragma once
// A row of the table "LevelData": one level ("level<n>", "scene2level<n>", "pipelevel<n>"), its star limits,
// reward and progress.
#include "core/game_data_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class LevelDataRecord : public GameDataRecord,
                        public IRecordPropertyIsunlock,
                        public IRecordPropertyMoney,
                        public IRecordPropertyShowName {
public:
    static constexpr const char* kTable = "LevelData";
    const char* TableName() const override { return kTable; }

    RecordField<bool> isunlock{*this, "isunlock"};
    RecordField<bool> hadRewarded{*this, "hadRewarded"};
    RecordField<bool> isCompleted{*this, "isCompleted"};
    RecordField<int> nowStars{*this, "nowStars"};  // best stars so far, 0-3
    RecordField<int> money{*this, "money"};        // money per newly gained star
    RecordField<float> Time{*this, "Time"};
    RecordField<float> g1st{*this, "g1st"};  // star time limits in seconds
    RecordField<float> g2st{*this, "g2st"};
    RecordField<float> g3st{*this, "g3st"};
    RecordField<std::string> showName{*this, "showName"};
    RecordField<std::string> belongscene{*this, "belongscene"};
    RecordField<std::string> backupRewardItemKey{*this, "backupRewardItemKey"};
    RecordRefList<UnLockItemRecord> levelRewardItems{*this, "levelRewardItems"};

    PARKSIM_IMPLEMENT_PROPERTY(bool, Isunlock, isunlock)
    PARKSIM_IMPLEMENT_PROPERTY(int, Money, money)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, ShowName, showName)
};
