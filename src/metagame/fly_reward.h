#pragma once
// The flying gift: every intervalTime seconds of game time a gift flies across the screen along one of several
// splines while the music switches to a gift playlist. Tapping it (not while the game time stands still) opens a
// small dialog that offers a reward for a rewarded video; the video pays a reward drawn by weight (money or
// fuel), and a configured first reward the very first time ("GiftFlyRewardFirstReward").
// FlyRewardControl runs the cycle, FlyFollowSpline moves the gift, DialogPanel_FlyReward is the dialog (it holds
// the game time at 0 while open), FlyRewards draws the reward, FlyRewardsDemo holds the live reward table and
// pays through the "+N" effect, ButtonScaleTween_FlyReward gives the dialog's buttons a press scale.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/scene/event_binding.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_data.h"

namespace engine {
class Spline;
namespace ui {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine
class DialogPanel_FlyReward;
class FlyFollowSpline;
class GetRewardAnim;

namespace flyreward {
// The pick of paths and tunes: a uniform integer in 0 .. 100n - 1, modulo n (n > 0).
int PickIndex(int n);
}  // namespace flyreward

class FlyRewardControl : public engine::Component {
    ENGINE_TYPE(FlyRewardControl)

    float intervalTime = 120;
    float nowTime = 120;
    std::string gameBGMusic;
    std::vector<std::string> giftBGMusics{"GIFT"};
    engine::Ref<DialogPanel_FlyReward> dialogPanel_FlyReward;
    engine::Ref<FlyFollowSpline> _flyFollowSpline;
    std::vector<engine::Ref<engine::Spline>> pathList;
    engine::Ref<engine::GameObject> flyingGift;
    engine::EventBinding watchAdSucceedEvents;
    bool isShowing = false;

    static constexpr const char* kAskText = "Get a gift by watching a short video!";
    static constexpr const char* kNoAdText = "No Ad Available!\n PLEASE CHECK YOUR INTERNET CONNECTION";

    void Start() override;
    void Update() override;

    void StartShow();
    void ShowOver();
    void OnClickGift();
    void Close() { ShowOver(); }
    void OnWatchAdSucceed();
    void OnNoAD();
    // Whether a tap on the gift is taken now (not while the game time scale reads 0).
    static bool CanTapGift();

private:
    FlyFollowSpline* Mover();
    engine::Ref<engine::ui::Button> giftButton_;
};

class FlyFollowSpline : public engine::Component {
    ENGINE_TYPE(FlyFollowSpline)

    enum class ClampMode { Clamp = 0, Loop = 1, PingPong = 2 };
    enum class UpdateHook { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

    bool needTransformPointFlag = true;
    engine::Ref<engine::Spline> Spline;
    ClampMode Clamping = ClampMode::Clamp;
    float InitialF = 0;
    float Speed = 1;
    bool Forward = true;
    UpdateHook UpdateIn = UpdateHook::Update;
    float mTF = 0;
    bool isMoving = false;
    engine::Vector3 targetPos{0, 0, 0}, targetTan{0, 0, 1}, targetUp{0, 1, 0};
    engine::EventBinding overEvents;

    void Awake() override { ReStart(); }
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Starts the move from InitialF (waits frame by frame until the spline is ready).
    void StartMove();
    void ReStart() { StartMove(); }
    void MoveOver();
    float TF() const { return mTF; }
    void SetTF(float tf) { mTF = tf; }
    int Dir() const { return Forward ? 1 : -1; }
    void SetDir(int dir) { Forward = dir >= 0; }
    // One step of the move by dt seconds.
    void Step(float dt);

private:
    void Place();
    bool waiting_ = false;
};

// One weighted entry of the reward draw.
struct FlyRewardActionConfigure {
    float weight = 0;
    engine::EventBinding action;
    FlyRewardActionConfigure() = default;
    FlyRewardActionConfigure(std::function<void()> fn, float w) : weight(w) { action.AddListener(std::move(fn)); }
    static void Describe(engine::RecordBuilder<FlyRewardActionConfigure>& r);
};

class FlyRewards : public engine::Component {
    ENGINE_TYPE(FlyRewards)

    using ActionConfigure = FlyRewardActionConfigure;

