#pragma once
// The garage's hint badges: the paint, wheel and upgrade tabs light up when the shown vehicle has something the
// player's cash could buy, refreshed every 0.2 s of game time. CheckDailyShow tells the menus whether the daily
// bonus still has something to give today.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CarRecord;
class Garage;
class ItemRecord;
class UserDataRecord;

class GarageUnlockCheck : public engine::Component {
    ENGINE_TYPE(GarageUnlockCheck)

    engine::Ref<Garage> targetGarage;
    engine::Ref<engine::GameObject> paintUnlockAvailable, tyreUnlockAvailable, upgradeAvailable;
    engine::Ref<engine::GameObject> buyCarAvailable;  // a fourth slot no refresh sets
    float freshInterval = 0.2f;
    float freshLeftTime = 0;
    int preCoinCount = -1;
    std::shared_ptr<UserDataRecord> userData;
    std::shared_ptr<CarRecord> preCarData;

    static constexpr int kMaxUpgradeLevel = 5;

    void Update() override;
    void FreshState();

    // Some item is locked and costs at most cash.
    static bool CheckItemUnlock(const std::vector<std::shared_ptr<ItemRecord>>& items, int cash);
    // Not at the last upgrade level and cash covers the upgrade.
    static bool CheckUpgrade(const CarRecord& car, int cash);
    // Some car is locked and costs at most cash.
    static bool CheckBuyCar(const std::vector<std::shared_ptr<CarRecord>>& cars, int cash);
    // A new day has begun (stored "NowDay" is not today's day of the year) or today's video reward is not taken.
    static bool CheckDailyShow();
};
