#pragma once
// The drag surface of the photo browser: a scroll rectangle that also raises three argument-less events when a
// drag begins, moves and ends on it.
#include "engine/scene/event_binding.h"
#include "engine/ui/scroll_rect.h"

class MobileScreenshotScrollRect : public engine::ui::ScrollRect {
    ENGINE_TYPE(MobileScreenshotScrollRect)
    engine::EventBinding onBeginDragEvent;
    engine::EventBinding onDragEvent;
    engine::EventBinding onEndDragEvent;

    void OnBeginDrag(const engine::ui::PointerEventData& e) override;
    void OnDrag(const engine::ui::PointerEventData& e) override;
    void OnEndDrag(const engine::ui::PointerEventData& e) override;
};
