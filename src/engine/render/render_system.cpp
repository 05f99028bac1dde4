// The render pass of every engine: cameras by depth (each clears, then draws its visible renderers), then the UI
// canvas over the screen, then the GUI pass. Without a GL context only visibility and GUI records are kept.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/font/text_layout.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/renderer.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/render_host.h"
#include "engine/render/render_host_state.h"
#include "engine/render/render_pass.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace engine::render_detail {
namespace {

// FrustumPlanes scales n to unit length, so n.p + d is the signed distance of p from the plane in
// world units.
struct Plane {
    Vector3 n;
    float d;
};

// Frustum planes (inside: n.p + d >= 0) of a view-projection matrix with clip z in [-w, w].
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& m) {
    // The matrix is stored by columns, m[column][row], so a row is gathered from the same slot of
    // all four columns.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each clip test -w <= c <= w splits into two planes, w + c >= 0 and w - c >= 0. A point with
    // clip x = 3 and w = 2 gives 5 for the first and -1 for the second, so it lies outside the x =
    // w side.
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out{};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vector3(p[i]));
        // A row sum with almost no normal cannot be normalised. It becomes a plane with n = 0 and
        // d = 1, which no box can fail, so it culls nothing.
        out[i] = len > 1e-12f ? Plane{Vector3(p[i]) / len, p[i].w / len} : Plane{Vector3(0.0f), 1.0f};
    }
    return out;
}

// Rejects a box only when it lies wholly behind one plane. A box outside near a frustum corner can
// pass, which costs a needless draw but never hides something visible.
bool Intersects(const std::array<Plane, 6>& planes, const gfx::Bounds& b) {
    for (const Plane& p : planes) {
        // r is how far the box reaches along the plane normal. With n = (1, 0, 0), d = 0 and a
        // centre at x = -2, an extent of 3 gives -2 + 3 = 1 and the box is kept; an extent of 1
        // gives -1 and it is culled.
        const float r = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (glm::dot(p.n, b.center) + p.d + r < 0.0f) return false;
    }
    return true;
}

// Takes a snapshot of the active light and the global settings for one camera. Without an active
// light the direction, colour and intensity keep their defaults, and hasLight tells that they do
// not count.
gfx::SceneLighting CurrentLighting() {
    gfx::SceneLighting l;
    Light* light = Light::Active();
    l.hasLight = light != nullptr;
    if (light != nullptr) {
        l.lightDirection = light->transform()->forward();
        l.lightColor = light->color;
        l.lightIntensity = light->intensity;
    }
    l.ambient = RenderSettings::ambientLight;
    l.fog = RenderSettings::fog;
    l.fogColor = RenderSettings::fogColor;
    l.fogStart = RenderSettings::fogStartDistance;
    l.fogEnd = RenderSettings::fogEndDistance;
    l.shadows = RenderSettings::shadows;
    l.shadowDistance = RenderSettings::shadowDistance;
    l.shadowStrength = RenderSettings::shadowStrength;
    return l;
}

// Makes this engine's context current before handing out its renderer, since GL calls go to
// whichever context is current. Callers treat nullptr as having no context, also when the switch
// fails.
gfx::Renderer* ReadyRenderer() {
    HostState* s = CurrentState();
    if (s == nullptr || !s->renderer) return nullptr;
    if (gfx::GlContext::Current() != s->context.get() && !s->context->MakeCurrent()) return nullptr;
    return s->renderer.get();
}

// Culls (and, with a renderer, draws) the scene for one camera; marks what it saw when markSeen.
void RenderCamera(Camera& cam, gfx::Renderer* r, bool markSeen) {
    const Rect viewport = cam.pixelRect();
    // A viewport under one pixel skips the camera entirely: it neither clears its target nor marks
    // anything as seen.
    if (viewport.width < 1.0f || viewport.height < 1.0f || cam.gameObject() == nullptr) return;
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 proj = cam.projectionMatrix();
    // proj * view takes world points to clip space, so the planes come out in world space and can
    // be tested against world bounds directly.
    const auto planes = FrustumPlanes(proj * view);
    const Vector3 camPos = cam.transform()->position();
    if (r != nullptr) {
        // The defaults here are the SolidColor case. Skybox replaces the colour, while Depth and
        // Nothing change what is cleared, so the picture of an earlier camera stays underneath.
        gfx::ClearFlags clear = gfx::ClearFlags::ColorAndDepth;
        Color clearColor = cam.backgroundColor;
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox: clearColor = RenderSettings::SkyClearColor(); break;
            case CameraClearFlags::SolidColor: break;
            case CameraClearFlags::Depth: clear = gfx::ClearFlags::DepthOnly; break;
            case CameraClearFlags::Nothing: clear = gfx::ClearFlags::None; break;
        }
        r->BeginFrame(cam.targetTexture.get(), viewport, clear, clearColor);
        // Drawn right after the clear and before the scene, so that the renderers cover it. A top
        // colour with alpha 0 leaves the plain clear colour.
        if (cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skyTopColor.a > 0.0f)
            r->DrawSkyGradient(RenderSettings::skyTopColor, RenderSettings::SkyClearColor());
        r->SetCamera(view, proj, camPos);
        r->SetLighting(CurrentLighting());
    }
    // This walks the live list itself, so ComputeBounds and Submit must not create or destroy
    // renderers; either would change the list under the loop.
    for (Renderer* item : Renderer::All()) {
        GameObject* go = item->gameObject();
        if (go == nullptr || !item->isActiveAndEnabled() || item->IsDestroyPending()) continue;
        if (!cam.RendersLayer(go->layer())) continue;
        gfx::Bounds b;
        if (!item->ComputeBounds(b)) continue;
        const float cull = cam.LayerCullDistance(go->layer());
        // The distance is measured to the centre of the bounds: with a limit of 50, an object
        // centred 55 away is dropped even if it reaches 10 towards the camera. A limit of 0 or
        // less turns the test off.
        if (cull > 0.0f && glm::length(b.center - camPos) > cull) continue;
        if (!Intersects(planes, b)) continue;
        // The flag is only ever raised here, so one camera seeing the item is enough; RenderFrame
        // lowers it once per frame. It is set without a renderer too, which keeps visibility
        // working without a context.
        if (markSeen) item->seenThisFrame = true;
        if (r != nullptr) item->Submit(*r, camPos);
    }
    if (r != nullptr) r->EndFrame();
}

