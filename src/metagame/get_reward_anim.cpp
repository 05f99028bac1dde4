/*
 * Plays reward effects on a throwaway copy of a label, so the label itself stays where it is.
 * GetRewardAnim and FlyingMoney both make the copy with CopyLabel and hand it to PlayThreePhases,
 * where each phase starts the next from its completion handler and the fade finally destroys the
 * copy. The handlers look their objects up again through references, since an object can vanish
 * between phases. The reward callback runs on its own timer beside the visuals, not at their end.
 * PlayTargetAnim needs no copy and moves its own object.
 */
#include "metagame/get_reward_anim.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

ENGINE_COMPONENT(GetRewardAnim, engine::Component)
ENGINE_COMPONENT(FlyingMoney, engine::Component)
ENGINE_COMPONENT(PlayTargetAnim, engine::Component)
ENGINE_RECORD(RewardAnimType)

namespace {

namespace tw = engine::tween;

// The copy of a label at its world pose under the same parent, active, local scale 1.
engine::GameObject* CopyLabel(engine::Transform* label) {
    engine::GameObject* copy = engine::Instantiate(label->gameObject(), label->parent());
    if (!copy) return nullptr;
    copy->transform()->SetPositionAndRotation(label->position(), label->rotation());
    // The label is usually hidden, so the copy has to be switched on to be seen.
    copy->SetActive(true);
    copy->transform()->SetLocalScale(engine::Vector3(1.0f));
    return copy;
}

// Fades the copy's canvas group (added when missing) to 0, then destroys the copy.
void FadeAndDestroy(const engine::Ref<engine::GameObject>& copyRef, float duration, float durationWhenAdded) {
    engine::GameObject* copy = copyRef.Get();
    if (!copy) return;
    auto* group = copy->GetComponent<engine::ui::CanvasGroup>();
    if (!group) {
        group = copy->AddComponent<engine::ui::CanvasGroup>();
        // GetRewardAnim passes the same value for both durations, FlyingMoney a fixed tenth of
        // animTime for this one. With animTime 2 and a fade share of 0.3, a FlyingMoney copy with
        // its own group fades in 0.6 s, one given a group here in 0.2 s.
        duration = durationWhenAdded;
    }
    engine::Ref<engine::ui::CanvasGroup> g(group);
    tw::Float(group->alpha, 0.0f, duration,
              [g](float a) {
                  if (auto* cg = g.Get()) cg->alpha = a;
              },
              copy)
        .SetUpdate(true)
        .OnComplete([copyRef] {
            if (engine::GameObject* go = copyRef.Get()) engine::Destroy(go);
        });
}

// Rise, optional flight to `marker()` (looked up when the rise ends), fade: the three phases on unscaled time.
void PlayThreePhases(engine::GameObject* copy, float rise, float riseTime, float flightTime, int ease,
                     std::function<engine::Transform*()> marker, float fadeTime, float fadeTimeWhenAdded) {
    engine::Ref<engine::GameObject> ref(copy);
    const engine::Vector3 up = copy->transform()->position() + engine::Vector3(0, rise, 0);
    // Captured by value, because the parameters are gone by the time the rise completes.
    tw::Move(copy->transform(), up, riseTime).SetUpdate(true).OnComplete([=] {
        engine::GameObject* go = ref.Get();
        if (!go) return;
        // No marker function, or no marker found, skips the flight: with GetRewardAnim's defaults
        // the copy then rises for 1.0 s, fades for 0.2 s and is gone after 1.2 s instead of 2 s.
        engine::Transform* target = marker ? marker() : nullptr;
        if (!target) {
            FadeAndDestroy(ref, fadeTime, fadeTimeWhenAdded);
            return;
        }
        go->transform()->SetParent(target, true);
        // Shares adding up to more than 1 give a negative flight time: 0.6 and 0.5 of 2 s leave
        // -0.2 s, which becomes 0. The target position is taken once, at take-off.
        tw::Move(go->transform(), target->position(), std::max(0.0f, flightTime))
            .SetUpdate(true)
            .SetEase(static_cast<tw::Ease>(GetRewardAnim::EaseIndex(ease)))
            .OnComplete([=] { FadeAndDestroy(ref, fadeTime, fadeTimeWhenAdded); });
    });
}

}  // namespace

void GetRewardAnim::Describe(engine::TypeBuilder<GetRewardAnim>& t) {
    t.Field("finalPositionType", &GetRewardAnim::finalPositionType);
    t.Field("targetText", &GetRewardAnim::targetText);
    t.Field("animTime", &GetRewardAnim::animTime);
    t.Field("moveUpDistance", &GetRewardAnim::moveUpDistance);
    t.Field("moveUpTimePecent", &GetRewardAnim::moveUpTimePecent);
    t.Field("disappearTimepesent", &GetRewardAnim::disappearTimepesent);
    t.Field("loopType", &GetRewardAnim::loopType);
    t.Field("playAnim2", &GetRewardAnim::playAnim2);
    t.Method("PlayAnim", &GetRewardAnim::PlayAnim);
}

int GetRewardAnim::EaseIndex(int n) {
    const int last = static_cast<int>(engine::tween::Ease::InOutFlash);
    // 18 becomes 17, while 0, negative numbers and anything past the last ease become 0. Testing n
    // >= 1 first keeps n - 1 from overflowing at the smallest int.
    return n >= 1 && n - 1 <= last ? n - 1 : 0;
}

