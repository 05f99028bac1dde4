#pragma once
// The daily bonus: a calendar of day cells that gives one reward per calendar day and one more for watching a
// rewarded video. Consecutive days walk along the cells; a missed day starts again at the first cell. The state
// lives in the key-value store ("NowDay": day of the year of the last claim, "DayNumber": today's cell,
// "HasGotReward" / "HasGotADsReward": today's two claims), so it survives restarts. Each cell plays its "+N"
// effect and raises the reward events the panel's template connects to the payout. The day check runs once per
// day ("DayNumberCheckDay"), and a clock set back before the last claim gives nothing until that day has passed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/scene/event_binding.h"

namespace engine {
struct WallTime;
namespace ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine
class GetRewardAnim;
class RewardWatchAdButton;
class RewardWatchAdButtonItem;

// One day cell. The base pays at once and has no looks.
class OneDayItem : public engine::Component {
    ENGINE_TYPE(OneDayItem)

    engine::EventBinding todayReward;     // raised for the day's normal reward
    engine::EventBinding watchADsReward;  // raised for the day's video reward

    void Awake() override { Int(); }
    virtual void Int() {}
    virtual void GetNomalReward(std::function<void()> callback);
    virtual void GetADsReward(std::function<void()> callback);
    virtual void SetGetNomalReward(bool) {}
    virtual void SetWatchAds() {}
    virtual void SetToHasGet() {}
    virtual void SetTodayChoosed() {}
    virtual void InvokeRewardEvent(bool nomalReward, bool watchAdsReward);
};

// The cell as shown: the normal amount, the video amount, the taken mark, a sound and the day label.
class CoinItem : public OneDayItem {
    ENGINE_TYPE(CoinItem)

    engine::Ref<engine::GameObject> nomalRewardShow, ADRewardShow, hasGotRewardShow;
    engine::audio::ClipPtr sound;
    engine::Ref<engine::AudioSource> getRewardsAudio;
    engine::Ref<engine::ui::Text> nomalReward, ADReward;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<GetRewardAnim> nomalRewardAnim, ADsRewardAnim;
    engine::Ref<engine::ui::Text> dayText;

    static constexpr const char* kToday = "Today";
    static constexpr float kVideoRewardDelay = 2.0f;

    void Int() override;
    void GetNomalReward(std::function<void()> callback) override;
    void GetADsReward(std::function<void()> callback) override;
    void SetGetNomalReward(bool) override {}
    void SetWatchAds() override;
    void SetToHasGet() override;
    void SetTodayChoosed() override;
    void InvokeRewardEvent(bool nomalReward, bool watchAdsReward) override;
    void PlaySound();
};

class DailyBonusControl : public engine::Component {
    ENGINE_TYPE(DailyBonusControl)

    enum class loopType { continueLastDay = 0, restart = 1 };
    using GetReward = std::function<void()>;

    loopType dayLoop = loopType::restart;
    std::vector<engine::Ref<OneDayItem>> dayList;
    engine::Ref<RewardWatchAdButtonItem> watchAdToGetMoreReward;
    engine::Ref<engine::ui::Button> getRewardButton;
    engine::Ref<engine::GameObject> tomorrowText;
    std::string NowDay = "NowDay";
    std::string DayNumber = "DayNumber";
    std::string HasGotReward = "HasGotReward";
    std::string HasGotADsReward = "HasGotADsReward";

    // The day of the year on which the new-day check last advanced the cell.
    static constexpr const char* kDayNumberCheckDay = "DayNumberCheckDay";
    // The date of the last claim as a day count (year-aware), next to the year-blind "NowDay".
    static constexpr const char* kClaimDate = "NowDayDate";

    // Listeners of the reward event, raised after each claim; Add returns an id for Remove.
    static int AddOnGetReward(GetReward fn);
    static void RemoveOnGetReward(int id);
    static void RaiseOnGetReward();
    static int OnGetRewardListenerCount();
    // "HasGotADsReward" / "HasGotReward" are not 0.
    static bool HasGotAdsReward();
    static bool HasGotNomalReward();
    bool HasGot_NomalReward() const;
    bool HasGot_ADsReward() const;
    // True (and "IsFirstEnter_TodayData" set to today) on the first call of the day.
    static bool TodayIsFirstEnterGame();
    // Days since 1 January 1970 of the wall clock's date.
    static long long DateNumber(const engine::WallTime& t);

    void Start() override;
    void OnDestroy() override;

    void OnClickGetRewards();
    void OnClickGetRewards_Delay(float delay);
    void OnClickWatchVideo(RewardWatchAdButton* button);
    void FinishWatchAd();
    void SearchDays();
    // The day check of a panel start: a new day clears the flags and moves today's cell.
    void CheckNewDay();
    // Shows the cells and buttons for today's state.
    void FreshLooks();
    // Today's cell index, range-checked against the cells (a bad stored index becomes 0).
    int TodayIndex();
    // A claim is waiting for its cell's effect to end.
    bool ClaimPending() const { return static_cast<bool>(m_pending); }

private:
    void GetRewards(bool normal);
    void FinishClaim(bool normal);
    std::function<void()> m_pending;
};

// Fills the cells' amounts, icons and day names from a table on the template.
class DayBonusData : public engine::Component {
    ENGINE_TYPE(DayBonusData)

    struct dayData {
        std::string dayname = "DAY1";
        std::shared_ptr<engine::ui::Sprite> moneyicon;
        int money = 0;
        int aDMoney = 0;
        static void Describe(engine::RecordBuilder<dayData>& r);
    };

    engine::Ref<DailyBonusControl> dailyBonusControl;
    std::vector<dayData> datDatas;

    // Finds the panel when unset, then fills the cells.
    void Start() override;
    void FreshData();
};

