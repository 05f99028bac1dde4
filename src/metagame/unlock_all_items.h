#pragma once
// Unlock-all offers: a panel that sells a whole group of records (every vehicle, every level) through its own
// unlock widget. It shows only while one record of its group is still locked; a success unlocks them all, posts
// the panel's success messages and "PurchaseRewardEvent", and hides the panel.
//
// UnlockAllItems_Base<R> holds the group and the rules; UnlockAllItems_LimitGood<R> also takes one unit of each
// record's unlock-item stock; UnlockAllItems_Cars works on the garage's vehicles and refreshes its page.
#include <memory>
#include <string>
#include <vector>

#include "core/game_data_extensions.h"
#include "core/notification_center.h"
#include "core/unlock_item_record.h"
#include "engine/base/log.h"
#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "metagame/unlock_type_panel.h"
#include "services/analytics_event.h"

class CarRecord;
class Garage;

template <class R>
class UnlockAllItems_Base : public AnalyticsEvent {
public:
    engine::Ref<UnlockTypePanel> unlockTypePanel;
    // Posted in order after a success, with the panel as sender.
    std::vector<std::string> unlockSuccessMessages{std::string()};
    std::vector<std::shared_ptr<R>> allDatas;
    // The row of "UnLockItem" the panel sells (its price and routes), given to the unlock widget at start.
    std::string unlockItemKey;

    // Prices, usage keyword and success callback of the unlock widget; listens for "PurchaseRewardEvent".
    void Start() override {
        if (UnlockTypePanel* panel = unlockTypePanel.Get()) {
            if (!unlockItemKey.empty()) {
                if (auto item = GameDataExtensions::TryGetCustom<UnLockItemRecord>(unlockItemKey))
                    panel->SetUnlockType(item, nullptr, true);
                else
                    engine::LogError("No unlock item \"" + unlockItemKey + "\" for the unlock-all offer", this);
            }
            panel->UpdatePriceTexts();
            panel->SetUnlockAnalyticsAction(analyticsKeyWord);
            engine::Ref<engine::Component> self(this);
            panel->SetUnlockSuccessCallback([self] {
                if (auto* me = dynamic_cast<UnlockAllItems_Base*>(self.Get())) me->UnlockAllSuccess();
            });
        }
        NotificationCenter::DefaultCenter()->AddObserver(this, "PurchaseRewardEvent");
    }
    void OnDestroy() override {
        if (NotificationCenter* bus = NotificationCenter::defaultCenter.Get())
            bus->RemoveObserver(this, "PurchaseRewardEvent");
    }

    void SetDatas(std::vector<std::shared_ptr<R>> records) {
        allDatas = std::move(records);
        FreshState();
    }
    void PurchaseRewardEvent() { FreshState(); }
    // The panel's object is active exactly while something of the group is locked.
    void FreshState() { UnlockTypePanel::ToggleOjectActive(gameObject(), IsInShowCondition()); }
    virtual bool IsInShowCondition() const { return HasLockItems(allDatas); }
    static bool HasLockItems(const std::vector<std::shared_ptr<R>>& records) {
        for (const auto& r : records)
            if (r && !r->isunlock.Get()) return true;
        return false;
    }

    virtual void SetItemUnlock(const std::shared_ptr<R>& record) {
        if (record) record->isunlock.Set(true);
    }
    virtual void UnlockAllSuccess() {
        const auto group = allDatas;  // a message handler may hand the panel a new group
        for (const auto& r : group) SetItemUnlock(r);
        NotificationCenter* bus = NotificationCenter::DefaultCenter();
        for (const std::string& name : std::vector<std::string>(unlockSuccessMessages)) bus->PostNotification(this, name);
        FreshState();
        bus->PostNotification(this, "PurchaseRewardEvent");
    }

protected:
    template <class T>
    static void DescribeBase(engine::TypeBuilder<T>& t) {
        t.Field("unlockTypePanel", &T::unlockTypePanel);
        t.Field("unlockSuccessMessages", &T::unlockSuccessMessages);
        t.Field("unlockItemKey", &T::unlockItemKey);
        t.Method("UnlockAllSuccess", &T::UnlockAllSuccess);
        t.Method("FreshState", &T::FreshState);
        t.Method("PurchaseRewardEvent", &T::PurchaseRewardEvent);
    }
};

// Records with an unlock item of their own: each unlocked record also takes one unit of that item's stock.
template <class R>
class UnlockAllItems_LimitGood : public UnlockAllItems_Base<R> {
public:
    void SetItemUnlock(const std::shared_ptr<R>& record) override {
        UnlockAllItems_Base<R>::SetItemUnlock(record);
        if (record && record->unLockItem.Get()) Main::SellUnlockItems(record->unLockItem.Get());
    }
};

// Every vehicle of the garage.
class UnlockAllItems_Cars : public UnlockAllItems_LimitGood<CarRecord> {
    ENGINE_TYPE(UnlockAllItems_Cars)

    engine::Ref<Garage> targetGarage;

    // Takes the garage's vehicles as the group.
    void SetGarage(Garage* garage);
    // Unlocks them all, then refreshes the garage's page.
    void UnlockAllSuccess() override;
};

// The same offer placed where the level list also lives (the list is kept, no operation reads it).
class UnlockAllItems_CarsAndLevels : public UnlockAllItems_Cars {
    ENGINE_TYPE(UnlockAllItems_CarsAndLevels)

    engine::Ref<engine::Component> levelSelect;
};
