/*
 * Binds one table row's columns to typed fields, each built with its owning record and a column
 * name. Code that knows only a property interface reaches the unlock flag, price, info text or
 * unlock item through it, while the other columns are read from the public fields.
 */
#pragma once
// A row of the table "SceneData": a city scene ("scene1", "scene2"), its price and look.
#include "core/game_data_record.h"
#include "core/record_properties.h"
#include "core/unlock_item_record.h"

class SceneDataRecord : public GameDataRecord,
                        public IRecordPropertyIsunlock,
                        public IRecordPropertyMoney,
                        public IRecordPropertyInfo,
                        public IRecordPropertyUnLockItem {
public:
    static constexpr const char* kTable = "SceneData";
    const char* TableName() const override { return kTable; }

    // Base classes are constructed before these members, so the record handed over as *this
    // already has its GameDataRecord part.
    RecordField<bool> isunlock{*this, "isunlock"};
    RecordField<int> money{*this, "money"};
    RecordField<int> itemSkin{*this, "itemSkin"};
    RecordField<float> light{*this, "light"};
    RecordField<std::string> sceneName{*this, "sceneName"};
    RecordField<std::string> viewImage{*this, "viewImage"};
    RecordField<std::string> skymat{*this, "skymat"};
    RecordField<std::string> info{*this, "info"};
    RecordField<std::string> sceneShowName{*this, "sceneShowName"};
    RecordField<engine::Color> lightColor{*this, "lightColor"};
    RecordField<engine::Color> skyColor{*this, "skyColor"};
    RecordRef<UnLockItemRecord> unLockItem{*this, "unLockItem"};

    PARKSIM_IMPLEMENT_PROPERTY(bool, Isunlock, isunlock)
    PARKSIM_IMPLEMENT_PROPERTY(int, Money, money)
    PARKSIM_IMPLEMENT_PROPERTY(std::string, Info, info)
    std::shared_ptr<UnLockItemRecord> GetUnLockItem() const override { return unLockItem.Get(); }
    // The pointer comes by value and is moved on, so a caller that passes a copy keeps its own
    // reference.
    void SetUnLockItem(std::shared_ptr<UnLockItemRecord> value) override { unLockItem.Set(std::move(value)); }
};
