#pragma once
// Numbers that roll to a new value and money rewards paid with a visible count:
// - TextChangeAnimation counts a label to a target, in a fixed time or with a growing step;
// - NumberShowWithAnim / moneyShow: the menus' money label, following the player's cash with a 1 s count;
// - RewardResponses and RewardMoneyScript pay a money reward and animate the labels (bound to reward events);
// - LevelAndScenePanelControl shows and hides a panel through its tweens.
// A credit that waits for an effect is paid at once when its owner goes first or the application pauses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Text;
}
namespace Varnel::Widget {
class UITween;
}

class TextChangeAnimation : public engine::Component {
    ENGINE_TYPE(TextChangeAnimation)

    engine::Ref<engine::ui::Text> _text;
    float changeTime = 1;
    float speed = 1;
    bool ignoreTimeScale = true;
    bool isSpeedIncrease = false;
    std::string soundName;
    std::vector<std::function<void()>> EndEvent;
    bool isStartChange = false;
    int targetNum = 0, currentNum = 0, startNum = 0;
    bool upChange = false, downChange = false;
    float addNum = 0;
    std::string prefix;
    bool isEnd = false;
    float nowTime = 0;

    void Start() override { Label(); }
    void Update() override;

    // Counts the label to num (isspeed is not read: the mode is isSpeedIncrease; time <= 0 keeps changeTime).
    // A target equal to the shown value ends at once: onEnd runs and nothing counts.
    void ChangeNum(int num, std::function<void()> onEnd = nullptr, bool isspeed = false, float time = -1);
    void ChangeNum(const std::string& numPrefix, int num, std::function<void()> onEnd = nullptr, bool isspeed = false,
                   float time = -1);
    // Back to the zero state at value (written to the label when setTextInfo); stops the count's sound.
    void ReInitState(int value, bool setTextInfo);
    // Ends the count: EndEvent, then the zero state.
    void ResetData();
    // The label as an integer (0 when it holds none).
    int GetNume();
    int GetTargetNum() const { return targetNum - startNum; }
    void TestChange() { ChangeNum(1000, nullptr, false, -1); }

private:
    engine::ui::Text* Label();
    float Now() const;
    void Show(int value);
};

class NumberShowWithAnim : public engine::Component {
    ENGINE_TYPE(NumberShowWithAnim)

    engine::Ref<engine::ui::Text> text;
    int money = 0;
    bool firstEnter = true;
    bool FreshFlag = true;

    void OnEnable() override { OnEnableHook(); }
    void OnDisable() override { OnDisableHook(); }

    // Shows target: at once the first time, else counted in 1 s (one count at a time).
    void FreashCoins(int targetNumber);
    void StartUpdate();
    void StopUpdate();

    // The 1 s count (also used by the reward payouts): from -> to over duration, one step per frame, game time
    // (unscaled while the game time scale is 0); then `to` and the callback.
    static engine::Routine DoAnim(engine::Ref<engine::ui::Text> label, int from, int to, float duration,
                                  std::function<void()> callback);

protected:
    virtual void OnEnableHook() { StartUpdate(); }
    virtual void OnDisableHook() { StopUpdate(); }
    virtual engine::Routine DoUpdate();

private:
    engine::RoutineHandle update_{};
    bool updating_ = false;
};

// The money label: polls the player's cash every 0.5 s (real time while the game is paused).
class moneyShow : public NumberShowWithAnim {
    ENGINE_TYPE(moneyShow)

    int _moneyType = 0;

protected:
    void OnEnableHook() override { StartUpdate(); }
    void OnDisableHook() override { StopUpdate(); }
    engine::Routine DoUpdate() override;
};

class RewardResponses : public engine::Component {
    ENGINE_TYPE(RewardResponses)

    engine::Ref<engine::GameObject> cashAnim;  // carries a GetRewardAnim
    engine::Ref<engine::ui::Text> cashAnimText, TargetText, TargetTotalText, TargetMultiText;

    void Start() override;
    // "+coin" effect, then "Buy" and the coin added once the effect is over.
    void CoinReward(int coin);
    // The coin added at once; the effect, then the labels count up by it.
    void CoinRewardWithAnim(int coin);

    void OnDestroy() override { PayPending(); }
    void OnApplicationPause(bool paused) override {
        if (paused) PayPending();
    }
    void OnApplicationQuit() override { PayPending(); }

private:
    void PayPending();
    std::vector<std::shared_ptr<int>> pending_;
};

class RewardMoneyScript : public engine::Component {
    ENGINE_TYPE(RewardMoneyScript)

    engine::Ref<engine::ui::Text> showMoney, Extratext;
    engine::Ref<TextChangeAnimation> Oextrat, Oextrat2, Totaltext;

    void RewardMoney(int num);
    void LevelRewardMultiply();
};

class LevelAndScenePanelControl : public engine::Component {
    ENGINE_TYPE(LevelAndScenePanelControl)

    static inline engine::Ref<LevelAndScenePanelControl> instance;
    bool isShow = false;
    std::vector<engine::Ref<Varnel::Widget::UITween>> uitween;

    void Start() override;
    void Show();
    void Hide();
};
