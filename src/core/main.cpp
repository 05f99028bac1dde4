/*
 * Gives other code one place to read and change the player's saved progress. The static money and
 * stock calls reach the user row through Sington(), which creates the object when none is live,
 * and GetUserData caches that row. Payments and earnings all end in ChangeMoney, while the level
 * methods choose a field, key or path by the mode from ModeInfo and the row's nowScene. Awake
 * prepares the tables and lets the offer wall pay into the money; OnDestroy cuts that link.
 */
#include "core/main.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "promotion/promot_offer_wall.h"
#include "engine/scene/scenes.h"
#include "metagame/mode_info.h"

engine::Ref<Main> Main::sington;

ENGINE_COMPONENT(Main, engine::Component)
void Main::Describe(engine::TypeBuilder<Main>& t) {
    t.Field("scene1Name", &Main::scene1Name);
    t.Field("scene2Name", &Main::scene2Name);
    t.Method("TestNextCarAndReload", &Main::TestNextCarAndReload);
}

Main* Main::Sington() {
    if (Main* m = sington.Get()) return m;
    engine::GameObject* go = engine::GameObject::Create("Main");
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(go);
    Main* m = go->AddComponent<Main>();
    // Correct whether or not AddComponent has already run Awake, which fills an empty sington
    // itself.
    sington = m;
    return m;
}

void Main::Awake() {
    if (!sington) sington = this;
    GameDataExtensions::InitDataTables();
    // Only the instance held in sington listens, so a second Main does not add the same reward
    // twice. An id of 0 means not registered.
    if (sington.Get() == this && !offerWallListener_)
        offerWallListener_ = Quillet::PromotOfferWallList::AddRewardListener([](int total) { EarnMoney(total, true); });
}

void Main::OnDestroy() {
    Quillet::PromotOfferWallList::RemoveRewardListener(offerWallListener_);
    offerWallListener_ = 0;
}

std::shared_ptr<UserDataRecord> Main::GetUserData() {
    // While the cached row has no key, each call looks again, so a row that appears later is
    // picked up.
    if (!userData_ || userData_->Key.empty())
        userData_ = GameDataExtensions::TryGetCustom<UserDataRecord>(UserDataRecord::kRowKey);
    return userData_;
}

int Main::nowlevel() {
    auto user = GetUserData();
    if (!user) return 0;
    return ModeInfo::GetSington()->IsInMissionMode() ? user->nowlevel.Get() : user->nowPipeLevel.Get();
}

void Main::SetNowlevel(int level) {
    auto user = GetUserData();
    if (!user) return;
    if (ModeInfo::GetSington()->IsInMissionMode()) user->nowlevel = level;
    else user->nowPipeLevel = level;
}

std::string Main::GetLevelKey(int levelIndex) {
    const std::string n = std::to_string(levelIndex);
    // Crane mode is tested first, so the city does not matter there. Level 3 gives "pipelevel3" in
    // that mode, "level3" on the first city and "scene2level3" on any other.
    if (ModeInfo::GetSington()->IsInCraneMode()) return "pipelevel" + n;
    auto user = GetUserData();
    if (user && user->nowScene.Get() == scene1Name) return "level" + n;
    return "scene2level" + n;
}

std::string Main::GetLevelTemplate(int levelIndex) {
    const std::string n = std::to_string(levelIndex);
    auto user = GetUserData();
    // Without a user row the first city's path is used. Level 5 gives "Level/Level5" there and
    // "Level/scene2/Level5" on the city "scene2".
    if (!user || user->nowScene.Get() == scene1Name) return "Level/Level" + n;
    return "Level/" + user->nowScene.Get() + "/Level" + n;
}

std::string Main::LevelCity() {
    auto user = GetUserData();
    if (!user || !ModeInfo::GetSington()->IsInMissionMode()) return scene1Name;
    return user->nowScene.Get();
}

std::shared_ptr<LevelDataRecord> Main::GetNowLevelData(int levelIndex) {
    return GameDataExtensions::TryGetCustom<LevelDataRecord>(GetLevelKey(levelIndex));
}

std::map<std::string, std::string> Main::GetGameDate() { return GameDataExtensions::GetDataDictionary(); }

