#pragma once
// A flip-book of sprites on a UI image: one frame every fSep seconds, on game time, or on real time while the
// game time scale is 0 (so it keeps playing during a pause). After the last frame it plays another pass while
// its pass counter lasts, else it stops, hides the image and runs its finish callback. Callbacks can be hooked
// onto single frames.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui

class UiAnimation : public engine::Component {
    ENGINE_TYPE(UiAnimation)

    // A frame event; registered and removed by identity.
    using delegateMovieEvent = std::shared_ptr<const std::function<void()>>;
    static delegateMovieEvent MakeMovieEvent(std::function<void()> fn) {
        return std::make_shared<const std::function<void()>>(std::move(fn));
    }

    std::string movieName;                                   // a label
    std::vector<std::shared_ptr<engine::ui::Sprite>> lSprites;  // the frames in playing order
    float fSep = 0.05f;            // seconds per frame
    bool aotoPlay = true;          // start playing when it starts
    int loop = 9999;               // extra passes; the counter goes back to this at every stop
    int _loop = 9999;              // extra passes still to play
    bool doPlay = false;           // playing
    bool SetNativeSize = true;     // give the image each frame's native size
    std::function<void()> finishAction;  // run at every stop (kept until replaced)
    bool finishIsShow = true;      // whether the image shows after finishAction ran
    engine::Ref<engine::ui::Image> _shower;
    int curFrame = 0;
    float fDelta = 0;
    std::map<int, std::vector<delegateMovieEvent>> dMovieEvents;

    // Plays on from curFrame.
    void StartPlay();
    // Plays from frame 0 and runs backAction when the sequence stops.
    void PlayOnce(std::function<void()> backAction, bool finishShow);
    // Plays one pass from frame 0; with autoDestory the object goes after that pass's time (real time).
    void PlayOnce(bool autoDestory);
    void StopPlay();
    // Shows frame iFrame (the end of a pass starts the next one or stops).
    void Play(int iFrame);
    void RegistMovieEvent(int frame, delegateMovieEvent callback);
    void UnregistMovieEvent(int frame, const delegateMovieEvent& callback);
    // Sorts the frames by sprite name (an authoring aid).
    void SortSprite();
    // Sends the message `functionName` to this object after `delay` seconds of real time.
    void InvokeRealTime(std::string functionName, float delay);

    float process() const;
    int FrameCount() const { return static_cast<int>(lSprites.size()); }
    engine::ui::Image* shower();
    float showerWidth();
    float showerHeight();

    struct Utility {
        // Finishes once `time` seconds of real time have passed since its first step.
        static engine::Routine WaitForRealSeconds(float time);
    };

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine InvokeRealTimeRoutine(std::string functionName, float delay);
    void ShowImage(bool on);
};
