#pragma once
// Looping decorations of one UI element that run by themselves from the moment they start, endlessly by default:
// a move of the anchored position, a turn, a scale pulse and a typewriter text (tweens on unscaled time, so they
// keep going while the game is paused), a list of colours stepped through, and a marquee that scrolls a content
// rectangle through a window. StartTween restarts a tween from its start value, EndTween stops it where it is;
// a tween also stops when its component is disabled (and starts again from the start when it is enabled again)
// or destroyed. The colour steps and the marquee run per frame while enabled.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/euler.h"
#include "engine/tween/tween.h"

namespace engine::ui {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine::ui

// Shared timing of the tween family; `Begin` is run when the component starts and by StartTween.
class LoopTweenBase : public engine::Component {
    ENGINE_TYPE(LoopTweenBase)

    void Start() override;
    void OnEnable() override;
    void OnDisable() override { EndTween(); }
    void OnDestroy() override { EndTween(); }
    void StartTween();
    virtual void EndTween();

protected:
    // Stops what runs on the element, sets the start value and returns the new tween (not yet configured).
    virtual engine::tween::TweenHandle Begin() = 0;
    void Configure(engine::tween::TweenHandle& handle, float delay, engine::tween::Ease ease, int loopCount,
                   engine::tween::LoopType loopType);
    engine::tween::TweenHandle tween_;

private:
    bool started_ = false;
};

class AnchorPositionAnimation : public LoopTweenBase {
    ENGINE_TYPE(AnchorPositionAnimation)
    float delay = 0;
    float duration = 1;
    engine::Ref<engine::ui::RectTransform> item;
    engine::Vector3 startValue{0, 0, 0}, endValue{0, 0, 0};  // anchored 3D positions
    engine::tween::Ease easeType = engine::tween::Ease::Linear;
    int loopCount = -1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    // Stops every tween on the element, whoever started it.
    void EndTween() override;

protected:
    engine::tween::TweenHandle Begin() override;
};

class RotationAnimation : public LoopTweenBase {
    ENGINE_TYPE(RotationAnimation)
    float delay = 0;
    float duration = 1;
    engine::Ref<engine::ui::RectTransform> item;
    engine::Vector3 startValue{0, 0, 0}, endValue{0, 0, 0};  // local Euler angles, degrees
    engine::tween::RotateMode rotateMode = engine::tween::RotateMode::Fast;
    engine::tween::Ease easeType = engine::tween::Ease::Linear;
    int loopCount = -1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    void EndTween() override;

protected:
    engine::tween::TweenHandle Begin() override;
};

class ScaleAnimation : public LoopTweenBase {
    ENGINE_TYPE(ScaleAnimation)
    float delay = 0;
    float duration = 1;
    engine::Ref<engine::ui::RectTransform> item;
    engine::Vector3 startValue{1, 1, 1}, endValue{1, 1, 1};  // local scales
    engine::tween::Ease easeType = engine::tween::Ease::Linear;
    int loopCount = -1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    void EndTween() override;

protected:
    engine::tween::TweenHandle Begin() override;
};

// A typewriter: shows the first currentLength characters of tipInfo while currentLength is tweened.
class TextAnimation : public LoopTweenBase {
    ENGINE_TYPE(TextAnimation)
    float delay = 0;
    engine::Ref<engine::ui::Text> item;
    std::string tipInfo;
    float currentLength = 0;
    float duration = 1;
    float startValue = 0, endValue = 0;
    engine::tween::Ease easeType = engine::tween::Ease::Linear;
    int loopCount = -1;
    engine::tween::LoopType loopType = engine::tween::LoopType::Restart;
    // The text shows the first currentLength characters (truncated, clamped to [0, length]) of tipInfo.
    void FreshText();

protected:
    engine::tween::TweenHandle Begin() override;
};

// Steps through colours on real time, each held timeInterval seconds, the first in the first frame.
class ColorImageAnimation : public engine::Component {
    ENGINE_TYPE(ColorImageAnimation)
    engine::Ref<engine::ui::Graphic> item;
    float timeInterval = 1;
    float timeIntervalLeft = 0;
    int nowColorIndex = -1;
    std::vector<engine::Color> colors;
    void Start() override { timeIntervalLeft = 0; }
    void Update() override;
};

// A marquee: moves `content` through `showArea` along one axis, leaving it completely on one side and
// re-entering from the other.
class ContentScrollAnimation : public engine::Component {
    ENGINE_TYPE(ContentScrollAnimation)
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    engine::Ref<engine::ui::RectTransform> showArea;
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::ui::RectTransform> preCheckContent;
    engine::Ref<engine::ui::Text> preCheckContentText;
    Direction direction = Direction::LeftToRight;
    float addtionOffset = 0;
    bool ignoreTimeScale = true;
    float moveSpeed = 300;
    engine::Vector2 nowContentPosition{0, 0};
    bool readyToMove = false;
    bool isHorizontal = false;
    int moveDirectonSign = 0;
    engine::Vector2 showAreaSize{0, 0}, contentSize{0, 0};
    engine::Vector2 moveRange{0, 0};  // (lowest, highest) position on the moving axis
    static inline const engine::Vector2 centerPivot{0.5f, 0.5f};
    static constexpr float maxDefaultFontSizeRatio = 0.89f;

    void Start() override { UpdateMoveConfig(); }
    void Update() override;
    // Measures the window and the content again and sets the moving axis, sign and range.
    void UpdateMoveConfig();
    // Caps a horizontal marquee text's font at 0.89 of the content's height.
    void CheckTextFontSize();
    // Advances one frame along the axis and wraps into the range (no move while the range is empty).
    void MoveStep(float& p);
    // The wrap of a position into (lo, hi) by whole spans; unchanged when the span is not positive.
    static float WrapIntoRange(float p, engine::Vector2 range);
};
