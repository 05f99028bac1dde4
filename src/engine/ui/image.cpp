/*
 * Builds the geometry of a sprite or a plain rectangle. Populate takes the rect and the sprite's
 * uv range, shrinks the rect for preserveAspect, then emits one quad itself or hands over to
 * Sliced, FillLinear or FillRadial. A single quad leaves out.quad true, while the mesh paths clear
 * it and append vertices, which is how Populate can tell that nothing was produced.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

ENGINE_COMPONENT(Image, engine::ui::Graphic)

void Image::Describe(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("type", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillCenter", &Image::fillCenter);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(sprite->NativeSize());
}

// Without a sprite this is 0, not the base class's -1.
float Image::GetPreferredSize(int axis) const {
    if (!sprite) return 0;
    return sprite->NativeSize()[axis];
}

namespace {
// Maps p by its relative place in r; a rect without width or height gives the uv origin on that
// axis instead of dividing by zero.
Vector2 UvAt(Rect r, Rect uv, Vector2 p) {
    const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    const float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}
}  // namespace

bool Image::Populate(UiGeometry& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    Rect r = rt->rect();
    Rect uv{0, 0, 1, 1};
    if (sprite) {
        out.texture = sprite->texture();
        uv = sprite->uvRect();
    }
    if (preserveAspect && sprite && (type == ImageType::Simple || type == ImageType::Filled)) {
        const Vector2 ns = sprite->NativeSize();
        if (ns.x > 0 && ns.y > 0 && r.width > 0 && r.height > 0) {
            const float spriteAspect = ns.x / ns.y, rectAspect = r.width / r.height;
            const Vector2 pv = rt->pivot();
            // A 200 x 100 sprite in a 100 x 100 rect has aspect 2 against 1, so h is 50 and, with
            // pivot y 0.5, y moves up by 25. The pivot decides where the spare room goes.
            if (spriteAspect > rectAspect) {
                const float h = r.width / spriteAspect;
                r.y += (r.height - h) * pv.y;
                r.height = h;
            } else {
                const float w = r.height * spriteAspect;
                r.x += (r.width - w) * pv.x;
                r.width = w;
            }
        }
    }
    switch (type) {
        case ImageType::Simple:
            out.quad = true;
            out.quadRect = r;
            out.uv = uv;
            return true;
        case ImageType::Sliced:
            Sliced(out, r, uv);
            return !out.vertices.empty() || out.quad;
        case ImageType::Filled: {
            const float f = std::clamp(fillAmount, 0.0f, 1.0f);
            if (!(f > 0)) return false;
            if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
                FillLinear(out, r, uv);
            } else {
                out.quad = false;
                FillRadial(out, r, uv);
            }
            return !out.indices.empty() || out.quad;
        }
    }
    return false;
}

void Image::Sliced(UiGeometry& out, Rect r, Rect uv) const {
    const Vector4 b = sprite ? sprite->border() : Vector4(0);
    if (!sprite || b == Vector4(0)) {
        out.quad = true;
        out.quadRect = r;
        out.uv = uv;
        return;
    }
    out.quad = false;
    // Converts border pixels to rect units: at 200 pixels per unit a 20 pixel border becomes 10.
    const float k = 100.0f / sprite->pixelsPerUnit();
    float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
    // Shrink the borders proportionally when the rect is smaller than they are.
    if (left + right > r.width && left + right > 0) { const float s = r.width / (left + right); left *= s; right *= s; }
    // Bottom 30 and top 30 in a height of 40 scale by 2/3 to 20 each, leaving no middle row.
    if (bottom + top > r.height && bottom + top > 0) { const float s = r.height / (bottom + top); bottom *= s; top *= s; }
    const float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
    const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
    // The uv borders use the unscaled pixels over the texture size, so a shrunk border still shows
    // its whole artwork.
    const float us[4] = {uv.x, uv.x + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            const Rect p{xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]};
            if (p.width <= 0 || p.height <= 0) continue;
            out.AddQuad(p, {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]});
        }
}

// Crops rect and uv by the same fraction, so the picture is revealed, not squeezed. A 200 wide
// rect filled to 0.25 from origin 1 keeps its right 50.
void Image::FillLinear(UiGeometry& out, Rect r, Rect uv) const {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    Rect p = r, t = uv;
    if (fillMethod == FillMethod::Horizontal) {
        p.width = r.width * f;
        t.width = uv.width * f;
        if (fillOrigin == 1) { p.x = r.xMax() - p.width; t.x = uv.xMax() - t.width; }
    } else {
        p.height = r.height * f;
        t.height = uv.height * f;
        if (fillOrigin == 1) { p.y = r.yMax() - p.height; t.y = uv.yMax() - t.height; }
    }
    out.quad = true;
    out.quadRect = p;
    out.uv = t;
}

// Builds a fan of triangles around c. Radial90 at origin 0 covers 0 to 90 degrees from the lower
// left corner; clockwise at half fill it runs from 90 down to 45.
void Image::FillRadial(UiGeometry& out, Rect r, Rect uv) const {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    const int o = std::clamp(fillOrigin, 0, 3);
    Vector2 c;
    float lo = 0, sweep = 360, start = 0;
    if (fillMethod == FillMethod::Radial90) {
        const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
        const float los[4] = {0, -90, 180, 90};
        c = corners[o];
        lo = los[o];
        sweep = 90;
    } else if (fillMethod == FillMethod::Radial180) {
        const Vector2 mids[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
        const float los[4] = {0, -90, 180, 90};
        c = mids[o];
        lo = los[o];
        sweep = 180;
    } else {
        const float starts[4] = {-90, 0, 90, 180};
        c = r.center();
        lo = starts[o];
    }
    // Clockwise on screen (y up) means decreasing angle.
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // A full turn begins at lo in either direction; a part turn must begin at its upper end when
    // clockwise, or it would sweep outside the rect.
    if (sweep >= 360) start = lo;
    else start = fillClockwise ? lo + sweep : lo;
    const float total = sweep * f;

    auto boundary = [&](float deg) {
        const float a = deg * kDeg2Rad;
        const Vector2 d{std::cos(a), std::sin(a)};
        float t = 1e30f;
        // Takes the nearest edge hit along the ray. The 1e-6 limit matters when c lies on an edge:
        // the cosine of 90 degrees comes out as a tiny negative number, and using it would give t
        // = 0 and collapse the point onto c.
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
        if (t > 1e29f || t < 0) t = 0;
        return c + d * t;
    };
    // Angles along the sweep: the start, every rect corner strictly inside, the end.
    std::vector<float> steps{0};
    const Vector2 rc[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (const Vector2& p : rc) {
        const Vector2 d = p - c;
        // The corner that c sits on has no direction.
        if (glm::length(d) < 1e-6f) continue;
        const float a = std::atan2(d.y, d.x) * kRad2Deg;
        // Angle travelled from start to the corner, brought into 0 to 360. On a square, clockwise
        // from 90, the corner at 45 gives 45 and the one at 135 gives -45, hence 315. At a quarter
        // fill, total 90, only 45 is kept.
        float rel = std::fmod((a - start) * dir, 360.0f);
        if (rel < 0) rel += 360;
        if (rel > 1e-3f && rel < total - 1e-3f) steps.push_back(rel);
    }
    steps.push_back(total);
    // Corners were added in array order, but the fan joins neighbours by angle.
    std::sort(steps.begin(), steps.end());
    const UiVertex centre{c, UvAt(r, uv, c)};
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i + 1] - steps[i] < 1e-4f) continue;
        const Vector2 a = boundary(start + dir * steps[i]);
        const Vector2 b = boundary(start + dir * steps[i + 1]);
        UiVertex va{a, UvAt(r, uv, a)}, vb{b, UvAt(r, uv, b)};
        // Keep triangles clockwise on screen.
        if (fillClockwise) out.AddTriangle(centre, va, vb);
        else out.AddTriangle(centre, vb, va);
    }
}

}  // namespace engine::ui
