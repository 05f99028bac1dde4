/*
 * Ties the unlock-all offer to a garage, whose cars become the group to sell, and brings the
 * garage's page up to date once the base class has unlocked them.
 */
#include "metagame/unlock_all_items.h"

#include "core/car_record.h"
#include "metagame/garage.h"

ENGINE_COMPONENT(UnlockAllItems_Cars, AnalyticsEvent)
void UnlockAllItems_Cars::Describe(engine::TypeBuilder<UnlockAllItems_Cars>& t) {
    DescribeBase(t);
    t.Field("targetGarage", &UnlockAllItems_Cars::targetGarage);
}

void UnlockAllItems_Cars::SetGarage(Garage* garage) {
    targetGarage = garage;
    // A null garage gives an empty group, which holds nothing locked, so the panel is hidden.
    SetDatas(garage ? garage->cars : std::vector<std::shared_ptr<CarRecord>>{});
}

void UnlockAllItems_Cars::UnlockAllSuccess() {
    UnlockAllItems_LimitGood<CarRecord>::UnlockAllSuccess();
    if (Garage* g = targetGarage.Get()) g->FreashPage();
}

ENGINE_COMPONENT(UnlockAllItems_CarsAndLevels, UnlockAllItems_Cars)
void UnlockAllItems_CarsAndLevels::Describe(engine::TypeBuilder<UnlockAllItems_CarsAndLevels>& t) {
    t.Field("levelSelect", &UnlockAllItems_CarsAndLevels::levelSelect);
}
