/*
 * Pops the two parts of an icon by dropping each to half its resting scale and tweening it back
 * with an elastic ease.
 */
#include "world/unlock_animate.h"

#include "engine/core/transform.h"
#include "engine/tween/object_tweens.h"

ENGINE_COMPONENT(UnlockAnimate, engine::Component)
void UnlockAnimate::Describe(engine::TypeBuilder<UnlockAnimate>& t) {
    t.Field("list", &UnlockAnimate::list);
    t.Field("s1", &UnlockAnimate::s1);
    t.Field("s2", &UnlockAnimate::s2);
    t.Method("shake", &UnlockAnimate::shake);
    t.Method("Play1", &UnlockAnimate::Play1);
    t.Method("Play2", &UnlockAnimate::Play2);
}

void UnlockAnimate::Awake() { TakeScales(); }

void UnlockAnimate::Start() {
    if (!taken_) TakeScales();
}

// Start skips this once a non-empty list was read, because a pop before the first frame would
// leave a half-size scale to be taken as the resting one.
void UnlockAnimate::TakeScales() {
    if (list.size() > 0 && list[0]) s1 = list[0]->localScale();
    if (list.size() > 1 && list[1]) s2 = list[1]->localScale();
    taken_ = !list.empty();
}

void UnlockAnimate::shake() {
    Invoke([this] { Play2(); }, 0.0f, "Play2");
    Invoke([this] { Play1(); }, 0.1f, "Play1");
}

void UnlockAnimate::Play1() { Pop(0, s1); }
void UnlockAnimate::Play2() { Pop(1, s2); }

// Works from the stored scale, so repeated pops do not shrink the part: 2 drops to 1, then returns
// to 2.
void UnlockAnimate::Pop(int index, engine::Vector3 scale) {
    if (index >= static_cast<int>(list.size()) || !list[index]) return;
    engine::Transform* part = list[index].Get();
    part->SetLocalScale(scale * 0.5f);
    engine::tween::Scale(part, scale, 0.5f).SetEase(engine::tween::Ease::OutElastic);
}