    bool onlyFirstGiftReward = true;
    std::string GiftFlyRewardFirstTimePrefsKey = "GiftFlyRewardFirstReward";
    ActionConfigure firstRewardAction;
    std::vector<ActionConfigure> actionList;
    std::vector<engine::Vector3> actionRateList;  // start, end, weight as fractions of the total

    void Start() override;
    void SetActionList(std::vector<ActionConfigure> list);
    void AddActionList(std::function<void()> fn, float weight);
    // The entry for a draw r in [0, 1]: start <= r < end, the last one closed at 1; -1 when none.
    int IndexFor(float r) const;
    int GetRandomActionIndex() const;
    void InvokeRandomAction();
    // "+N" on the text, the effect, then the payout animTime later (unscaled); without both, at once.
    static void PlayRewardAnim(int count, engine::ui::Text* text, GetRewardAnim* anim, std::function<void()> pay,
                               engine::Object* owner);
};

class FlyRewardsDemo : public engine::Component {
    ENGINE_TYPE(FlyRewardsDemo)

    engine::Ref<FlyRewards> FlyRewardsAciton;
    engine::Ref<engine::ui::Text> moneyRewardText, goldRewardText, hpRewardText, oilRewardText;
    engine::Ref<GetRewardAnim> moneyRewarAnim, goldRewarAnim, hpRewarAnim, oilRewarAnim;
    bool InitRewardFlag = false;

    void Start() override;
    void OnDestroy() override { PayPending(); }
    void OnApplicationPause(bool paused) override {
        if (paused) PayPending();
    }
    void OnApplicationQuit() override { PayPending(); }

    void InitGiftRewardActions();
    void AddMoney(int count);
    void AddOil(int amount);
    // Books every payout still waiting for its effect.
    void PayPending();
    int PendingCount() const { return static_cast<int>(pending_.size()); }

private:
    void Later(int count, engine::ui::Text* text, GetRewardAnim* anim, std::function<void()> pay);
    std::vector<std::pair<int, std::function<void()>>> pending_;
    int nextId_ = 1;
};

class DialogPanel_FlyReward : public engine::Component {
    ENGINE_TYPE(DialogPanel_FlyReward)

    engine::Ref<engine::ui::Text> info;
    engine::Ref<engine::GameObject> ok, yes, no, closeButton;
    engine::Ref<engine::ui::Image> noADImage;
    std::shared_ptr<engine::ui::Sprite> noADSprite, nomalSprite;
    std::function<void()> OKFunction, WatchAdSucceedFunction, NoAdFunction, NoFunction;

    static constexpr const char* kTween = "DialogPanel";
    static constexpr const char* kNoAdTip = "  No Ad Available\n PLEASE CHECK YOUR INTERNET CONNECTION";

    // Opens 0.1 s later (real time) with the text; a tip has only OK.
    void ShowInfo(const std::string& text, std::function<void()> okFn, bool isTip, std::function<void()> watchAdSucceed,
                  std::function<void()> noAd, std::function<void()> noFn);
    void OnOK();
    void OnWatchAdSucceed();
    void OnNoAD();
    void OnNo();
    void Open();
    void Close();

private:
    void Show(const std::string& text, bool isTip);
    static void Answer(std::function<void()>& fn);
};

class ButtonScaleTween_FlyReward : public engine::Component,
                                   public engine::ui::IPointerDownHandler,
                                   public engine::ui::IPointerUpHandler,
                                   public engine::ui::IPointerExitHandler {
    ENGINE_TYPE(ButtonScaleTween_FlyReward)

    bool isRelative = false;
    bool hasCaculateScaleValue = false;
    engine::Vector3 scaleTarget{1.1f, 1.1f, 1.1f};
    float tweenTime = 0.3f;
    engine::tween::Ease ease = engine::tween::Ease::OutExpo;
    engine::Vector3 oldScale{1, 1, 1};
    engine::Ref<engine::Transform> animRoot;

    void OnPointerDown(const engine::ui::PointerEventData&) override;
    void OnPointerUp(const engine::ui::PointerEventData&) override;
    void OnPointerExit(const engine::ui::PointerEventData&) override;

private:
    void Relative();
    void ScaleTo(engine::Vector3 scale);
    engine::tween::TweenHandle running_;
};