// Draws over what the cameras left on the screen, hence no clear. Commands are drawn in list
// order, so later ones cover earlier ones.
void DrawUi(gfx::Renderer& r, int w, int h) {
    std::vector<ui::UiDrawCommand> cmds = ui::BuildDrawList(w, h);
    if (cmds.empty()) return;
    r.BeginFrame(nullptr, gfx::ClearFlags::None, Color::Black());
    r.Begin2D(static_cast<float>(w), static_cast<float>(h));
    std::vector<gfx::Vertex2D> tris;
    for (const ui::UiDrawCommand& c : cmds) {
        const std::optional<Rect> clip = c.clipped ? std::optional<Rect>(c.clipRect) : std::nullopt;
        const gfx::QuadMode mode = c.alphaMaskText ? gfx::QuadMode::AlphaMask : gfx::QuadMode::Normal;
        // A command without vertices is a single quad given by its corners; the others carry an
        // indexed mesh.
        if (c.vertices.empty()) {
            const Rect& u = c.uvRect;
            // The order is (min, min), (min, max), (max, max), (max, min), and c.corners has to
            // follow the same order or the image is turned or mirrored.
            const std::array<Vector2, 4> uvs = {Vector2(u.x, u.y), Vector2(u.x, u.yMax()), Vector2(u.xMax(), u.yMax()),
                                                Vector2(u.xMax(), u.y)};
            r.DrawQuadCorners(c.corners, uvs, c.texture.get(), c.color, clip, mode);
            continue;
        }
        tris.clear();
        tris.reserve(c.indices.size());
        for (std::uint32_t i : c.indices) {
            if (i >= c.vertices.size()) continue;
            const Color& t = c.vertices[i].tint;
            // Indices are expanded into plain vertices, and the command colour is multiplied by
            // the vertex tint: alpha 0.5 on both gives 0.25.
            tris.push_back({c.vertices[i].position, c.vertices[i].uv,
                            Color(c.color.r * t.r, c.color.g * t.g, c.color.b * t.b, c.color.a * t.a)});
        }
        r.DrawTexturedTriangles(tris, c.texture.get(), clip, mode);
    }
    r.End2D();
}

