/*
 * Polls the promotion state each frame and turns it into two things: which of two objects is
 * active, and a repeating cycle of sprite animation and tween. Update keeps the time and starts
 * the animation, whose end callback runs OnAnimationEnd; that zeroes the timer, so the next wait
 * counts from the end of a play. The button is looked up lazily and supplies the dialog type for
 * the state query.
 */
#include "promotion/more_game_animation.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "services/sdk_manager.h"
#include "ui/ui_tween.h"

ENGINE_COMPONENT(MoreGameAnimation, engine::Component)

void MoreGameAnimation::Describe(engine::TypeBuilder<MoreGameAnimation>& t) {
    t.Field("hasObject", &MoreGameAnimation::hasObject);
    t.Field("noObject", &MoreGameAnimation::noObject);
    t.Field("timeDuration", &MoreGameAnimation::timeDuration);
    t.Field("yoAnimation", &MoreGameAnimation::yoAnimation);
    t.Field("uitweenname", &MoreGameAnimation::uitweenname);
}

MoreGameButton* MoreGameAnimation::moreGameButton() {
    if (!_moreGameButton) _moreGameButton = GetComponentInChildren<MoreGameButton>(true);
    return _moreGameButton.Get();
}

bool MoreGameAnimation::ReadPromotState() {
    const MoreGameButton* b = moreGameButton();
    return SDKManager::CheckMoreGameHadLoadPromot(b ? b->dialogType : MoreGameDialogType::SplashMoreGameList);
}

// A full timer lets the first play begin as soon as Update adds any time, instead of timeDuration
// seconds later.
void MoreGameAnimation::Start() { timer = timeDuration; }

void MoreGameAnimation::OnAnimationEnd() {
    timer = 0;
    isPlaying = false;
    Varnel::Widget::UITween::ShowTween(uitweenname, true);
}

void MoreGameAnimation::Update() {
    currentPromotFlag = ReadPromotState();
    engine::GameObject* has = hasObject.Get();
    if (has && has->activeSelf() != currentPromotFlag) has->SetActive(currentPromotFlag);
    if (engine::GameObject* no = noObject.Get(); no && no->activeSelf() == currentPromotFlag)
        no->SetActive(!currentPromotFlag);
    // Without an active hasObject the timer stands still and keeps its value, so the wait resumes
    // where it stopped.
    if (!has || (!has->activeInHierarchy() && !has->activeSelf())) return;
    timer += static_cast<float>(engine::Time::unscaledDeltaTime);
    // The timer goes on growing during a play, so isPlaying is what stops a second start before
    // OnAnimationEnd.
    if (!isPlaying && timer > timeDuration) {
        isPlaying = true;
        if (UiAnimation* a = yoAnimation.Get()) {
            engine::Ref<MoreGameAnimation> self(this);
            a->PlayOnce(
                [self] {
                    if (MoreGameAnimation* m = self.Get()) m->OnAnimationEnd();
                },
                true);
        } else {
            // With no animation set, the tween still runs once per wait.
            OnAnimationEnd();
        }
    }
}

ENGINE_COMPONENT(NewGames, engine::Component)

void NewGames::Describe(engine::TypeBuilder<NewGames>& t) {
    t.Field("NewsButton", &NewGames::NewsButton);
    t.Method("OnClickNews", &NewGames::OnClickNews);
}

void NewGames::Start() {
    if (engine::ui::Button* b = NewsButton.Get()) {
        engine::Ref<NewGames> self(this);
        b->onClick.AddListener([self] {
            if (NewGames* n = self.Get()) n->OnClickNews();
        });
    }
}
