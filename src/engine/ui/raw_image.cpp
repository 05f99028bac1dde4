/*
 * Fills a quad from the current rect, uv rectangle and texture, and can size the rect to the part
 * of the texture that uvRect shows.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/rect_transform.h"

namespace engine::ui {

ENGINE_COMPONENT(RawImage, engine::ui::Graphic)

void RawImage::Describe(TypeBuilder<RawImage>& t) {
    t.Field("texture", &RawImage::texture);
    t.Property("uvRect", &RawImage::uvRectVector, &RawImage::SetUvRectVector);
    t.Method("SetNativeSize", &RawImage::SetNativeSize);
}

bool RawImage::Populate(UiGeometry& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    out.quad = true;
    out.quadRect = rt->rect();
    out.uv = uvRect;
    out.texture = texture;
    return true;
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    // Equal anchors make sizeDelta the whole size: a 256 pixel wide texture with uvRect.width 0.5
    // gives 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

}  // namespace engine::ui
