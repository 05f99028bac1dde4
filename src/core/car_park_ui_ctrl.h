#pragma once
// The screen of a running level: the clock and loads counters, the control panels, short messages, the pause,
// win, fail and result panels, and the reward rows. The level rules drive it; its buttons call back into them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class CarParkGameRule;
namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// One row of reward texts; every member may be absent. Prices and counts show "x" + number, totals the number.
struct RewardInfo {
    engine::Ref<engine::ui::Text> good1Price, good1Num, good1Total;
    engine::Ref<engine::ui::Text> good2Price, good2Num, good2Total;
    engine::Ref<engine::ui::Text> rewardTotal;

    // Writes the seven numbers into the present texts.
    void SetValue(int g1Price, int g1Num, int g1Total, int g2Price, int g2Num, int g2Total, int total);
    // Copies the other row's texts into the present texts of this one.
    void CopyValue(const RewardInfo& other);
    // The number shown by rewardTotal (0 when absent or not a number).
    int TotalValue() const;
    bool operator==(const RewardInfo& o) const;
};

class CarParkUICtrl : public engine::Component {
    ENGINE_TYPE(CarParkUICtrl)
    engine::Ref<CarParkGameRule> gameRule;
    engine::Ref<engine::ui::Text> gameTimeText;
    engine::Ref<engine::GameObject> gameTimeTextParent;
    engine::Ref<engine::ui::Text> goodText, infoText, infoText2;
    engine::Ref<engine::GameObject> pause, win, fail, result;
    RewardInfo rewardBase, rewardAdd, rewardGet;                    // a parking level's reward rows
    RewardInfo rewardBaseCareer, rewardAddCareer, rewardGetCareer;  // truck and free-ride rows
    int multipleNum = 1;  // the larger reward is addExtra + amount × multipleNum
    int addExtra = 0;
    engine::Ref<engine::GameObject> compareRootLevel, rewardRootLevel, watchAdItemLevel;
    engine::Ref<engine::GameObject> compareRootCareer, rewardRootCareer, watchAdItemCareer;
    engine::Ref<engine::GameObject> nextlevelButton, levelSelectButton, garageButton;
    engine::Ref<engine::ui::Text> bestTime;         // the next star limit
    engine::Ref<engine::GameObject> blackmask;      // removed 0.5 s after start
    bool isShowFail = false;
    std::vector<engine::Ref<engine::GameObject>> ctrls;  // one control panel per steering control type
    engine::Ref<engine::ui::Image> blackBg;         // hidden 2 s after start
    bool isStart = false;
    int nowGameGetMoney = 0;                        // money credited by this screen in this level

    // Hides blackmask after 0.5 s and blackBg after 2 s (game time); shows the chosen control panel.
    void Start() override;
    // Outside the truck mode: FreashTime.
    void Update() override;

    void OpenWin();     // win panel and tween "win"
    void OpenFail();    // fail panel and tween "Fail", the first time only
    void OpenPause();   // pause panel and tween "Pause"
    void ClosePause();  // control panel, hide tween "Pause", pause panel hidden 0.5 s later (real time)
    void OpenResult();  // result panel and tween "result"
    // infoText = text, tween "ShowInfo".
    void ShowInfo(std::string text);
    // goodText = text.
    void FreashGoodData(std::string text);
    // Hides every control panel, then shows the one of the stored "CtrlType" (clamped; 0 when out of range).
    void FreashCtrl();
    // gameTimeText = GetTimeString of the rules' time.
    void FreashTime();
    // "MM:SS" of truncated minutes and seconds.
    static std::string GetTimeString(float t);

    // Fills the level reward rows; with showCompare, a video ready and a compare view on the screen, offers the
    // choice, else credits the base total at once and shows it as taken.
    void SetRewardInfo(bool showCompare, int good1Price, int good1Num, int good2Price, int good2Num,
                       float delayTweenTime);
    // The player's choice in the compare view: credits the chosen row's total, once per offered choice.
    void GetReward(bool isAdd);
    // Whether a win's reward choice is still open (nothing credited yet).
    bool rewardPending() const { return rewardPending_; }
    // Credits the base total of a choice still open (leaving the win panel, the screen going away, the
    // application pausing or quitting): a win never loses its payout.
    void SettlePendingReward();
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Fills the career rows (already paid per delivery); credits nothing.
    void SetCareerRewardInfo(int good1Num, int good1Total, int good2Num, int good2Total, float delayTweenTime);
    // The choice of the career compare view: the video choice credits the base total once more.
    void GetCareerReward(bool isAdd);
    // Credits count at once (no reward pop-up exists yet, so the money is never held back).
    void ShowMoneyReward(int count);

private:
    static bool RewardVideoReady();
    void CreditLevelReward(int amount);
    bool rewardPending_ = false;  // a level reward choice offered and not yet taken
    int pendingBase_ = 0;         // its base and video totals
    int pendingAdd_ = 0;
    bool careerPending_ = false;  // a career choice offered and not yet taken
    void PlayWinRewardTween(float delay);
};
