#pragma once
// The data facade: the user's data, the current level of the current mode, level keys, money and the stock of
// unlock items. One persistent object "Main", made on first use; every change is written through at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/car_record.h"
#include "core/game_data_extensions.h"
#include "core/level_data_record.h"
#include "core/unlock_item_record.h"
#include "core/user_data_record.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Main : public engine::Component {
    ENGINE_TYPE(Main)
    // The facade: the live one, else a new object "Main" kept across scene loads. Never null.
    static Main* Sington();

    void Awake() override;
    void OnDestroy() override;

    // The cached user row; looked up again as "UserData" when the cache is empty or has no key.
    std::shared_ptr<UserDataRecord> GetUserData();

    // The current level number of the current mode: the user's nowlevel in Mission, nowPipeLevel otherwise.
    int nowlevel();
    // Writes the current level number of the current mode through.
    void SetNowlevel(int level);

    // "pipelevel<n>" in Crane mode; else "level<n>" on the city "scene1", "scene2level<n>" otherwise.
    std::string GetLevelKey(int levelIndex);
    // The template a parking level plays: "Level/Level<n>" on the city "scene1", "Level/<city>/Level<n>" on another
    // city (each city's levels are laid on its own streets).
    std::string GetLevelTemplate(int levelIndex);
    // The city a level of the current mode plays in: the chosen city for the parking levels (each city has its
    // own), the first city for the free ride, the truck deliveries and the pipe levels, whose content is laid out
    // on its streets alone.
    std::string LevelCity();
    // The LevelDataRecord of GetLevelKey(levelIndex) (a zero record when the table has no such row).
    std::shared_ptr<LevelDataRecord> GetNowLevelData(int levelIndex);
    // Row key -> table name of every row.
    std::map<std::string, std::string> GetGameDate();
    // The row keys of a table in file order.
    std::vector<std::string> GetKeysBySchema(std::string_view tableName);
    // One record per row key of the table, in key order.
    template <class T>
    std::vector<std::shared_ptr<T>> GetAnyData(std::string_view tableName) {
        return GameDataExtensions::GetDataList<T>(tableName);
    }
    // Every CarRecord of the table "Car", in key order.
    std::vector<std::shared_ptr<CarRecord>> GetAllCars() { return GetAnyData<CarRecord>(CarRecord::kTable); }
    // Sets nowcar to the next key of "Car" (wrapping; an unknown key gives the first) and reloads the scene.
    void TestNextCarAndReload();

    // Whether the user's money is at least count (or the item's coin).
    static bool CheckEnoughtMoney(int count);
    static bool CheckEnoughtMoney(const std::shared_ptr<UnLockItemRecord>& item);
    // Adds count to the money (saved at once; the sum saturates at the int range); plays "Buy" when asked.
    static void EarnMoney(int count, bool playSoundEffect);
    static void AdjustMoney(int countOffset, bool playSoundEffect);
    // Takes the item's coin from the money, then sells one of the item's stock. No money check.
    static void PayMoeny(const std::shared_ptr<UnLockItemRecord>& item, bool playSoundEffect);
    // Takes count from the money. No money check.
    static void PayMoeny(int count, bool playSoundEffect);
    // Sells one unit of the item and, through linkedUnlock, of each linked item (each row once per call):
    // unlimited (-1) stays, sold out (< 1) logs "<key> --> Good have been sell out. Shouldn't be sell again".
    static void SellUnlockItems(const std::shared_ptr<UnLockItemRecord>& item);
    // Sells the unlock item of a record.
    static void SellUnlockItems(const IRecordPropertyUnLockItem* record);
    // Whether the item's goodCount is not 0.
    static bool CheckUnlockItemsAvailable(const std::shared_ptr<UnLockItemRecord>& item);

    // Who plays a sound effect by group name ("Buy"); the sound settings install it. Unset: no sound.
    static std::function<void(std::string_view)>& SoundEffectPlayer();

    std::string scene1Name = "scene1";
    std::string scene2Name = "scene2";

    static engine::Ref<Main> sington;

private:
    // Adds delta to the money (64-bit sum clamped to the int range, saved at once); plays "Buy" when asked.
    static void ChangeMoney(int64_t delta, bool playSoundEffect);

    std::shared_ptr<UserDataRecord> userData_;
    int offerWallListener_ = 0;  // the offer wall's payouts go into the money
};
