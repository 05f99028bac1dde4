#pragma once
// The prize spin of the garage: LotteryReward builds the prize slots from the table "Lottery", starts spins and
// grants what the spin stops on (a vehicle, a paint or wheel, cash when its reward tip closes, the removal of
// ads, another spin, or nothing); DailyLotteryReward keeps the free-spin state and the free-spin button. The
// first spin is free, once ever; later spins come from the rewarded-video button.
//
// Never lost, never paid twice: a prize still turning, or cash waiting for its tip to close, is granted at once
// when the panel goes away or the application pauses or quits; the free-spin button refuses while a spin or its
// prize is under way, and only while the free spin is still to take.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lottery_record.h"
#include "core/notification_center.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"
#include "metagame/lottery_element.h"
#include "services/analytics_event.h"

class LotteryBaseControl;
class LotteryItemClaimDialog;
namespace engine::ui {
class Button;
}

class LotteryReward : public engine::Component {
    ENGINE_TYPE(LotteryReward)

    static constexpr const char* kNoAdText = "No Ad Available \n PLEASE CHECK YOUR INTERNET CONNECTION.";

    engine::Ref<engine::GameObject> lotteryButton;   // the free-spin button
    engine::Ref<engine::GameObject> watchaAdButton;  // the rewarded-video spin button
    engine::Ref<LotteryBaseControl> lottery;
    engine::Ref<LotteryItemClaimDialog> claimDialog;
    std::vector<std::shared_ptr<LotteryRecord>> datas;
    LotteryViewData::List viewDatas;
    engine::Ref<engine::Transform> testButtonParent;
    std::vector<engine::Ref<engine::ui::Button>> testButtons;
    engine::EventBinding additionInitAction, emptyRewardAction, autoLotteryChangceRewardAction, rewardHasAction;

    // Listens to the control's reward event (the prize slot is its argument).
    void Awake() override;
    // RefreshData, then additionInitAction.
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override {
        if (paused) SettlePending();
    }
    void OnApplicationQuit() override { SettlePending(); }

    // The slots from the rows of "Lottery" in table order (records already made are kept).
    void RefreshData();
    void StartAction();
    void StartAction(int forceRewardIndex);
    // StartAction after that many seconds of real time.
    void StartActionWithDelay(float seconds);
    // The grant of the slot's prize.
    void OnReward(LotteryBaseElement* element);
    // Shows the free-spin button when flag and the free spin is still to take, else hides it.
    void ToggleLotteryButton(bool flag);
    void ShowLotteryButtonWithDelay(float seconds);
    // Shows the rewarded-video spin button (whatever the flag).
    void ToggleWatchAdButton(bool flag);
    // The first vehicle (of the live garage, else of the table "Car") whose unlock item is the prize: unlocked,
    // the prize sold, "FreashPage" posted.
    void CarReward(LotteryViewData& data);
    // The first row of "Item" whose unlock item is the prize: unlocked, the prize sold, "FreashPageData" and
    // "FreashPage" posted.
    void ItemReward(LotteryViewData& data);
    // Interstitials and banner off for good, "SetButtonState" posted, the row "removead" sold.
    void RemoveAdReward();
    // The tip "No Ad Available ..." (the rewarded-video button had none).
    void OnNoAd();
    void GetTestButtons();
    void AddTestButtonEvnet();
    void OnTestButtonClick(engine::ui::Button* button);

    // The cash a CashPack prize pays: its info read as a leading integer, else its price.
    static int CashOf(const UnLockItemRecord& prize);
    // Cash prizes shown in an open tip and not yet paid.
    int pendingCash() const;

private:
    void CommonEnd(LotteryBaseElement* element);
    // Opens the reward tip with the slot's icon and the prize text; false when no tip could open.
    bool OpenTip(LotteryBaseElement* element, std::function<void()> backAction);
    void SettlePending();
    void PayPendingCash();
    engine::Ref<LotteryBaseControl> m_listened;
    int m_listener = 0;
    bool m_settling = false;
    std::vector<std::shared_ptr<int>> m_pendingCash;
};

class DailyLotteryReward : public AnalyticsEvent {
    ENGINE_TYPE(DailyLotteryReward)

    engine::Ref<LotteryReward> lotteryReward;
    engine::Ref<engine::GameObject> normalButton;

    // Stored "HaveHasGotFirstFree" = 1: the free spin is taken.
    static bool HasGetFirstFreeSpin();
    static void SetHasGetFirstFreeSpin(bool value);
    // Stored "HasGetRewardIndex": the number of prizes won.
    static int HasGotRewardIndex();
    static void SetHasGotRewardIndex(int value);
    // "UsedNormalSpin_Day" / "UsedWatchAdSpin_day" hold today's day of the year once used today.
    static bool HasUsedNormalSpin();
    static void SetHasUsedNormalSpin(bool value);
    static bool HasUsedWatchAdSpin();
    static void SetHasUsedWatchAdSpin(bool value);
    static bool HasGotFirSpinReward();
    static void SetHasGotFirSpinReward(bool value);
    static bool HasOpenSpinPanel();
    static void SetHasOpenSpinPanel(bool value);

    // Also follows the spin's reward event with FinishSpinAction, after the grant.
    void Start() override;
    void OnDestroy() override;
    // The free-spin button shows only while the free spin is still to take.
    void FreshDailySpinButton();
    void FreshDailySpinButton(const NotificationCenter::Notification&) { FreshDailySpinButton(); }
    void DailyNormalSpinButtonClick();
    void ValidateRound_WithoutCheck();
    // After a prize: today's free spin is marked used and "FreshDailySpinButton" posted.
    void FinishSpinAction();

private:
    engine::Ref<LotteryBaseControl> m_listened;
    int m_listener = 0;
};