void GetRewardAnim::PlayAnim() {
    engine::Transform* label = targetText.Get();
    if (!label) return;
    engine::GameObject* copy = CopyLabel(label);
    if (!copy) return;
    // Copied into locals so that the marker function does not need this component, which may be
    // gone when the rise ends.
    const FinalPosition::PositionType type = finalPositionType;
    const bool fly = playAnim2;
    // With the defaults the 2 s split into 1.0 s rise, 0.8 s flight and 0.2 s fade.
    PlayThreePhases(copy, moveUpDistance, animTime * moveUpTimePecent,
                    animTime * (1 - moveUpTimePecent - disappearTimepesent), loopType,
                    [type, fly]() -> engine::Transform* {
                        if (!fly) return nullptr;
                        FinalPosition* m = FinalPosition::GetFinalPosition(type);
                        return m ? m->transform() : nullptr;
                    },
                    animTime * disappearTimepesent, animTime * disappearTimepesent);
}

void GetRewardAnim::PlayRewardAnim(const std::string& info, engine::ui::Text* label, GetRewardAnim* anim,
                                   std::function<void()> callback) {
    if (!anim) {
        InvokeAction(callback);
        return;
    }
    // The text goes in before PlayAnim copies targetText; when label is part of it, a later change
    // would miss the copy already made.
    if (label) label->SetText(info);
    // Does nothing without targetText, yet the callback below still comes after animTime.
    anim->PlayAnim();
    // Not bound to the effect: the reward is booked even when the effect's object goes first.
    if (callback) engine::tween::DelayedCall(anim->animTime, std::move(callback), true, nullptr);
}

void GetRewardAnim::PlayRewardAnim(int count, engine::ui::Text* label, GetRewardAnim* anim,
                                   std::function<void()> callback) {
    PlayRewardAnim("+" + std::to_string(count), label, anim, std::move(callback));
}

void RewardAnimType::Describe(engine::RecordBuilder<RewardAnimType>& r) {
    r.Field("rewardAnim", &RewardAnimType::rewardAnim);
    r.Field("infoText", &RewardAnimType::infoText);
    r.Field("setNativeSize", &RewardAnimType::setNativeSize);
    r.Field("icons", &RewardAnimType::icons);
}

void RewardAnimType::Init() {
    if (GetRewardAnim* a = rewardAnim.Get())
        if (a->gameObject()->activeSelf()) a->gameObject()->SetActive(false);
}

void RewardAnimType::Init(const std::vector<RewardAnimType>& list) {
    // Working on a copy of the slot is enough, as Init changes only the object its reference
    // points to.
    for (RewardAnimType e : list) e.Init();
}

void RewardAnimType::PlayRewardAnim(const std::shared_ptr<engine::ui::Sprite>& icon, const std::string& info,
                                    std::function<void()> callback) {
    if (icon)
        for (const auto& i : icons)
            if (engine::ui::Image* image = i.Get()) {
                image->sprite = icon;
                // Comes after the sprite is set, since the native size is that of the current
                // sprite.
                if (setNativeSize) image->SetNativeSize();
            }
    GetRewardAnim::PlayRewardAnim(info, infoText.Get(), rewardAnim.Get(), std::move(callback));
}

void RewardAnimType::PlayRewardAnim(const std::vector<RewardAnimType>& list, int finalPositionType,
                                    const std::shared_ptr<engine::ui::Sprite>& icon, const std::string& info,
                                    std::function<void()> callback) {
    for (RewardAnimType e : list) {
        GetRewardAnim* a = e.rewardAnim.Get();
        if (a && static_cast<int>(a->finalPositionType) == finalPositionType) {
            // Moving the callback inside a loop works only because the return follows at once;
            // going on to further slots would pass a moved-from function.
            e.PlayRewardAnim(icon, info, std::move(callback));
            return;
        }
    }
    // No slot matched, so nothing was moved and the callback is still intact.
    GetRewardAnim::InvokeAction(callback);
}

void FlyingMoney::Describe(engine::TypeBuilder<FlyingMoney>& t) {
    t.Field("targetText", &FlyingMoney::targetText);
    t.Field("animTime", &FlyingMoney::animTime);
    t.Field("moveUpDistance", &FlyingMoney::moveUpDistance);
    t.Field("moveUpTimePecent", &FlyingMoney::moveUpTimePecent);
    t.Field("disappearTimepesent", &FlyingMoney::disappearTimepesent);
    t.Field("loopType", &FlyingMoney::loopType);
    t.Method("PlayAnim", &FlyingMoney::PlayAnim);
}

void FlyingMoney::PlayAnim() {
    engine::Transform* label = targetText.Get();
    if (!label) return;
    engine::GameObject* copy = CopyLabel(label);
    if (!copy) return;
    // A second call points this at the newer copy; the earlier one still finishes and is destroyed
    // through its own reference.
    _targetObj = copy;
    // The defaults give 0.8 s rise, 1.0 s flight and 0.2 s fade.
    PlayThreePhases(copy, moveUpDistance, animTime * moveUpTimePecent,
                    animTime * (1 - moveUpTimePecent - disappearTimepesent), loopType,
                    []() -> engine::Transform* {
                        auto* m = engine::FindObjectOfType<FinalPosition>();
                        return m ? m->transform() : nullptr;
                    },
                    animTime * disappearTimepesent, animTime * 0.1f);
}

void PlayTargetAnim::Describe(engine::TypeBuilder<PlayTargetAnim>& t) {
    t.Field("targetTransform", &PlayTargetAnim::targetTransform);
    t.Field("animTime", &PlayTargetAnim::animTime);
    // PlayAnim is overloaded, so the cast picks the version without arguments.
    t.Method("PlayAnim", static_cast<void (PlayTargetAnim::*)()>(&PlayTargetAnim::PlayAnim));
}

void PlayTargetAnim::PlayAnim(std::function<void()> callback) {
    engine::Transform* target = targetTransform.Get();
    if (!target) {
        if (callback) callback();
        return;
    }
    auto h = engine::tween::Move(transform(), target->position(), animTime);
    if (callback) h.OnComplete(std::move(callback));
}
