/*
 * Polls the shown car and the player's cash on a countdown and switches the badges from the
 * result. Update counts the time down; FreshState re-reads car and cash into the cached fields and
 * feeds them to static checks. Those checks keep no state of their own, so they can also be called
 * with other lists and amounts.
 */
#include "metagame/garage_unlock_check.h"

#include "core/car_record.h"
#include "core/item_record.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "metagame/daily_bonus_control.h"
#include "metagame/garage.h"
#include "metagame/unlock_type_panel.h"

ENGINE_COMPONENT(GarageUnlockCheck, engine::Component)
void GarageUnlockCheck::Describe(engine::TypeBuilder<GarageUnlockCheck>& t) {
    t.Field("targetGarage", &GarageUnlockCheck::targetGarage);
    t.Field("paintUnlockAvailable", &GarageUnlockCheck::paintUnlockAvailable);
    t.Field("tyreUnlockAvailable", &GarageUnlockCheck::tyreUnlockAvailable);
    t.Field("upgradeAvailable", &GarageUnlockCheck::upgradeAvailable);
    t.Field("buyCarAvailable", &GarageUnlockCheck::buyCarAvailable);
    t.Field("freshInterval", &GarageUnlockCheck::freshInterval);
    t.Method("FreshState", &GarageUnlockCheck::FreshState);
}

void GarageUnlockCheck::Update() {
    // The countdown starts at 0, which passes this test, so the first frame already refreshes. A
    // negative freshInterval would make that first refresh the last automatic one.
    if (freshLeftTime < 0) return;
    freshLeftTime -= static_cast<float>(engine::Time::deltaTime);
    if (freshLeftTime <= 0) FreshState();
}

void GarageUnlockCheck::FreshState() {
    freshLeftTime = freshInterval;
    userData = Main::Sington()->GetUserData();
    Garage* garage = targetGarage.Get();
    preCarData = garage ? garage->GetNowCar() : nullptr;
    preCoinCount = userData ? userData->money.Get() : 0;
    const CarRecord* car = preCarData.get();
    // A missing garage or car makes this false, and the && below then skips the checks, so a null
    // car is never dereferenced. A locked car shows no badge either.
    const bool owned = car && car->isunlock.Get();
    UnlockTypePanel::ToggleOjectActive(paintUnlockAvailable, owned && CheckItemUnlock(car->paint_list.Get(), preCoinCount));
    UnlockTypePanel::ToggleOjectActive(tyreUnlockAvailable, owned && CheckItemUnlock(car->wheel_list.Get(), preCoinCount));
    UnlockTypePanel::ToggleOjectActive(upgradeAvailable, owned && CheckUpgrade(*car, preCoinCount));
}

bool GarageUnlockCheck::CheckItemUnlock(const std::vector<std::shared_ptr<ItemRecord>>& items, int cash) {
    for (const auto& item : items)
        if (item && !item->isunlock.Get() && item->money.Get() <= cash) return true;
    return false;
}

bool GarageUnlockCheck::CheckUpgrade(const CarRecord& car, int cash) {
    return car.nowLevel.Get() != kMaxUpgradeLevel && cash >= car.upDateMoney.Get();
}

bool GarageUnlockCheck::CheckBuyCar(const std::vector<std::shared_ptr<CarRecord>>& cars, int cash) {
    for (const auto& car : cars)
        if (car && !car->isunlock.Get() && car->money.Get() <= cash) return true;
    return false;
}

bool GarageUnlockCheck::CheckDailyShow() {
    // The reward state is asked only when the stored day equals today; a different day alone is
    // enough for true.
    return engine::Prefs::GetInt("NowDay", 0) != engine::Clock::Now().dayOfYear || !DailyBonusControl::HasGotAdsReward();
}
