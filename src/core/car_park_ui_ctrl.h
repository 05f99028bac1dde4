#pragma once
// The screen of a running level: the clock and loads counters, the control panels, short messages, the pause,
// win, fail and result panels, and the reward rows. The level rules drive it; its buttons call back into them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "services/sdk_component.h"

class CarParkGameRule;
class MissionNode;
namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

// One row of reward texts; every member may be absent. Prices and counts show "x" + number, totals the number.
struct RewardInfo {
    engine::Ref<engine::ui::Text> good1Price, good1Num, good1Total;
    engine::Ref<engine::ui::Text> good2Price, good2Num, good2Total;
    engine::Ref<engine::ui::Text> rewardTotal;

    // Writes the seven numbers into the present texts.
    void SetValue(int g1Price, int g1Num, int g1Total, int g2Price, int g2Num, int g2Total, int total);
    // Copies the other row's prices and counts; each total whose text is shown and carries a TextChangeAnimation
    // counts up from 0 to the other row's number, starting 1 s later (real time, while owner lives); the others
    // are copied at once.
    void CopyValue(const RewardInfo& other, const engine::Object* owner = nullptr);
    // The number shown by rewardTotal (0 when absent or not a number).
    int TotalValue() const;
    bool operator==(const RewardInfo& o) const;
    static void Describe(engine::RecordBuilder<RewardInfo>& r);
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
    // Free ride: the switch between the truck and the crane, and the two vehicle steps found at run time.
    engine::Ref<engine::ui::Toggle> switchCar;
    engine::Ref<MissionNode> CarVehicalType, CraneVehicalType;
    // Truck and crane buttons and their level-1 tips.
    engine::Ref<engine::ui::Button> changeCarPositionButton;
    std::string changeCarPositionTweenName = "ChangeCarPosition";
    engine::Ref<engine::ui::Button> forceReleaseButton;
    std::string forceReleaseButtonTweenName = "forceReleaseButton";
    bool preForceReleaseButtonTweenState = false;
    engine::Ref<engine::ui::Button> startFluidButton;
    engine::Ref<engine::GameObject> forceReleaseWaterPipeTip, startSimulateFluidTip;  // made on demand
    // The money pop-up: a "+N" text that floats up over moneyPopupTime (real time) before N is credited.
    engine::Ref<engine::ui::Text> moneyPopupText;
    float moneyPopupTime = 1.5f;
    int showFactoryIndex = 0, showDockIndex = 1;  // the showing on which each change-position guide shows
    bool isFree = false;  // the next change of position is free (read and cleared by the truck missions)
    // The truck mission's info: hidden while the intro shows; the target time, reward and clock texts; the
    // time marker along its bar.
    std::vector<engine::Ref<engine::GameObject>> hideinTruckGame;
    engine::Ref<engine::ui::Text> missionTargetTime, missionReward, currentTime;
    float spriteWidth = 0;
    engine::Vector2 startAnchorPosition{0, 0}, currentAnchorPosition{0, 0};
    engine::Ref<engine::ui::RectTransform> timeRect;
    bool isBeyond = false;

    // Hides blackmask after 0.5 s and blackBg after 2 s (game time); shows the chosen control panel.
    void Start() override;
    // Free ride: finds the two vehicle steps while unknown. Outside the truck mode: FreashTime.
    void Update() override;

    void OpenWin();     // win panel and tween "win"
    void OpenFail();    // fail panel and tween "Fail", the first time only
    void OpenPause();   // pause panel and tween "Pause"
    void ClosePause();  // control panel, hide tween "Pause", pause panel hidden 0.5 s later (real time)
    void OpenResult();  // result panel and tween "result"
    // Hides the pause panel's tween and 1 s later (real time, call id "ClosePause") the panel, then OpenWin.
    void OpenQuiteInPause();
    // Free ride: starts the truck step when switchCar is on, else the crane step, then FreashCtrl.
    void OnChangeVehical();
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
    // application pausing or quitting) and closes the choice's view: a win never loses its payout, and a video
    // watched afterwards pays nothing more. An open career choice closes as declined.
    void SettlePendingReward(bool closeView = true);
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Fills the career rows (already paid per delivery); credits nothing.
    void SetCareerRewardInfo(int good1Num, int good1Total, int good2Num, int good2Total, float delayTweenTime);
    // The choice of the career compare view: the video choice credits the base total once more.
    void GetCareerReward(bool isAdd);
    // Shows "+count" floating up and credits count when it ends; a credit still pending is applied at once when
    // the screen goes away or the application pauses or quits (SettlePendingMoney).
    void ShowMoneyReward(int count);
    void SettlePendingMoney();
    int pendingMoney() const { return pendingMoney_; }

    // The stored "ShowGuideDock" count equals showDockIndex.
    bool NeedShowChangePositionToDockGuide();
    // Shows the change-position guide on its showing (see the two indexes) and counts the showing.
    void ShowGuider(bool isToFactory);
    void ToggleChangerCarPositionButton(bool flag, bool showTween);
    void ToggleReleaseCargoButton(bool flag, bool showTween);
    // Returns whether the start-flow button exists.
    bool ToggleStartFluidButton(bool flag);
    // Opening: writes the target time and reward and 3 s later (real time) opens the mission intro, which
    // shows hideinTruckGame again at its end. Closing: hides hideinTruckGame.
    void ToggleMissionInfo(bool isOpen, float missionTime, int missionReward);
    // The reward, and the target time in red while the clock is beyond it.
    void ChangeInfo(int reward, bool isCurrentBeyond);
    // The reward, the clock and the time marker (at nowTime / (2 targetTime) of the bar, clamped).
    void ChangeInfo(int reward, float targetTime, float nowTime);

    // A rewarded video can be shown now.
    static bool RewardVideoReady();

private:
    void CreditLevelReward(int amount);
    bool rewardPending_ = false;  // a level reward choice offered and not yet taken
    int pendingBase_ = 0;         // its base and video totals
    int pendingAdd_ = 0;
    bool careerPending_ = false;  // a career choice offered and not yet taken
    int careerBase_ = 0;          // its base total, paid once more by the video
    void PlayWinRewardTween(float delay);

    int pendingMoney_ = 0;  // money of pop-ups still flying
    std::vector<std::shared_ptr<int>> m_pendingPopups;  // each pop-up's amount, 0 once credited
    engine::Vector2 m_popupHome{0, 0};
    bool m_popupHomeKnown = false;
    void FindFreeModeVehicles();
    // Makes a tip from its template hidden under the screen and shows it after delay (real time, tagged).
    engine::GameObject* MakeLevelOneTip(const char* path, float delay);
    static void HideTip(engine::Ref<engine::GameObject>& tip);
};