std::vector<std::string> Main::GetKeysBySchema(std::string_view tableName) {
    return GameDataExtensions::GetKeysList(tableName);
}

void Main::TestNextCarAndReload() {
    auto user = GetUserData();
    const auto keys = GetKeysBySchema(CarRecord::kTable);
    // An empty key list must stop here, because its size is the divisor below.
    if (!user || keys.empty()) return;
    const auto it = std::find(keys.begin(), keys.end(), user->nowcar.Get());
    const int count = static_cast<int>(keys.size());
    const int index = it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
    // With three keys, index 2 gives (2 + 3 + 1) % 3 = 0 and wraps to the first; the -1 of an
    // unknown key gives 3 % 3 = 0 as well.
    user->nowcar = keys[static_cast<size_t>((index + count + 1) % count)];
    engine::Scenes::ReloadActive();
}

bool Main::CheckEnoughtMoney(int count) {
    auto user = Sington()->GetUserData();
    return user && user->money.Get() >= count;
}

bool Main::CheckEnoughtMoney(const std::shared_ptr<UnLockItemRecord>& item) {
    return item && CheckEnoughtMoney(item->coin.Get());
}

void Main::EarnMoney(int count, bool playSoundEffect) { AdjustMoney(count, playSoundEffect); }

void Main::AdjustMoney(int countOffset, bool playSoundEffect) { ChangeMoney(countOffset, playSoundEffect); }

void Main::ChangeMoney(int64_t delta, bool playSoundEffect) {
    auto user = Sington()->GetUserData();
    if (user) {
        // Summed in 64 bits and clamped, so a huge reward or price never wraps the money around.
        const int64_t sum = static_cast<int64_t>(user->money.Get()) + delta;
        // For example, 2147483600 + 100 is stored as 2147483647.
        const int64_t clamped = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max());
        user->money = static_cast<int>(clamped);
    }
    if (playSoundEffect && SoundEffectPlayer()) SoundEffectPlayer()("Buy");
}

void Main::PayMoeny(const std::shared_ptr<UnLockItemRecord>& item, bool playSoundEffect) {
    if (!item) {
        engine::LogError("PayMoeny: no unlock item given; nothing paid.");
        return;
    }
    PayMoeny(item->coin.Get(), playSoundEffect);
    SellUnlockItems(item);
}

void Main::PayMoeny(int count, bool playSoundEffect) {
    // Negated in 64 bits: -count of INT_MIN would overflow as an int.
    ChangeMoney(-static_cast<int64_t>(count), playSoundEffect);
}

void Main::SellUnlockItems(const std::shared_ptr<UnLockItemRecord>& item) {
    if (!item) {
        engine::LogError("SellUnlockItems: the unlock item is missing; nothing sold.");
        return;
    }
    // A linked chain that loops back is cut: each row is sold at most once per call.
    std::set<std::string> sold;
    std::shared_ptr<UnLockItemRecord> current = item;
    while (current) {
        // With a chain A, B, A the third insert fails, so A and B each lose one unit at most.
        if (!sold.insert(current->Key).second) break;
        const int count = current->goodCount.Get();
        // An unlimited item ends the walk as well, so rows linked behind it keep their stock.
        if (count == -1) return;
        if (count < 1) {
            engine::LogWarning(current->Key + " --> Good have been sell out. Shouldn't be sell again");
            return;
        }
        current->goodCount = count - 1;
        const std::string linked = current->linkedUnlock.Get();
        if (linked.empty()) return;
        current = GameDataExtensions::TryGetCustom<UnLockItemRecord>(linked);
    }
}

void Main::SellUnlockItems(const IRecordPropertyUnLockItem* record) {
    SellUnlockItems(record ? record->GetUnLockItem() : nullptr);
}

bool Main::CheckUnlockItemsAvailable(const std::shared_ptr<UnLockItemRecord>& item) {
    // Tested against 0 rather than for a positive count, because -1 marks unlimited stock.
    return item && item->goodCount.Get() != 0;
}

// The function object is created on the first call, so a player can be installed even during
// static start-up; ChangeMoney tests it because it starts empty.
std::function<void(std::string_view)>& Main::SoundEffectPlayer() {
    static std::function<void(std::string_view)> player;
    return player;
}
