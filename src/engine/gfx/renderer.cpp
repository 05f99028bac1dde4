/*
 * Queues 3D meshes and lines, sorts and draws them in Flush, and batches 2D triangles between
 * Begin2D and End2D. BeginFrame finishes earlier work, then selects the target and viewport;
 * SetCamera and SetLighting flush first, so queued items are drawn with the values they were
 * queued under. Flush may render a shadow map and switch shader_ to the shadowed program for its
 * items, then returns to the base program. The cached GL states use -1 for "unknown", and code
 * that changes GL behind the cache must reset them.
 */
#include "engine/gfx/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/gl_internal.h"
#include "engine/gfx/image_io.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture2d.h"

namespace engine::gfx {
namespace {

// The normal stays zero; Begin2D switches uLit off for the vertices it serves.
GpuVertex MakeVertex(Vector3 p, Vector2 uv, const Color& c) {
    return {p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

// Feature switches of the built-in program per shader kind.
struct KindFlags {
    int lit, vertexColor, alphaMask, fog;
};

KindFlags FlagsOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return {1, 0, 0, 1};
        case ShaderKind::Unlit: return {0, 0, 0, 1};
        case ShaderKind::VertexColor: return {0, 1, 0, 1};
        case ShaderKind::UI: return {0, 1, 0, 0};
        case ShaderKind::Text: return {0, 1, 1, 0};
        case ShaderKind::Sprite: return {0, 1, 0, 0};
        case ShaderKind::Line: return {0, 1, 0, 0};
    }
    // Reached for a value outside the enumerators, which is then drawn unlit, untinted by vertex
    // colours and without fog.
    return {0, 0, 0, 0};
}

}  // namespace

// The context has to be current before any other step, since the rest creates GL objects or
// queries the driver. If the built-in program doesn't compile, shader_ stays null: Flush then
// discards its queue and Begin2D refuses to start.
Renderer::Renderer(GlContext& context) : context_(context) {
    context_.MakeCurrent();
    baseShader_ = Shader::Compile("builtin", Shader::BuiltinVertexSource(), Shader::BuiltinFragmentSource());
    shader_ = baseShader_.get();
    white_ = std::make_unique<Texture2D>(1, 1);
    white_->name = "white";
    white_->SetFilterMode(FilterMode::Point);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    // The vertex array records the buffer bound to GL_ARRAY_BUFFER at the moment the layout is
    // set, so the stream buffer must be bound before SetVertexLayout.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    GpuMesh::SetVertexLayout();
    glBindVertexArray(0);
    if (shader_) {
        glUseProgram(shader_->Program());
        glUniform1i(shader_->Location("uTex"), 0);
    }
    // A software rasteriser pays for every shadow-map pixel on the CPU: it gets a quarter of the map and unfiltered
    // look-ups (coarser shadows). The setting "render.shadows" false turns the sun's shadows off altogether.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A null name becomes an empty string, matches none of the software names and is treated as
    // hardware.
    const std::string rasteriser = name != nullptr ? name : "";
    const bool software = rasteriser.find("llvmpipe") != std::string::npos ||
                          rasteriser.find("softpipe") != std::string::npos ||
                          rasteriser.find("swrast") != std::string::npos;
    shadowMapSize_ = software ? 512 : 1024;
    shadowFiltered_ = !software;
    shadowsRefused_ = !Settings::GetBool("render.shadows", true);
    BindTarget(context_.DefaultFramebuffer(), context_.Width(), context_.Height());
    viewport_ = {0, 0, static_cast<float>(targetWidth_), static_cast<float>(targetHeight_)};
    glViewport(0, 0, targetWidth_, targetHeight_);
    lineMaterial_.name = "lines";
}

Renderer::~Renderer() {
    white_.reset();
    // shader_ is a plain pointer into baseShader_ or shadowShader_, so it is cleared before its
    // owners go.
    shader_ = nullptr;
    baseShader_.reset();
    shadowShader_.reset();
    depthShader_.reset();
    const unsigned int vbo = streamVbo_, vao = streamVao_, fbo = shadowFbo_, tex = shadowTexture_;
    // The raw names are deleted in the renderer's own context, whichever one is current now. The
    // shadow objects are made on first need, so their names may still be zero.
    internal::RunInContext(context_.Id(), [&] {
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        if (fbo != 0) glDeleteFramebuffers(1, &fbo);
        if (tex != 0) glDeleteTextures(1, &tex);
    });
}

// Records the target as well as binding it: RenderShadowMap returns to fbo_ afterwards, and
// ReadPixels checks its rectangle against the recorded size. The GL viewport is left alone.
void Renderer::BindTarget(unsigned int fbo, int width, int height) {
    fbo_ = fbo;
    targetWidth_ = width;
    targetHeight_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void Renderer::BeginFrame(RenderTexture* target, ClearFlags clear, const Color& clearColor) {
    const int w = target != nullptr ? target->width() : context_.Width();
    const int h = target != nullptr ? target->height() : context_.Height();
    BeginFrame(target, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, clear, clearColor);
}

void Renderer::BeginFrame(RenderTexture* target, const Rect& viewport, ClearFlags clear, const Color& clearColor) {
    // Pending draws go to the previous target with the previous viewport, and are counted before
    // the statistics are zeroed.
    EndFrame();
    stats_ = {};
    unsigned int fbo = context_.DefaultFramebuffer();
    int w = context_.Width(), h = context_.Height();
    if (target != nullptr) {
        fbo = target->GlFramebuffer();
        w = target->width();
        h = target->height();
        if (fbo == 0) {
            LogErrorLimited("Renderer.BeginFrame", "Renderer: render texture '" + target->name +
                                                       "' cannot be drawn into; drawing to the screen instead");
            fbo = context_.DefaultFramebuffer();
            w = context_.Width();
            h = context_.Height();
        }
    }
    BindTarget(fbo, w, h);
    // Compared after the fallback above, so a frame redirected to the screen also counts as a
    // screen frame and may get shadows.
    drawingToScreen_ = fbo == context_.DefaultFramebuffer();
    viewport_ = viewport;
    const int vx = static_cast<int>(std::lround(viewport.x)), vy = static_cast<int>(std::lround(viewport.y));
    // Both edges are rounded and the size is their difference, so neighbouring viewports meet
    // without a gap or overlap. With a 101-pixel target split in half, the first covers 0 to 51
    // (50.5 rounds up) and the second starts at 51 with width 50.
    const int vw = std::max(0, static_cast<int>(std::lround(viewport.xMax())) - vx);
    const int vh = std::max(0, static_cast<int>(std::lround(viewport.yMax())) - vy);
    glViewport(vx, vy, vw, vh);
    // Reset cached state: other code (or another renderer) may have touched GL.
    cullState_ = blendState_ = depthWriteState_ = depthTestState_ = flagsState_ = -1;
    // An impossible texture name, so the first material binds its texture whatever it is.
    boundTexture_ = 0xFFFFFFFFu;
    if (clear != ClearFlags::None) {
        // Clear only the viewport, so cameras sharing a target keep each other's pixels.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
        // glClear obeys the write masks, and a transparent material or the 2D pass may have left
        // depth writes off.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (clear == ClearFlags::ColorAndDepth) {
            glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    Apply3DState();
}

// Sets the fixed state the 3D path relies on and forgets the cached material state, so the next
// UseMaterialState sends everything. Both BeginFrame and End2D finish here. boundTexture_ is not
// reset, because FlushBatch2D keeps it up to date.
void Renderer::Apply3DState() {
    // Matches the clockwise front faces of Mesh; the GL default is counter-clockwise and would
    // cull the wrong sides.
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LEQUAL);
    // Alpha uses a source factor of one, so coverage accumulates in the target: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    cullState_ = blendState_ = depthWriteState_ = depthTestState_ = flagsState_ = -1;
    if (!shader_) return;
    glUseProgram(shader_->Program());
    Upload3DCameraUniforms();
    UploadLightingUniforms();
}

// Writes to whichever program is in use, so callers must have made shader_ current first. The same
// holds for UploadLightingUniforms.
void Renderer::Upload3DCameraUniforms() {
    if (!shader_) return;
    const Matrix4x4 vp = projection_ * view_;
    glUniformMatrix4fv(shader_->Location("uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniform3fv(shader_->Location("uCameraPos"), 1, glm::value_ptr(cameraPosition_));
}

void Renderer::UploadLightingUniforms() {
    if (!shader_) return;
    const SceneLighting& l = lighting_;
    Vector3 dir = l.lightDirection;
    const float len = glm::length(dir);
    // A direction too short to normalise falls back to straight down instead of dividing by almost
    // zero.
    dir = len > 1e-6f ? dir / len : Vector3(0, -1, 0);
    // Without a light the colour is sent as black, while ambient and fog still go out as set.
    const float k = l.hasLight ? l.lightIntensity : 0.0f;
    glUniform3f(shader_->Location("uLightDir"), dir.x, dir.y, dir.z);
    glUniform3f(shader_->Location("uLightColor"), l.lightColor.r * k, l.lightColor.g * k, l.lightColor.b * k);
    glUniform3f(shader_->Location("uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(shader_->Location("uFogColor"), l.fogColor.r, l.fogColor.g, l.fogColor.b);
    glUniform2f(shader_->Location("uFogRange"), l.fogStart, l.fogEnd);
}

void Renderer::SetCamera(const Matrix4x4& view, const Matrix4x4& projection, const Vector3& cameraPosition) {
    // Queued items carry distances measured from the old camera and must be drawn with its
    // matrices.
    Flush();
    view_ = view;
    projection_ = projection;
    cameraPosition_ = cameraPosition;
    // In 2D the program holds the screen projection, so the new camera is just stored; End2D
    // uploads it through Apply3DState.
    if (!in2D_ && shader_) {
        glUseProgram(shader_->Program());
        Upload3DCameraUniforms();
    }
}

void Renderer::SetLighting(const SceneLighting& lighting) {
    Flush();
    lighting_ = lighting;
    if (shader_) {
        glUseProgram(shader_->Program());
        UploadLightingUniforms();
    }
}

// Queues the draw without issuing it. The item keeps pointers to the mesh and material, so both
// must outlive the next Flush, and changes made to them before then show in the result. The queue
// number, distance and model matrix are fixed here.
void Renderer::DrawMesh(const Mesh& mesh, int submesh, const Material& material, const Matrix4x4& model,
                        bool castShadows) {
    // Closing the 2D pass flushes its batch, so quads pushed earlier end up beneath this mesh.
    if (in2D_) End2D();
    DrawItem item;
    item.castShadows = castShadows;
    item.mesh = &mesh;
    item.submesh = submesh;
    item.material = &material;
    item.model = model;
    item.queue = material.renderQueue;
    // Distance is taken to the centre of the mesh's bounds in world space, so stale bounds give a
    // wrong sorting order.
    const Vector3 centre = Vector3(model * Vector4(mesh.bounds().center, 1.0f));
    item.depth = glm::length(centre - cameraPosition_);
    item.order = nextOrder_++;
    queue_.push_back(item);
}

void Renderer::DrawLines(std::span<const Vector3> points, float width, const Color& color, bool loop) {
    if (in2D_) End2D();
    if (points.size() < 2 || width <= 0.0f) return;
    // An open strip of 4 points has 3 segments and a loop has 4, the last wrapping to point 0
    // through the modulo below. A loop of 2 points is treated as open, or its one segment would be
    // drawn twice.
    const std::size_t segments = loop && points.size() > 2 ? points.size() : points.size() - 1;
    // Items store an offset into lineVerts_, not a pointer, because later calls may reallocate the
    // vector.
    const auto first = static_cast<std::uint32_t>(lineVerts_.size());
    const float half = width * 0.5f;
    Vector3 centre(0.0f);
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector3 a = points[i];
        const Vector3 b = points[(i + 1) % points.size()];
        const Vector3 dir = b - a;
        if (glm::length(dir) < 1e-7f) continue;
        // Widen across the segment, perpendicular to the view ray, so the strip faces the camera.
        const Vector3 toCamera = cameraPosition_ - (a + b) * 0.5f;
        Vector3 side = glm::cross(dir, toCamera);
        // The cross product vanishes when the segment points straight at the camera. World up
        // serves instead, and for a vertical segment, where that vanishes too, the x axis does.
        if (glm::length(side) < 1e-7f) side = glm::cross(dir, Vector3(0, 1, 0));
        if (glm::length(side) < 1e-7f) side = glm::cross(dir, Vector3(1, 0, 0));
        side = glm::normalize(side) * half;
        const GpuVertex v0 = MakeVertex(a - side, {0, 0}, color), v1 = MakeVertex(a + side, {0, 1}, color);
        const GpuVertex v2 = MakeVertex(b + side, {1, 1}, color), v3 = MakeVertex(b - side, {1, 0}, color);
        lineVerts_.insert(lineVerts_.end(), {v0, v1, v2, v0, v2, v3});
        centre += (a + b) * 0.5f;
    }
    const auto count = static_cast<std::uint32_t>(lineVerts_.size()) - first;
    if (count == 0) return;
    DrawItem item;
    // The item leaves its mesh unset, which is how DrawItemNow and the shadow pass tell lines from
    // meshes. A whole strip is one item and sorts as a unit among the transparent ones.
    item.material = &lineMaterial_;
    item.queue = kRenderQueueTransparent;
    item.lineFirst = first;
    item.lineCount = count;
    item.depth = glm::length(centre / static_cast<float>(segments) - cameraPosition_);
    item.order = nextOrder_++;
    queue_.push_back(item);
}

// Draws and empties the queue: sort, optional shadow map, optional switch to the shadowed program,
// the items, then back to the base program. With no program the queue is dropped, so the stored
// mesh and material pointers don't linger.
void Renderer::Flush() {
    if (queue_.empty()) return;
    if (!shader_) {
        queue_.clear();
        lineVerts_.clear();
        return;
    }
    // Lower queue numbers come first. Within an opaque queue near items go first, so the depth
    // test rejects what they hide; in transparent queues far items go first, since blending needs
    // what lies behind already drawn. At distances 2 and 8, opaque draws 2 then 8, transparent 8
    // then 2. Equal distances keep the order of submission.
    std::stable_sort(queue_.begin(), queue_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        const bool transparent = a.queue >= kRenderQueueTransparent;
        if (a.depth != b.depth) return transparent ? a.depth > b.depth : a.depth < b.depth;
        return a.order < b.order;
    });
    glUseProgram(shader_->Program());
    // RenderShadowMap sets this at its very end, so each of its early returns leaves the flush
    // drawing with the plain program.
    shadowReady_ = false;
    // The sun's shadows are for the cameras that draw to the screen (not maps and mirrors into textures).
    if (lighting_.shadows && drawingToScreen_ && !shadowsRefused_ && lighting_.hasLight && lighting_.lightIntensity > 0.0f)
        RenderShadowMap();
    if (shadowReady_) UseShadowProgram();
    for (const DrawItem& item : queue_) DrawItemNow(item);
    if (shader_ != baseShader_.get()) {
        // Back to the plain program for what follows (2D, lines); its state is sent again from scratch.
        shader_ = baseShader_.get();
        glUseProgram(shader_->Program());
        Upload3DCameraUniforms();
        UploadLightingUniforms();
        // Uniform values belong to a program, so the flags last sent to the shadowed one say
        // nothing about this one.
        flagsState_ = -1;
    }
    glBindVertexArray(0);
    queue_.clear();
    lineVerts_.clear();
    nextOrder_ = 0;
}

namespace {
// Ground, roads and painted lines: a mesh whose world bounds are less than a hand high casts no shadow worth the
// pixels it would fill in the shadow map.
bool IsFlat(const Mesh& mesh, const Matrix4x4& model) {
    const Vector3 e = mesh.bounds().extents;
    // The second row of the matrix gives each local axis's share of world height. A box with
    // half-sizes 5, 0.05, 5 lying level is 0.1 high and flat; tilted 45 degrees about z it is
    // about 7.1 high and casts.
    const float height = 2.0f * (std::fabs(model[0][1]) * e.x + std::fabs(model[1][1]) * e.y + std::fabs(model[2][1]) * e.z);
    return height < 0.25f;
}
}  // namespace

// Draws the casters' depths as seen from the sun into shadowTexture_, creating the map and its
// program on first need. A failure to create either sets shadowsRefused_, so it isn't tried again.
// On success it restores the frame's framebuffer, viewport, program and camera before setting
// shadowReady_.
void Renderer::RenderShadowMap() {
    // Only lit opaque meshes cast.
    bool any = false;
    for (const DrawItem& item : queue_)
        any = any || (item.mesh != nullptr && item.castShadows && !item.material->IsTransparent() &&
                      item.material->shader == ShaderKind::Lit);
    if (!any) return;
    if (shadowFbo_ == 0) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // A graphics card filters the depth compare over 2x2 texels (soft edges) for free; a software rasteriser
        // takes the one nearest texel.
        const GLint filter = shadowFiltered_ ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Look-ups through a shadow sampler then return the result of comparing a reference depth
        // with the stored one, not the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        // The framebuffer has no colour attachment, so colour drawing and reading are switched
        // off.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            LogErrorLimited("Renderer.Shadows", "Renderer: no shadow map on this machine; drawing without shadows");
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTexture_);
            shadowFbo_ = shadowTexture_ = 0;
            shadowsRefused_ = true;
            return;
        }
        // Creating the map replaced the texture binding, so the cached name no longer holds.
        boundTexture_ = 0xFFFFFFFFu;
    }
    // The covered square: centred shadowDistance / 2 ahead of the camera along its view, on the camera's ground.
    const Matrix4x4 inv = glm::inverse(projection_ * view_);
    // Unprojects a point in the middle of the view; subtracting the camera position gives the
    // viewing direction. Its vertical part is then dropped, and a camera looking straight up or
    // down falls back to +z.
    const Vector4 mid = inv * Vector4(0.0f, 0.0f, 0.5f, 1.0f);
    Vector3 ahead = std::fabs(mid.w) > 1e-8f ? Vector3(mid) / mid.w - cameraPosition_ : Vector3(0, 0, 1);
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-5f ? glm::normalize(ahead) : Vector3(0, 0, 1);
    // A software rasteriser's smaller map covers half the distance, at the same texel size.
    const float reach = std::max(5.0f, lighting_.shadowDistance * (shadowFiltered_ ? 1.0f : 0.5f));
    const Vector3 centre = cameraPosition_ + ahead * (reach * 0.5f);
    Vector3 dir = lighting_.lightDirection;
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vector3(0, -1, 0);
    // With the sun nearly vertical the y axis would be almost parallel to the view direction, and
    // lookAt couldn't build a stable basis from it.
    const Vector3 up = std::fabs(dir.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const float depth = 300.0f;
    // The eye sits 150 units back towards the sun from the centre, so the range of 1 to 300 takes
    // in casters on both sides of the covered square's centre.
    Matrix4x4 lightView = glm::lookAt(centre - dir * (depth * 0.5f), centre, up);
    // Whole texels: the map does not shimmer as the camera moves.
    const float texel = 2.0f * reach / static_cast<float>(shadowMapSize_);
    // Snaps the light view's sideways shift down to a multiple of the texel. With a texel of
    // 0.1171875, a shift of 1.0 is 8.53 texels and becomes 8, or 0.9375.
    lightView[3][0] = std::floor(lightView[3][0] / texel) * texel;
    lightView[3][1] = std::floor(lightView[3][1] / texel) * texel;
    shadowViewProj_ = glm::ortho(-reach, reach, -reach, reach, 1.0f, depth) * lightView;

    if (!depthShader_) {
        static const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";
        static const char* kDepthFragment = R"(#version 330 core
void main() {}
)";
        depthShader_ = Shader::Compile("shadow depth", kDepthVertex, kDepthFragment);
        if (!depthShader_) {
            shadowsRefused_ = true;
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize_, shadowMapSize_);
    // Depth writes must be on before the clear, which would otherwise leave the old map in place.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so lit surfaces don't shadow themselves
    // through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthShader_->Program());
    glUniformMatrix4fv(depthShader_->Location("uViewProj"), 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
    const int modelAt = depthShader_->Location("uModel");
    for (const DrawItem& item : queue_) {
        if (item.mesh == nullptr || !item.castShadows || item.material->IsTransparent() ||
            item.material->shader != ShaderKind::Lit || IsFlat(*item.mesh, item.model))
            continue;
        GpuMesh& gpu = item.mesh->Gpu();
        // A mesh that can't be synchronised or a bad submesh is skipped without a message here;
        // DrawItemNow handles the same item later and reports a bad submesh.
        if (!gpu.Sync(*item.mesh) || item.submesh < 0 || item.submesh >= gpu.SubMeshCount()) continue;
        glUniformMatrix4fv(modelAt, 1, GL_FALSE, glm::value_ptr(item.model));
        gpu.DrawSubMesh(item.submesh);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(shader_->Program());
    // Back to the frame's target and camera; the material state is set again from scratch.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    const int vx = static_cast<int>(std::lround(viewport_.x)), vy = static_cast<int>(std::lround(viewport_.y));
    glViewport(vx, vy, std::max(0, static_cast<int>(std::lround(viewport_.xMax())) - vx),
               std::max(0, static_cast<int>(std::lround(viewport_.yMax())) - vy));
    // The pass changed blending, culling and the depth state directly, behind the cache.
    cullState_ = blendState_ = depthWriteState_ = depthTestState_ = flagsState_ = -1;
    Upload3DCameraUniforms();
    shadowReady_ = true;
}

// Makes the shadowed program current for the rest of the flush and sends it the camera, lighting
// and shadow matrix. If it can't be compiled, shader_ stays on the base program and the items are
// drawn without shadows.
void Renderer::UseShadowProgram() {
    if (!shadowShader_) {
        const std::string vertex = Shader::BuiltinShadowVertexSource();
        const std::string fragment = Shader::BuiltinShadowFragmentSource();
        shadowShader_ = Shader::Compile("builtin shadowed", vertex.c_str(), fragment.c_str());
        if (!shadowShader_) {
            shadowsRefused_ = true;
            return;
        }
        glUseProgram(shadowShader_->Program());
        // Sampler uniforms hold texture unit numbers: the material texture is on unit 0 and the
        // shadow map on unit 1. They stay with the program, so setting them once is enough.
        glUniform1i(shadowShader_->Location("uTex"), 0);
        glUniform1i(shadowShader_->Location("uShadowMap"), 1);
    }
    shader_ = shadowShader_.get();
    glUseProgram(shader_->Program());
    Upload3DCameraUniforms();
    UploadLightingUniforms();
    flagsState_ = -1;
    glUniformMatrix4fv(shader_->Location("uShadowViewProj"), 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
    glUniform1f(shader_->Location("uShadowStrength"), std::clamp(lighting_.shadowStrength, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Unit 0 must be active again, since boundTexture_ describes that unit.
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::DrawSkyGradient(const Color& top, const Color& horizon) {
    // Scissored clears in thin bands over the viewport's upper half (the lower half keeps the clear colour, the
    // horizon): no fragment program runs, so a software rasteriser pays next to nothing for the sky.
    const int vx = static_cast<int>(std::lround(viewport_.x)), vy = static_cast<int>(std::lround(viewport_.y));
    const int vw = std::max(0, static_cast<int>(std::lround(viewport_.xMax())) - vx);
    const int vh = std::max(0, static_cast<int>(std::lround(viewport_.yMax())) - vy);
    if (vw == 0 || vh < 2) return;
    const int from = vy + vh / 2, to = vy + vh;
    // One band for about every four rows, at most 96. A 600-pixel viewport has 300 rows of sky and
    // gets 75 bands of 4; a 1080-pixel one has 540 rows, and 135 is cut to 96.
    const int bands = std::clamp((to - from) / 4, 1, 96);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (int i = 0; i < bands; ++i) {
        // Edges come from the running product, so integer remainders spread over the bands and
        // each band starts where the previous one ended.
        const int y0 = from + (to - from) * i / bands, y1 = from + (to - from) * (i + 1) / bands;
        // Each band takes the colour at its middle, so neither end reaches the pure horizon or top
        // colour.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands);
        glScissor(vx, y0, vw, y1 - y0);
        glClearColor(horizon.r + (top.r - horizon.r) * t, horizon.g + (top.g - horizon.g) * t,
                     horizon.b + (top.b - horizon.b) * t, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

// A null texture, or one whose GL name comes back as zero, is replaced by the built-in 1x1
// texture, so there is something bound to sample.
unsigned int Renderer::TextureName(Texture* texture) {
    unsigned int name = texture != nullptr ? texture->GlTexture() : 0;
    if (name == 0) name = white_->GlTexture();
    return name;
}

// Sends just the state that differs from the cache, then the colour, tiling and texture. It needs
// shader_ to be the program in use, because the uniforms go to the current one.
void Renderer::UseMaterialState(const Material& m) {
    const int cull = static_cast<int>(m.cull);
    if (cull != cullState_) {
        if (m.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
        cullState_ = cull;
    }
    const int blend = m.IsTransparent() ? 1 : 0;
    if (blend != blendState_) {
        if (blend) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        blendState_ = blend;
    }
    // Transparent materials don't write depth even with zWrite set, or they would hide transparent
    // surfaces drawn after them.
    const int depthWrite = m.zWrite && !m.IsTransparent() ? 1 : 0;
    if (depthWrite != depthWriteState_) {
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
        depthWriteState_ = depthWrite;
    }
    const int depthTest = m.zTest ? 1 : 0;
    if (depthTest != depthTestState_) {
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        depthTestState_ = depthTest;
    }
    const KindFlags f = FlagsOf(m.shader);
    // Packs the switches into one number for a single comparison: Lit with fog on is 1 + 8 = 9,
    // Text is 2 + 4 = 6. The scene's fog setting is part of it, so toggling fog sends the flags
    // again.
    const int flags = f.lit | f.vertexColor << 1 | f.alphaMask << 2 | (f.fog && lighting_.fog ? 1 : 0) << 3;
    if (flags != flagsState_) {
        glUniform1i(shader_->Location("uLit"), f.lit);
        glUniform1i(shader_->Location("uVertexColor"), f.vertexColor);
        glUniform1i(shader_->Location("uAlphaMask"), f.alphaMask);
        glUniform1i(shader_->Location("uFog"), f.fog && lighting_.fog ? 1 : 0);
        flagsState_ = flags;
    }
    glUniform4f(shader_->Location("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(shader_->Location("uTexST"), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    const unsigned int tex = TextureName(m.mainTexture.get());
    if (tex != boundTexture_) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        boundTexture_ = tex;
    }
}

void Renderer::SetModel(const Matrix4x4& model) {
    glUniformMatrix4fv(shader_->Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: stretching
    // x by 2 halves the normal's x part, where the plain matrix would double it.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(shader_->Location("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
}

// Draws one sorted item, either a line range from lineVerts_ or a mesh's submesh. A mesh is
// synchronised with its GPU copy before the submesh check, because the count is taken from that
// copy.
void Renderer::DrawItemNow(const DrawItem& item) {
    if (item.mesh == nullptr) {
        UseMaterialState(*item.material);
        // Line vertices were built in world space, so the model matrix is the identity.
        SetModel(Matrix4x4(1.0f));
        DrawStream(std::span<const GpuVertex>(lineVerts_).subspan(item.lineFirst, item.lineCount));
        return;
    }
    GpuMesh& gpu = item.mesh->Gpu();
    if (!gpu.Sync(*item.mesh)) return;
    if (item.submesh < 0 || item.submesh >= gpu.SubMeshCount()) {
        LogErrorLimited("Renderer.DrawMesh", "Renderer: mesh '" + item.mesh->name + "' has no submesh " +
                                                 std::to_string(item.submesh));
        return;
    }
    UseMaterialState(*item.material);
    SetModel(item.model);
    if (gpu.DrawSubMesh(item.submesh)) {
        ++stats_.drawCalls;
        stats_.triangles += gpu.IndexCount(item.submesh) / 3;
    }
}

// Uploads the vertices and draws them as a triangle list with the program, uniforms and texture
// already in place. Line items and 2D batches share this one buffer, whose contents are replaced
// on each call.
void Renderer::DrawStream(std::span<const GpuVertex> vertices) {
    if (vertices.empty()) return;
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(vertices.size() / 3);
}

void Renderer::Begin2D(float screenWidth, float screenHeight) {
    if (in2D_) End2D();
    // Queued 3D work must reach the target first, so the 2D drawing lies on top of it.
    Flush();
    if (!shader_) return;
    if (screenWidth <= 0.0f || screenHeight <= 0.0f) {
        LogErrorLimited("Renderer.Begin2D", "Renderer: Begin2D with a size of zero; using the viewport size");
        screenWidth = std::max(viewport_.width, 1.0f);
        screenHeight = std::max(viewport_.height, 1.0f);
    }
    in2D_ = true;
    // Pixels per 2D unit, needed for clip rectangles. A viewport 1920 pixels wide showing 960
    // units gives 2.
    scale2DX_ = viewport_.width / screenWidth;
    scale2DY_ = viewport_.height / screenHeight;
    glUseProgram(shader_->Program());
    // The origin is the lower left corner and y grows upwards.
    const Matrix4x4 ortho = glm::orthoLH_NO(0.0f, screenWidth, 0.0f, screenHeight, -1.0f, 1.0f);
    glUniformMatrix4fv(shader_->Location("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
    SetModel(Matrix4x4(1.0f));
    glUniform4f(shader_->Location("uTexST"), 1.0f, 1.0f, 0.0f, 0.0f);
    glUniform4f(shader_->Location("uColor"), 1.0f, 1.0f, 1.0f, 1.0f);
    // These uniforms and the GL state below are set without updating the cached material state;
    // End2D clears that cache through Apply3DState.
    glUniform1i(shader_->Location("uLit"), 0);
    glUniform1i(shader_->Location("uVertexColor"), 1);
    glUniform1i(shader_->Location("uFog"), 0);
    glUniform1i(shader_->Location("uAlphaMask"), 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    batch_ = {};
    verts2D_.clear();
}

// Adds triangles to the current batch, starting a new one when texture, clip or mode differs. Just
// neighbouring calls are merged, so the painting order is kept: textures A, A, B, A make three
// draw calls.
void Renderer::Push2D(std::span<const GpuVertex> vertices, Texture* texture, const std::optional<Rect>& clip,
                      QuadMode mode) {
    if (!in2D_) {
        LogErrorLimited("Renderer.2D", "Renderer: 2D draw outside Begin2D/End2D ignored");
        return;
    }
    Batch2D b;
    b.texture = TextureName(texture);
    b.mode = mode;
    if (clip) {
        // Clip rectangles are in 2D units; the scissor box is in target pixels.
        const long x0 = std::lround(viewport_.x + clip->x * scale2DX_);
        const long y0 = std::lround(viewport_.y + clip->y * scale2DY_);
        const long x1 = std::lround(viewport_.x + clip->xMax() * scale2DX_);
        const long y1 = std::lround(viewport_.y + clip->yMax() * scale2DY_);
        b.clipped = true;
        b.sx = static_cast<int>(x0);
        b.sy = static_cast<int>(y0);
        b.sw = static_cast<int>(std::max(0L, x1 - x0));
        b.sh = static_cast<int>(std::max(0L, y1 - y0));
        // Returns before the batch is touched, so an invisible element doesn't split the batch
        // around it.
        if (b.sw == 0 || b.sh == 0) return;  // nothing of it can show
    }
    // The old vertices must be drawn before batch_ is replaced, since FlushBatch2D takes its
    // texture, clip and mode from there.
    if (!verts2D_.empty() && !(b == batch_)) FlushBatch2D();
    batch_ = b;
    verts2D_.insert(verts2D_.end(), vertices.begin(), vertices.end());
}

void Renderer::FlushBatch2D() {
    if (verts2D_.empty() || !shader_) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch_.texture);
    // Keeps the cache true for the 3D materials that follow, as End2D doesn't reset it.
    boundTexture_ = batch_.texture;
    glUniform1i(shader_->Location("uAlphaMask"), batch_.mode == QuadMode::AlphaMask ? 1 : 0);
    if (batch_.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(batch_.sx, batch_.sy, batch_.sw, batch_.sh);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    DrawStream(verts2D_);
    verts2D_.clear();
}

void Renderer::DrawQuad(const Rect& rect, const Rect& uvRect, Texture* texture, const Color& color,
                        const std::optional<Rect>& clip, QuadMode mode) {
    // Corners run lower left, upper left, upper right, lower right, and the texture coordinates
    // follow the same order.
    const std::array<Vector2, 4> corners = {Vector2(rect.x, rect.y), Vector2(rect.x, rect.yMax()),
                                            Vector2(rect.xMax(), rect.yMax()), Vector2(rect.xMax(), rect.y)};
    const std::array<Vector2, 4> uvs = {Vector2(uvRect.x, uvRect.y), Vector2(uvRect.x, uvRect.yMax()),
                                        Vector2(uvRect.xMax(), uvRect.yMax()), Vector2(uvRect.xMax(), uvRect.y)};
    DrawQuadCorners(corners, uvs, texture, color, clip, mode);
}

void Renderer::DrawQuadCorners(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                               Texture* texture, const Color& color, const std::optional<Rect>& clip, QuadMode mode) {
    GpuVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = MakeVertex(Vector3(corners[i], 0.0f), uvs[i], color);
    // Two triangles share the diagonal from corner 0 to corner 2, so callers must list the corners
    // in order around the outline.
    const GpuVertex tris[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    Push2D(tris, texture, clip, mode);
}

void Renderer::DrawTexturedTriangles(std::span<const Vertex2D> vertices, Texture* texture,
                                     const std::optional<Rect>& clip, QuadMode mode) {
    // Drops an incomplete last triangle: 8 vertices give 6. A leftover vertex would otherwise
    // shift the triangles of later calls in the same batch.
    const std::size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    // The conversion reuses one buffer: UI images and labels come through here every frame.
    triangles2D_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        triangles2D_.push_back(MakeVertex(Vector3(vertices[i].position, 0.0f), vertices[i].uv, vertices[i].color));
    }
    Push2D(triangles2D_, texture, clip, mode);
}

void Renderer::End2D() {
    if (!in2D_) return;
    // Comes first, while the 2D uniforms and blending are still in force.
    FlushBatch2D();
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    in2D_ = false;
    Apply3DState();
}

// Closes the 2D pass and draws whatever is queued; with nothing pending it issues no draws. The
// target stays bound, so ReadPixels can follow.
void Renderer::EndFrame() {
    if (in2D_) End2D();
    Flush();
}

// Reads RGBA bytes from the current target after finishing pending draws. y counts from the bottom
// of the target, although the returned rows start at the top. A rectangle that is empty or leaves
// the target gives an empty vector and an error line.
std::vector<std::uint8_t> Renderer::ReadPixels(int x, int y, int width, int height) {
    EndFrame();
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > targetWidth_ || y + height > targetHeight_) {
        LogError("Renderer: ReadPixels(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(width) + ", " + std::to_string(height) + ") leaves the " +
                 std::to_string(targetWidth_) + "x" + std::to_string(targetHeight_) + " target");
        return {};
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding and the buffer
    // size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // GL returns the bottom row first; callers get image order.
    FlipRows(width, height, out);
    return out;
}

std::vector<std::uint8_t> Renderer::ReadRenderTexture(RenderTexture& target) {
    // Has to precede the change of target, or queued draws would land in the texture being read.
    EndFrame();
    const unsigned int fbo = target.GlFramebuffer();
    if (fbo == 0) {
        LogError("Renderer: render texture '" + target.name + "' cannot be read");
        return {};
    }
    const unsigned int savedFbo = fbo_;
    const int savedW = targetWidth_, savedH = targetHeight_;
    BindTarget(fbo, target.width(), target.height());
    auto pixels = ReadPixels(0, 0, target.width(), target.height());
    // Puts the earlier target back so that drawing can go on there; the viewport wasn't changed.
    BindTarget(savedFbo, savedW, savedH);
    return pixels;
}

}  // namespace engine::gfx
