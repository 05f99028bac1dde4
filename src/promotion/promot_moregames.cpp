/*
 * Runs a window of tabs in which one tab's window stands at the centre marker and the others wait
 * at a side. A button click reaches the window through OnTapClick, which finds the tab by its
 * button and hands it to ChangeToTap; that updates the button looks, ends slides still running and
 * starts new ones. Start goes the same way through InitTapWindows, but without a slide. The
 * handles of running slides are shared in inTweeningTweens, which the slides' own completion
 * callbacks edit. currentTap is a copy of a tab rather than a pointer into taps, so tabs are
 * compared by their button.
 */
#include "promotion/promot_moregames.h"

#include <algorithm>

#include "engine/core/record_registry.h"
#include "engine/core/type_registry.h"
#include "engine/tween/object_tweens.h"
#include "promotion/promot_debug.h"
#include "ui/tween_enum_names.h"

namespace Quillet {

ENGINE_COMPONENT(PromotMoregames, engine::Component)
ENGINE_COMPONENT(PromotMoregameTapButton, engine::Component)
ENGINE_RECORD(PromotMoregamesTap)

void PromotMoregamesTap::Describe(engine::RecordBuilder<PromotMoregamesTap>& r) {
    // The registered name is a string apart from the member pointer, so renaming a C++ member
    // leaves the name known to the registry unchanged.
    r.Field("tapIndex", &PromotMoregamesTap::tapIndex);
    r.Field("disactiveInHide", &PromotMoregamesTap::disactiveInHide);
    r.Field("tapButton", &PromotMoregamesTap::tapButton);
    r.Field("tapWindow", &PromotMoregamesTap::tapWindow);
    r.Field("scrollList", &PromotMoregamesTap::scrollList);
}

void PromotMoregames::Describe(engine::TypeBuilder<PromotMoregames>& t) {
    t.Field("destroyToClose", &PromotMoregames::destroyToClose);
    t.Field("hideTweenType", &PromotMoregames::hideTweenType);
    t.Field("showTweenType", &PromotMoregames::showTweenType);
    t.Field("tweenDuration", &PromotMoregames::tweenDuration);
    t.Field("leftSideHideTransform", &PromotMoregames::leftSideHideTransform);
    t.Field("centerShowTransform", &PromotMoregames::centerShowTransform);
    t.Field("rightSideHideTransform", &PromotMoregames::rightSideHideTransform);
    t.Field("currentTap", &PromotMoregames::currentTap);
    t.Field("taps", &PromotMoregames::taps);
    t.Method("Close", &PromotMoregames::Close);
    t.Method("CaculateScrollContentSize", &PromotMoregames::CaculateScrollContentSize);
    t.Method("InitTapWindows", &PromotMoregames::InitTapWindows);
    t.Method("FinishWindowTweening", &PromotMoregames::FinishWindowTweening);
}

void PromotMoregameTapButton::Describe(engine::TypeBuilder<PromotMoregameTapButton>& t) {
    t.Field("stateImage", &PromotMoregameTapButton::stateImage);
    t.Field("onStateSprite", &PromotMoregameTapButton::onStateSprite);
    t.Field("offStateSprite", &PromotMoregameTapButton::offStateSprite);
    t.Field("stateLable", &PromotMoregameTapButton::stateLable);
    t.Field("onStateLableColor", &PromotMoregameTapButton::onStateLableColor);
    t.Field("offStateLableColor", &PromotMoregameTapButton::offStateLableColor);
    t.Field("owner", &PromotMoregameTapButton::owner);
    t.Method("InvokeClickEvent", &PromotMoregameTapButton::InvokeClickEvent);
}

// ---------------------------------------------------------------- tabs

void PromotMoregamesTap::SetButtonStateView(bool on) const {
    if (PromotMoregameTapButton* b = tapButton.Get()) b->SetButtonStateView(on);
}

PromotMoregamesTap* PromotMoregamesTap::GetTapByButton(std::vector<PromotMoregamesTap>& taps,
                                                       const PromotMoregameTapButton* button) {
    // A null button has to stop here: the comparison below would otherwise match the first tab
    // whose own tapButton is empty.
    if (!button) return nullptr;
    for (auto& t : taps)
        if (t.tapButton.Get() == button) return &t;
    return nullptr;
}

void PromotMoregameTapButton::InvokeClickEvent() {
    // Listeners of the event run before the window's own handler. If one of them has already
    // switched to this tab, the second request ends in ChangeToTap, where previous equals next.
    onClickEvent.Invoke(this, this);
    if (PromotMoregames* w = owner.Get()) w->OnTapClick(this);
}

void PromotMoregameTapButton::SetButtonStateView(bool on) {
    on_ = on;
    if (engine::ui::Image* img = stateImage.Get()) {
        const auto& sprite = on ? onStateSprite : offStateSprite;
        // With no sprite set for this state the image keeps the one it has, while the label colour
        // below changes regardless.
        if (sprite) img->sprite = sprite;
    }
    if (engine::ui::Text* label = stateLable.Get()) label->color = on ? onStateLableColor : offStateLableColor;
}

// ---------------------------------------------------------------- the window

const PromotMoregamesTap* PromotMoregames::CurrentTab() const {
    // The result points into taps, which lets ChangeToTap compare it with its argument by address.
    // An empty button in currentTap gives nullptr, read there as no previous tab.
    for (const auto& t : taps)
        if (currentTap.tapButton && t.tapButton.Get() == currentTap.tapButton.Get()) return &t;
    return nullptr;
}

engine::Vector2 PromotMoregames::Marker(const engine::Ref<engine::ui::RectTransform>& marker) const {
    // A marker that isn't set counts as position (0, 0), so a slide still has both end points.
    return marker ? marker->anchoredPosition() : engine::Vector2{0, 0};
}

void PromotMoregames::OnTapClick(PromotMoregameTapButton* button) {
    const PromotMoregamesTap* tab = PromotMoregamesTap::GetTapByButton(taps, button);
    if (!tab) {
        PromotDebug::LogError("Cann't Find Target TapWindow");
        return;
    }
    ChangeToTap(tab, false);
}

void PromotMoregames::Close() {
    // Slides are completed before the window goes, because their callbacks hold a raw pointer to
    // this component's inTweeningTweens. When the window is merely hidden, this also leaves the
    // tab windows at their end positions for the next time.
    FinishWindowTweening();
    if (destroyToClose) engine::Destroy(gameObject());
    else gameObject()->SetActive(false);
}

void PromotMoregames::CaculateScrollContentSize() {
    for (const auto& t : taps)
        if (PromotScrollList* list = t.scrollList.Get()) list->CaculateScrollContentSize();
}

void PromotMoregames::InitTapWindows() {
    if (taps.empty()) {
        PromotDebug::LogError("Error Tap Window Count");
        return;
    }
    const PromotMoregamesTap* initial = nullptr;
    // The preset tab is looked up before currentTap is cleared below. A preset button that is not
    // in taps falls back to the first tab.
    if (currentTap.tapButton) initial = PromotMoregamesTap::GetTapByButton(taps, currentTap.tapButton.Get());
    if (!initial) initial = &taps.front();
    for (const auto& t : taps) {
        // The initial window is skipped here, since ChangeToTap activates and centres it.
        if (&t == initial) continue;
        if (engine::ui::RectTransform* w = t.tapWindow.Get()) {
            w->SetAnchoredPosition(Marker(leftSideHideTransform));
            if (t.disactiveInHide) w->gameObject()->SetActive(false);
        }
    }
    // No tab is current yet: the initial one is put in place without a slide.
    currentTap = PromotMoregamesTap{};
    // With currentTap still set, CurrentTab would return this same tab and ChangeToTap would
    // return early, leaving the window unplaced and the buttons without their state.
    ChangeToTap(initial, true);
}

void PromotMoregames::ChangeToTap(const PromotMoregamesTap* next, bool withoutTween) {
    if (!next) return;
    // Done before the same-tab check, so clicking the tab already shown still refreshes its list
    // size.
    if (PromotScrollList* list = next->scrollList.Get()) list->CaculateScrollContentSize();
    const PromotMoregamesTap* previous = CurrentTab();
    if (previous == next) return;
    const PromotMoregamesTap nextTab = *next;  // `next` may point into `taps`; keep a copy for the slide
    const std::optional<PromotMoregamesTap> prevTab = previous ? std::optional(*previous) : std::nullopt;
    currentTap = nextTab;
    for (const auto& t : taps) t.SetButtonStateView(t.tapButton.Get() == nextTab.tapButton.Get());
    // Must come before the new window is activated. Going from tab A to B and quickly back to A,
    // A's hiding slide is still running; completing it deactivates A, and the lines below switch
    // it on again. In the reverse order A would end up inactive.
    FinishWindowTweening();
    if (engine::ui::RectTransform* w = nextTab.tapWindow.Get()) {
        w->SetAsLastSibling();
        w->gameObject()->SetActive(true);
    }
    if (withoutTween) {
        if (prevTab)
            if (engine::ui::RectTransform* w = prevTab->tapWindow.Get()) {
                w->SetAnchoredPosition(Marker(leftSideHideTransform));
                if (prevTab->disactiveInHide) w->gameObject()->SetActive(false);
            }
        if (engine::ui::RectTransform* w = nextTab.tapWindow.Get()) w->SetAnchoredPosition(Marker(centerShowTransform));
        return;
    }
    // From tapIndex 0 to 1 is forward: the old window goes from centre to left, the new one from
    // right to centre. From 2 to 0 both directions flip. Equal indices count as forward, as does
    // having no previous tab, where just the new window slides.
    const bool forward = !prevTab || nextTab.tapIndex >= prevTab->tapIndex;
    const engine::Vector2 left = Marker(leftSideHideTransform), right = Marker(rightSideHideTransform),
                          center = Marker(centerShowTransform);
    if (prevTab)
        TweenTap(inTweeningTweens, &*prevTab, center, forward ? left : right, tweenDuration, hideTweenType,
                 prevTab->disactiveInHide);
    // The tab passed is a local copy; TweenTap reads it during the call and its callback keeps
    // none of it.
    TweenTap(inTweeningTweens, &nextTab, forward ? right : left, center, tweenDuration, showTweenType, false);
}

void PromotMoregames::FinishWindowTweening() {
    // Each completion removes its own handle; complete a snapshot.
    auto running = inTweeningTweens;
    for (auto& h : running) h.Complete(true);
    // Drops handles that became inactive without their completion callback having removed them.
    std::erase_if(inTweeningTweens, [](const engine::tween::TweenHandle& h) { return !h.IsActive(); });
}

void PromotMoregames::TweenTap(std::vector<engine::tween::TweenHandle>& list, const PromotMoregamesTap* tab,
                               engine::Vector2 from, engine::Vector2 to, float duration, engine::tween::Ease ease,
                               bool deactivateAtEnd) {
    if (!tab || !tab->tapWindow) return;
    engine::ui::RectTransform* window = tab->tapWindow.Get();
    // The window jumps to its start point at once, so a slide doesn't depend on where an earlier
    // one left it. A negative duration is raised to 0 below.
    window->SetAnchoredPosition(from);
    engine::tween::TweenHandle handle = engine::tween::Prop(window, &engine::ui::RectTransform::anchoredPosition,
                                                            &engine::ui::RectTransform::SetAnchoredPosition, to,
                                                            std::max(0.0f, duration));
    handle.SetEase(ease).SetUpdate(true);
    engine::Ref<engine::ui::RectTransform> target(window);
    // The callback keeps this address, so the list passed in must outlive the slide; ChangeToTap
    // passes a member of the window.
    std::vector<engine::tween::TweenHandle>* owner = &list;
    auto* raw = handle.Get();
    handle.OnComplete([owner, raw, target, deactivateAtEnd] {
        // The tween is recognised by its raw pointer, so the callback holds no handle to its own
        // tween. The window is held as a Ref and checked again, as it may be gone by the end of
        // the slide.
        std::erase_if(*owner, [raw](const engine::tween::TweenHandle& h) { return h.Get() == raw || !h.IsActive(); });
        if (deactivateAtEnd)
            if (engine::ui::RectTransform* w = target.Get()) w->gameObject()->SetActive(false);
    });
    list.push_back(handle);
}

}  // namespace Quillet
