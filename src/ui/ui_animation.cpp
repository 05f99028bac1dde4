/*
 * Plays a list of sprites on a UI image as a flip-book. StartPlay and the PlayOnce overloads set
 * doPlay and show a first frame; Update then gathers time and hands the next index to Play. An
 * index past the last frame ends a pass, and Play either wraps to frame 0 or calls StopPlay,
 * depending on _loop. Frame callbacks run from Play after the sprite is set, and finishAction runs
 * from StopPlay.
 */
#include "ui/ui_animation.h"

#include <algorithm>

#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

ENGINE_COMPONENT(UiAnimation, engine::Component)

void UiAnimation::Describe(engine::TypeBuilder<UiAnimation>& t) {
    t.Field("movieName", &UiAnimation::movieName);
    t.Field("lSprites", &UiAnimation::lSprites);
    t.Field("fSep", &UiAnimation::fSep);
    t.Field("aotoPlay", &UiAnimation::aotoPlay);
    t.Field("loop", &UiAnimation::loop);
    t.Field("SetNativeSize", &UiAnimation::SetNativeSize);
    t.Field("finishIsShow", &UiAnimation::finishIsShow);
    t.Field("_shower", &UiAnimation::_shower);
    t.Method("StartPlay", &UiAnimation::StartPlay);
    t.Method("StopPlay", &UiAnimation::StopPlay);
    t.Method("PlayOnce", static_cast<void (UiAnimation::*)(bool)>(&UiAnimation::PlayOnce));
}

void UiAnimation::Awake() {
    shower();
    // loop is the authored number and _loop the working counter that Play counts down and refills
    // at a stop.
    _loop = loop;
    if (movieName.empty()) movieName = "movieName";
}

void UiAnimation::Start() {
    if (aotoPlay) StartPlay();
}

engine::ui::Image* UiAnimation::shower() {
    // The image is looked up again for as long as none is found, so one added later is picked up.
    if (!_shower) _shower = GetComponent<engine::ui::Image>();
    return _shower.Get();
}

void UiAnimation::ShowImage(bool on) {
    if (engine::ui::Image* img = shower()) img->SetEnabled(on);
}

float UiAnimation::showerWidth() {
    engine::ui::Image* img = shower();
    return img && img->rectTransform() ? img->rectTransform()->rect().width : 0;
}

float UiAnimation::showerHeight() {
    engine::ui::Image* img = shower();
    return img && img->rectTransform() ? img->rectTransform()->rect().height : 0;
}

float UiAnimation::process() const {
    // With 20 frames, frame 5 gives 0.25 and the last one, frame 19, gives 0.95.
    return lSprites.empty() ? 0.0f : static_cast<float>(curFrame) / static_cast<float>(lSprites.size());
}

void UiAnimation::StartPlay() {
    doPlay = true;
    ShowImage(true);
    Play(curFrame);
}

void UiAnimation::PlayOnce(std::function<void()> backAction, bool finishShow) {
    // The pass counter is left as it stands: with _loop at 2 the list runs three times before
    // backAction is called.
    finishAction = std::move(backAction);
    finishIsShow = finishShow;
    doPlay = true;
    curFrame = 0;
    ShowImage(true);
    Play(0);
}

void UiAnimation::PlayOnce(bool autoDestory) {
    // One pass: no extra pass now, and the reset value keeps later calls to one extra pass as before.
    loop = 1;
    _loop = 0;
    doPlay = true;
    ShowImage(true);
    curFrame = 0;
    Play(0);
    if (autoDestory) {
        const engine::Ref<engine::GameObject> self(gameObject());
        // For 20 frames at 0.05 s each the object is destroyed after 1 second.
        engine::tween::DelayedCall(fSep * static_cast<float>(FrameCount()),
                                   [self] {
                                       if (engine::GameObject* go = self.Get()) engine::Destroy(go);
                                   },
                                   true, this);
    }
}

void UiAnimation::StopPlay() {
    doPlay = false;
    // The image is hidden before the callback runs. finishIsShow counts only when there is a
    // finishAction; without one the image stays hidden.
    ShowImage(false);
    if (finishAction) {
        const auto action = finishAction;  // the callback may replace itself
        action();
        ShowImage(finishIsShow);
    }
}

void UiAnimation::Play(int iFrame) {
    if (lSprites.empty() || iFrame >= FrameCount() || iFrame < 0) {
        // The end of a pass; a flip-book without frames ends every pass at once.
        if (_loop > 0 && !lSprites.empty()) {
            _loop -= 1;
            iFrame = 0;
        } else {
            _loop = loop;
            StopPlay();
        }
    }
    // This also ends the call after a stop, where iFrame is still outside the list.
    if (!doPlay) return;
    engine::ui::Image* img = shower();
    if (img) {
        img->sprite = lSprites[static_cast<size_t>(iFrame)];
        if (SetNativeSize) img->SetNativeSize();
    }
    curFrame = iFrame;
    auto it = dMovieEvents.find(iFrame);
    if (it == dMovieEvents.end()) return;
    const std::vector<delegateMovieEvent> events = it->second;  // callbacks may register or remove others
    for (const auto& e : events)
        if (e && *e) (*e)();
}

void UiAnimation::Update() {
    if (!doPlay) return;
    const double dt = TimeManager::scale() != 0 ? engine::Time::deltaTime : engine::Time::unscaledDeltaTime;
    // With fSep at 0.05 and updates of 0.02 s, the third update reaches 0.06 and changes the
    // frame. The sum then restarts at 0, so one update advances by one frame at most.
    fDelta += static_cast<float>(dt);
    if (fDelta > fSep) {
        fDelta = 0;
        curFrame += 1;
        Play(curFrame);
    }
}

void UiAnimation::RegistMovieEvent(int frame, delegateMovieEvent callback) {
    dMovieEvents[frame].push_back(std::move(callback));
}

void UiAnimation::UnregistMovieEvent(int frame, const delegateMovieEvent& callback) {
    auto it = dMovieEvents.find(frame);
    if (it == dMovieEvents.end()) return;
    auto& list = it->second;
    // Pointers are compared, so the caller must pass the same shared pointer it registered; one
    // entry is removed per call.
    if (auto found = std::find(list.begin(), list.end(), callback); found != list.end()) list.erase(found);
}

void UiAnimation::SortSprite() {
    // Names compare as text, so "frame10" comes before "frame2". Empty entries count as an empty
    // name and go to the front.
    std::stable_sort(lSprites.begin(), lSprites.end(), [](const auto& a, const auto& b) {
        return (a ? a->name : std::string()) < (b ? b->name : std::string());
    });
}

void UiAnimation::InvokeRealTime(std::string functionName, float delay) {
    if (delay <= 0) {
        gameObject()->SendMessage(functionName);
        return;
    }
    StartRoutine(InvokeRealTimeRoutine(std::move(functionName), delay));
}

// The name is taken by value because the routine goes on after its caller has returned.
engine::Routine UiAnimation::InvokeRealTimeRoutine(std::string functionName, float delay) {
    double elapsed = 0;
    while (elapsed < delay) {
        elapsed += engine::Time::unscaledDeltaTime;
        co_await engine::NextFrame{};
    }
    gameObject()->SendMessage(functionName);
}

engine::Routine UiAnimation::Utility::WaitForRealSeconds(float time) {
    const double until = engine::Time::realtimeSinceStartup + time;
    while (engine::Time::realtimeSinceStartup < until) co_await engine::NextFrame{};
}
