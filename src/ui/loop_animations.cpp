/*
 * Drives the looping decorations of UI elements. For the tweens, Start, OnEnable and StartTween
 * lead to Begin, which each subclass writes to stop the old tween, put the element at its start
 * value and return a configured handle that the base keeps so EndTween can kill it. The colour
 * stepper and the marquee use no tweens and advance a little in each Update. The marquee measures
 * its rectangles first and moves only once UpdateMoveConfig has set the range.
 */
#include "ui/loop_animations.h"

#include <cmath>

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/tween_enum_names.h"

ENGINE_ENUM_NAMES(engine::tween::RotateMode, "Fast", "FastBeyond360", "WorldAxisAdd", "LocalAxisAdd");
// The names stand in the order in which Direction declares its values; keep both lists in step
// when adding one.
ENGINE_ENUM_NAMES(ContentScrollAnimation::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

namespace tw = engine::tween;

// --- The tween family

ENGINE_COMPONENT(LoopTweenBase, engine::Component)
void LoopTweenBase::Describe(engine::TypeBuilder<LoopTweenBase>& t) {
    t.Method("StartTween", &LoopTweenBase::StartTween);
    t.Method("EndTween", &LoopTweenBase::EndTween);
}

// The flag is set before the tween begins, so later enables replay it, while an enable that comes
// before Start does nothing.
void LoopTweenBase::Start() {
    started_ = true;
    StartTween();
}

void LoopTweenBase::OnEnable() {
    // Shown again after being hidden: play again from the start (the first start is Start's).
    if (started_) StartTween();
}

// The old handle is not killed here: each Begin ends the running tween itself before building the
// new one. When the element is not set, Begin returns an empty handle and nothing plays.
void LoopTweenBase::StartTween() {
    tween_ = Begin();
}

// Begin calls this on the very first start too, when tween_ is still empty, so Kill has to accept
// an empty handle. The handle is reset afterwards so that it no longer refers to the killed tween.
void LoopTweenBase::EndTween() {
    tween_.Kill(false);
    tween_ = {};
}

void LoopTweenBase::Configure(tw::TweenHandle& handle, float delay, tw::Ease ease, int loopCount, tw::LoopType loopType) {
    handle.SetLoops(loopCount, loopType).SetEase(ease).SetDelay(delay).SetUpdate(true);
}

namespace {

// The three transform members stop every tween on their element, whichever component started it.
void KillOnItem(const engine::Ref<engine::ui::RectTransform>& item) {
    // The item may be unset or already gone, for instance when EndTween runs from OnDestroy; then
    // there is nothing to stop.
    if (engine::ui::RectTransform* rt = item.Get()) tw::KillTweensOf(rt->gameObject(), false);
}

}  // namespace

ENGINE_COMPONENT(AnchorPositionAnimation, LoopTweenBase)
void AnchorPositionAnimation::Describe(engine::TypeBuilder<AnchorPositionAnimation>& t) {
    t.Field("delay", &AnchorPositionAnimation::delay);
    t.Field("duration", &AnchorPositionAnimation::duration);
    t.Field("item", &AnchorPositionAnimation::item);
    t.Field("startValue", &AnchorPositionAnimation::startValue);
    t.Field("endValue", &AnchorPositionAnimation::endValue);
    t.Field("easeType", &AnchorPositionAnimation::easeType);
    t.Field("loopCount", &AnchorPositionAnimation::loopCount);
    t.Field("loopType", &AnchorPositionAnimation::loopType);
}

// Kills its own tween through the handle first, then whatever else runs on the element. Two
// transform members sharing one item therefore do not play together: the one started last stops
// the other.
void AnchorPositionAnimation::EndTween() {
    LoopTweenBase::EndTween();
    KillOnItem(item);
}

tw::TweenHandle AnchorPositionAnimation::Begin() {
    // This has to come before the start value is written, or a tween still running could overwrite
    // it.
    EndTween();
    engine::ui::RectTransform* rt = item.Get();
    if (!rt) return {};
    // The tween below gets only an end value, so the start has to be put on the element first. It
    // also means the element already shows its start value while the delay runs.
    rt->SetAnchoredPosition3D(startValue);
    tw::TweenHandle h = tw::Prop(rt, &engine::ui::RectTransform::anchoredPosition3D,
                                 &engine::ui::RectTransform::SetAnchoredPosition3D, endValue, duration);
    Configure(h, delay, easeType, loopCount, loopType);
    return h;
}

ENGINE_COMPONENT(RotationAnimation, LoopTweenBase)
void RotationAnimation::Describe(engine::TypeBuilder<RotationAnimation>& t) {
    t.Field("delay", &RotationAnimation::delay);
    t.Field("duration", &RotationAnimation::duration);
    t.Field("item", &RotationAnimation::item);
    t.Field("startValue", &RotationAnimation::startValue);
    t.Field("endValue", &RotationAnimation::endValue);
    t.Field("rotateMode", &RotationAnimation::rotateMode);
    t.Field("easeType", &RotationAnimation::easeType);
    t.Field("loopCount", &RotationAnimation::loopCount);
    t.Field("loopType", &RotationAnimation::loopType);
}

void RotationAnimation::EndTween() {
    LoopTweenBase::EndTween();
    KillOnItem(item);
}

// Follows the same steps as the position tween: stop, set the start angles, then turn towards
// endValue. rotateMode is handed on to the tween and has no effect on the start angles.
tw::TweenHandle RotationAnimation::Begin() {
    EndTween();
    engine::ui::RectTransform* rt = item.Get();
    if (!rt) return {};
    rt->SetLocalEulerAngles(startValue);
    tw::TweenHandle h = tw::LocalRotate(rt, endValue, duration, rotateMode);
    Configure(h, delay, easeType, loopCount, loopType);
    return h;
}

ENGINE_COMPONENT(ScaleAnimation, LoopTweenBase)
void ScaleAnimation::Describe(engine::TypeBuilder<ScaleAnimation>& t) {
    t.Field("delay", &ScaleAnimation::delay);
    t.Field("duration", &ScaleAnimation::duration);
    t.Field("item", &ScaleAnimation::item);
    t.Field("startValue", &ScaleAnimation::startValue);
    t.Field("endValue", &ScaleAnimation::endValue);
    t.Field("easeType", &ScaleAnimation::easeType);
    t.Field("loopCount", &ScaleAnimation::loopCount);
    t.Field("loopType", &ScaleAnimation::loopType);
}

void ScaleAnimation::EndTween() {
    LoopTweenBase::EndTween();
    KillOnItem(item);
}

// Same order again: the running tweens end before startValue is written. With the default values
// start and end are both (1, 1, 1), so nothing visible happens until one of them is changed.
tw::TweenHandle ScaleAnimation::Begin() {
    EndTween();
    engine::ui::RectTransform* rt = item.Get();
    if (!rt) return {};
    rt->SetLocalScale(startValue);
    tw::TweenHandle h = tw::Scale(rt, endValue, duration);
    Configure(h, delay, easeType, loopCount, loopType);
    return h;
}

ENGINE_COMPONENT(TextAnimation, LoopTweenBase)
void TextAnimation::Describe(engine::TypeBuilder<TextAnimation>& t) {
    t.Field("delay", &TextAnimation::delay);
    t.Field("item", &TextAnimation::item);
    t.Field("tipInfo", &TextAnimation::tipInfo);
    t.Field("currentLength", &TextAnimation::currentLength);
    t.Field("duration", &TextAnimation::duration);
    t.Field("startValue", &TextAnimation::startValue);
    t.Field("endValue", &TextAnimation::endValue);
    t.Field("easeType", &TextAnimation::easeType);
    t.Field("loopCount", &TextAnimation::loopCount);
    t.Field("loopType", &TextAnimation::loopType);
    t.Method("FreshText", &TextAnimation::FreshText);
}

tw::TweenHandle TextAnimation::Begin() {
    // Only this component's own tween is stopped, not the others on the text's element, so a
    // typewriter can run together with a move or scale of the same object.
    LoopTweenBase::EndTween();
    currentLength = startValue;
    // Shows the starting text at once instead of leaving the old text up during the delay.
    FreshText();
    const engine::Ref<TextAnimation> self(this);
    tw::TweenHandle h = tw::Float(startValue, endValue, duration,
                                  [self](float v) {
                                      // The callback holds a Ref and asks it each time, because
                                      // the component may be gone when the tween next reports a
                                      // value.
                                      if (TextAnimation* a = self.Get()) {
                                          a->currentLength = v;
                                          a->FreshText();
                                      }
                                  },
                                  this);
    Configure(h, delay, easeType, loopCount, loopType);
    return h;
}

void TextAnimation::FreshText() {
    engine::ui::Text* text = item.Get();
    if (!text) return;
    // Length is counted in code points, not bytes, so a character of several bytes is never cut in
    // half.
    const long long length = static_cast<long long>(engine::text::CodePointCount(tipInfo));
    // NaN and infinity become 0 before the cast, since converting them to an integer is undefined.
    // With a five-character tipInfo, 3.7 shows three characters, 7.2 shows all five and -1 shows
    // none.
    long long n = std::isfinite(currentLength) ? static_cast<long long>(std::trunc(currentLength)) : 0;
    if (n < 0) n = 0;
    if (n > length) n = length;
    text->SetText(engine::text::SubstrCodePoints(tipInfo, 0, static_cast<size_t>(n)));
}

// --- Colour steps

ENGINE_COMPONENT(ColorImageAnimation, engine::Component)
void ColorImageAnimation::Describe(engine::TypeBuilder<ColorImageAnimation>& t) {
    t.Field("item", &ColorImageAnimation::item);
    t.Field("timeInterval", &ColorImageAnimation::timeInterval);
    t.Field("timeIntervalLeft", &ColorImageAnimation::timeIntervalLeft);
    t.Field("nowColorIndex", &ColorImageAnimation::nowColorIndex);
    t.Field("colors", &ColorImageAnimation::colors);
}

// Counts down on unscaled time and takes at most one step per frame. Without colours or a target
// it returns early, so the countdown stands still.
void ColorImageAnimation::Update() {
    engine::ui::Graphic* g = item.Get();
    if (colors.empty() || !g) return;
    if (timeIntervalLeft > 0) timeIntervalLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    if (timeIntervalLeft <= 0) {
        // The countdown restarts from the full interval and drops any overshoot. With an interval
        // of 1 and frames of 0.3 s it goes 0.7, 0.4, 0.1, -0.2, so the colour changes after 1.2 s.
        // An interval of zero or less changes it every frame.
        timeIntervalLeft = timeInterval;
        // Starting from -1, three colours give the indices 0, 1, 2, 0. The positive remainder also
        // keeps the index valid if the field was set to another negative number or the list got
        // shorter.
        nowColorIndex = engine::text::PositiveMod(nowColorIndex + 1, static_cast<int>(colors.size()));
        g->color = colors[static_cast<size_t>(nowColorIndex)];
    }
}

// --- Marquee

ENGINE_COMPONENT(ContentScrollAnimation, engine::Component)
void ContentScrollAnimation::Describe(engine::TypeBuilder<ContentScrollAnimation>& t) {
    t.Field("showArea", &ContentScrollAnimation::showArea);
    t.Field("content", &ContentScrollAnimation::content);
    t.Field("direction", &ContentScrollAnimation::direction);
    t.Field("addtionOffset", &ContentScrollAnimation::addtionOffset);
    t.Field("ignoreTimeScale", &ContentScrollAnimation::ignoreTimeScale);
    t.Field("moveSpeed", &ContentScrollAnimation::moveSpeed);
    t.Method("UpdateMoveConfig", &ContentScrollAnimation::UpdateMoveConfig);
    t.Method("CheckTextFontSize", &ContentScrollAnimation::CheckTextFontSize);
}

namespace {

// A missing rectangle counts as size zero, so callers need no null check.
engine::Vector2 SizeOf(const engine::ui::RectTransform* rt) {
    if (!rt) return {0, 0};
    const engine::Rect r = rt->rect();
    return {r.width, r.height};
}

}  // namespace

// The order matters: CheckTextFontSize reads isHorizontal and contentSize, so both are set before
// it. Update calls this again only when a size changes; after changing direction or addtionOffset
// in code, call it yourself.
void ContentScrollAnimation::UpdateMoveConfig() {
    isHorizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    moveDirectonSign = (direction == Direction::LeftToRight || direction == Direction::BottomToTop) ? 1 : -1;
    showAreaSize = SizeOf(showArea.Get());
    contentSize = SizeOf(content.Get());
    CheckTextFontSize();
    if (engine::ui::RectTransform* c = content.Get()) {
        // The range below is symmetric around zero, which fits a content measured from its centre.
        // The measured size is applied again after the pivot change.
        c->SetPivot(centerPivot);
        c->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, contentSize.x);
        c->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, contentSize.y);
    }
    readyToMove = true;
    // Half of both sizes is the distance between the centres at which content and window just stop
    // overlapping. A window 400 wide, content 200 wide and an offset of 10 give 310, so the range
    // is -310 to 310.
    const float half = isHorizontal ? (showAreaSize.x + contentSize.x) * 0.5f + addtionOffset
                                    : (showAreaSize.y + contentSize.y) * 0.5f + addtionOffset;
    moveRange = {-half, half};
}

