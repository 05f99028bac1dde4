#pragma once
// What the menus read of the daily bonus: whether today's video reward was taken, whether the daily dot is due,
// and the event raised after the player takes a daily reward (the daily panel raises it once the day and the
// taken flag are stored).
#include <functional>
#include <vector>

class DailyBonusControl {
public:
    using GetReward = std::function<void()>;
    // Listeners of the reward event; Add returns an id for Remove.
    static int AddOnGetReward(GetReward fn);
    static void RemoveOnGetReward(int id);
    // Runs every listener registered when the call starts.
    static void RaiseOnGetReward();
    static int OnGetRewardListenerCount();
    // The stored "HasGotADsReward" is not 0: today's video reward has been taken.
    static bool HasGotAdsReward();
};

class GarageUnlockCheck {
public:
    // A new day has begun (stored "NowDay" is not today's day of the year) or today's video reward is not taken.
    static bool CheckDailyShow();
};
