#pragma once
// The "+N" reward effect: a copy of a reward label pops up, rises, flies to the newest live marker of its type
// (FinalPosition) and fades out; the reward is booked by a callback once the effect's time is over. Everything
// runs on unscaled time, so the effect also plays while the game is paused. RewardAnimType binds an effect to
// a label and icons; FlyingMoney is the older variant flying to any marker; PlayTargetAnim moves an object
// onto a target.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/record_registry.h"
#include "engine/core/transform.h"
#include "metagame/final_position.h"

namespace engine::ui {
class Text;
class Image;
class Sprite;
}  // namespace engine::ui

class GetRewardAnim : public engine::Component {
    ENGINE_TYPE(GetRewardAnim)

    FinalPosition::PositionType finalPositionType = FinalPosition::PositionType::Money;  // where the label flies
    engine::Ref<engine::Transform> targetText;  // the label that is copied (stays in place, usually hidden)
    float animTime = 2;                          // the whole effect
    float moveUpDistance = 40;                   // rise, world units upwards
    float moveUpTimePecent = 0.5f;               // share of animTime for the rise
    float disappearTimepesent = 0.1f;            // share for the fade
    int loopType = 18;                           // ease of the flight, numbered from 1 (Linear); 18 = OutExpo
    bool playAnim2 = true;                       // fly to the marker at all

    // Runs the effect once (nothing without targetText).
    void PlayAnim();

    // Writes info into label, plays anim and calls back animTime later (unscaled); without anim, at once.
    static void PlayRewardAnim(const std::string& info, engine::ui::Text* label, GetRewardAnim* anim,
                               std::function<void()> callback);
    // The same with "+" and the count.
    static void PlayRewardAnim(int count, engine::ui::Text* label, GetRewardAnim* anim, std::function<void()> callback);
    static void InvokeAction(const std::function<void()>& callback) {
        if (callback) callback();
    }

    // The ease of a flight number (1-based, as templates number them; out of range: Linear).
    static int EaseIndex(int loopType);
};

// One slot binding an effect to the text that receives the reward and the icons that show it.
struct RewardAnimType {
    engine::Ref<GetRewardAnim> rewardAnim;
    engine::Ref<engine::ui::Text> infoText;
    bool setNativeSize = true;
    std::vector<engine::Ref<engine::ui::Image>> icons;

    // Hides the effect's object when it is set and active.
    void Init();
    static void Init(const std::vector<RewardAnimType>& list);
    // Puts the icon (when given) into every image, then plays the effect with info.
    void PlayRewardAnim(const std::shared_ptr<engine::ui::Sprite>& icon, const std::string& info,
                        std::function<void()> callback);
    // Plays the first slot whose effect flies to finalPositionType; without one calls back at once.
    static void PlayRewardAnim(const std::vector<RewardAnimType>& list, int finalPositionType,
                               const std::shared_ptr<engine::ui::Sprite>& icon, const std::string& info,
                               std::function<void()> callback);
    static void Describe(engine::RecordBuilder<RewardAnimType>& r);
};

// The older effect: rises, flies to the first marker of the scene (any type) and fades.
class FlyingMoney : public engine::Component {
    ENGINE_TYPE(FlyingMoney)

    engine::Ref<engine::Transform> targetText;
    float animTime = 2;
    engine::Ref<engine::GameObject> _targetObj;  // the current copy
    float moveUpDistance = 20;
    float moveUpTimePecent = 0.4f;
    float disappearTimepesent = 0.1f;
    int loopType = 18;

    void PlayAnim();
};

// Moves its object onto a target's world position in animTime (game time), then calls back.
class PlayTargetAnim : public engine::Component {
    ENGINE_TYPE(PlayTargetAnim)

    engine::Ref<engine::Transform> targetTransform;
    float animTime = 2;

    // Without a target nothing moves and the callback runs at once (the reward it books is not lost).
    void PlayAnim(std::function<void()> callback);
    void PlayAnim() { PlayAnim(nullptr); }
};
