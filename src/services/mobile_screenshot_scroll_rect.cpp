/*
 * Each override lets the base scroll rectangle handle the pointer event first and raises the
 * matching event afterwards, so a listener that reads the scroll state finds it already updated
 * for that step of the drag.
 */
#include "services/mobile_screenshot_scroll_rect.h"

ENGINE_COMPONENT(MobileScreenshotScrollRect, engine::ui::ScrollRect)

void MobileScreenshotScrollRect::Describe(engine::TypeBuilder<MobileScreenshotScrollRect>& t) {
    t.Field("onBeginDragEvent", &MobileScreenshotScrollRect::onBeginDragEvent);
    t.Field("onDragEvent", &MobileScreenshotScrollRect::onDragEvent);
    t.Field("onEndDragEvent", &MobileScreenshotScrollRect::onEndDragEvent);
}

void MobileScreenshotScrollRect::OnBeginDrag(const engine::ui::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    onBeginDragEvent.Invoke();
}

void MobileScreenshotScrollRect::OnDrag(const engine::ui::PointerEventData& e) {
    ScrollRect::OnDrag(e);
    onDragEvent.Invoke();
}

void MobileScreenshotScrollRect::OnEndDrag(const engine::ui::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    onEndDragEvent.Invoke();
}