void ContentScrollAnimation::CheckTextFontSize() {
    engine::ui::RectTransform* c = content.Get();
    engine::ui::Text* text = preCheckContentText.Get();
    // The Text is looked up again only when the content has changed or the remembered Text sits on
    // another object; otherwise the cached one, which may be null, is used.
    if (c != preCheckContent.Get() || (text && text->gameObject() != (c ? c->gameObject() : nullptr))) {
        preCheckContent = c;
        text = c ? c->GetComponent<engine::ui::Text>() : nullptr;
        preCheckContentText = text;
    }
    if (!text || text->resizeTextForBestFit || !isHorizontal) return;
    // A content height of 50 gives a cap of 44.5, so a font size of 60 becomes 44. The size is
    // only ever lowered: content that grows later does not get its old font size back.
    const float cap = contentSize.y * maxDefaultFontSizeRatio;
    if (static_cast<float>(text->fontSize) > cap) text->fontSize = engine::text::TruncToInt(cap);
}

float ContentScrollAnimation::WrapIntoRange(float p, engine::Vector2 range) {
    const float lo = range.x, hi = range.y, span = hi - lo;
    // Written as a negated comparison so that a NaN span is rejected as well.
    if (!(span > 0) || !std::isfinite(p)) return p;
    // The rounded-up quotient removes as many spans as needed in one go, however long the frame
    // was. In a range of -310 to 310 the span is 620: 320 becomes -300, and 1000 takes two spans
    // and becomes -240. A position exactly on a bound stays there.
    if (p > hi) p -= span * std::ceil((p - hi) / span);
    else if (p < lo) p += span * std::ceil((lo - p) / span);
    return p;
}

void ContentScrollAnimation::MoveStep(float& p) {
    // An empty range (window and content not laid out yet) would wrap by a zero span: stay put instead.
    if (!(moveRange.y - moveRange.x > 0)) return;
    const double dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    // At speed 300 a frame of 0.02 s moves 6 units. A negative moveSpeed turns the direction
    // round, which the wrap handles because it covers both ends.
    p += moveSpeed * static_cast<float>(moveDirectonSign) * static_cast<float>(dt);
    p = WrapIntoRange(p, moveRange);
}

void ContentScrollAnimation::Update() {
    if (!readyToMove) return;
    engine::ui::RectTransform* c = content.Get();
    if (!c) return;
    // Measured before the position is read, so this frame already moves and wraps within the new
    // range.
    if (SizeOf(showArea.Get()) != showAreaSize || SizeOf(c) != contentSize) UpdateMoveConfig();
    // The position is read back from the content each frame and only the moving axis is advanced,
    // so the other coordinate is kept as it is.
    nowContentPosition = c->anchoredPosition();
    if (isHorizontal) MoveStep(nowContentPosition.x);
    else MoveStep(nowContentPosition.y);
    c->SetAnchoredPosition(nowContentPosition);
}