void DrawLabel(gfx::Renderer& r, const gui::GuiRecord& rec) {
    TextSettings settings;
    settings.size = {rec.rect.width, rec.rect.height};
    settings.fontSize = rec.fontSize;
    if (rec.centred) settings.alignment = TextAnchor::UpperCenter;
    GlyphAtlas& atlas = ui::Text::SharedAtlas();
    const TextLayoutResult layout = TextLayout::Layout(rec.text, settings, &atlas);
    auto texture = ui::Text::AtlasTexture();
    std::vector<gfx::Vertex2D> tris;
    for (const GlyphQuad& q : layout.quads) {
        // Glyphs with no atlas image or no area, such as blanks, add no triangles.
        if (q.atlasGlyph == nullptr || q.rect.width <= 0 || q.rect.height <= 0) continue;
        const Rect a = atlas.Uv(*q.atlasGlyph);  // v downward from the atlas top
        // The atlas counts v from the top and the texture from the bottom. A glyph at y 0.25 with
        // height 0.1 gets v from 0.65 to 0.75, so its top edge is 0.75.
        const Rect uv{a.x, 1.0f - (a.y + a.height), a.width, a.height};
        // Layout positions are relative to the label, so the label's corner is added to get screen
        // positions.
        const Rect p{rec.rect.x + q.rect.x, rec.rect.y + q.rect.y, q.rect.width, q.rect.height};
        const gfx::Vertex2D bl{{p.x, p.y}, {uv.x, uv.y}, rec.color};
        const gfx::Vertex2D tl{{p.x, p.yMax()}, {uv.x, uv.yMax()}, rec.color};
        const gfx::Vertex2D tr{{p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, rec.color};
        const gfx::Vertex2D br{{p.xMax(), p.y}, {uv.xMax(), uv.y}, rec.color};
        tris.insert(tris.end(), {bl, tl, tr, tr, br, bl});
    }
    // The label's own rectangle is passed as the clip, so text that runs past it is cut off. All
    // glyphs go out in one draw.
    if (!tris.empty()) r.DrawTexturedTriangles(tris, texture.get(), rec.rect, gfx::QuadMode::AlphaMask);
}

// Records are drawn in the order they were made, so a later one lies on top. Without records the
// screen is not even selected.
void DrawGui(gfx::Renderer& r, int w, int h) {
    const auto& records = gui::FrameRecords();
    if (records.empty()) return;
    r.BeginFrame(nullptr, gfx::ClearFlags::None, Color::Black());
    r.Begin2D(static_cast<float>(w), static_cast<float>(h));
    const Rect full{0, 0, 1, 1};
    for (const gui::GuiRecord& rec : records) {
        switch (rec.kind) {
            case gui::GuiRecordKind::Texture: r.DrawQuad(rec.rect, full, rec.texture.get(), rec.color); break;
            case gui::GuiRecordKind::Rect: r.DrawQuad(rec.rect, full, nullptr, rec.color); break;
            case gui::GuiRecordKind::Label: DrawLabel(r, rec); break;
        }
    }
    r.End2D();
}

// Order matters: lower the seen flags, let the cameras raise them, send the visibility messages,
// then draw the UI. With no renderer the cameras still cull, so isVisible stays correct.
void RenderFrame() {
    gfx::Renderer* r = ReadyRenderer();
    for (Renderer* item : Renderer::All()) item->seenThisFrame = false;
    const int w = RenderHost::ScreenWidth(), h = RenderHost::ScreenHeight();
    // The screen starts black each frame, so a frame without a screen camera shows nothing stale.
    if (r != nullptr) r->BeginFrame(nullptr, gfx::ClearFlags::ColorAndDepth, Color::Black());
    for (Camera* cam : Camera::allCameras()) {
        Engine::SafeCall(cam, "Camera render", [&] { RenderCamera(*cam, r, true); });
    }
    // Visibility messages run game code: only after every camera has drawn.
    std::vector<Ref<Renderer>> changed;
    // Changes are gathered first because a message handler may create or destroy renderers, which
    // would break a walk over the live list.
    for (Renderer* item : Renderer::All())
        if (item->seenThisFrame != item->isVisible()) changed.emplace_back(item);
    // The Ref gives nullptr for a renderer that an earlier handler destroyed, and that one is
    // passed over.
    for (const Ref<Renderer>& item : changed)
        if (Renderer* p = item.Get()) p->SetVisible(p->seenThisFrame);
    // The draw list is built after the messages, so UI changes made by their handlers show in this
    // same frame.
    if (r != nullptr) Engine::SafeCall(nullptr, "UI draw", [&] { DrawUi(*r, w, h); });
}

// Closes the screen's frame even when there are no GUI records, since DrawUi leaves its frame open
// for this pass to end.
void GuiPass() {
    gfx::Renderer* r = ReadyRenderer();
    if (r == nullptr) return;
    Engine::SafeCall(nullptr, "GUI pass", [&] { DrawGui(*r, RenderHost::ScreenWidth(), RenderHost::ScreenHeight()); });
    r->EndFrame();
    // An offscreen frame ends here (a window's ends at the host's swap).
    if (gfx::GlContext* c = RenderHost::Context(); c && c->IsHeadless()) c->SwapBuffers();
}

// Runs after every other render system: the GUI list starts empty for this frame's OnGui hooks.
constexpr int kClearGuiOrder = 1 << 20;

// Runs once per engine start and stop. Settings and GUI records are put back first, so nothing
// from an earlier engine leaks in, and the state is installed before the systems that look it up
// are added.
const EngineModuleRegistrar kRenderModule({"render", 50,
                                           [](Engine& e) {
                                               RenderSettings::Reset();
                                               gui::ClearFrameRecords();
                                               Install(e);
                                               e.AddSystem(Phase::Render, RenderFrame);
                                               e.AddSystem(Phase::Render, gui::ClearFrameRecords, kClearGuiOrder);
                                               e.AddSystem(Phase::Gui, GuiPass);
                                           },
                                           [](Engine& e) { Uninstall(e); }});

}  // namespace

void RenderCameraNow(Camera& camera) {
    gfx::Renderer* r = ReadyRenderer();
    // With markSeen off, culling without a renderer would have no effect, so the call ends here.
    if (r == nullptr) return;
    // Passing false keeps an extra render, for instance into a texture, from making objects count
    // as visible on screen.
    RenderCamera(camera, r, false);
}

}  // namespace engine::render_detail
