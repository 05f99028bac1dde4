#pragma once
// Draws meshes, lines and a 2D batch into the default framebuffer or a RenderTexture of one GlContext.
// Conventions: left-handed, y up, z forward; clockwise front faces; back faces culled. Pixel coordinates of viewports,
// 2D drawing, clip rects and ReadPixels have their origin at the lower-left corner of the target.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/math.h"
#include "engine/gfx/gpu_mesh.h"
#include "engine/gfx/material.h"

namespace engine::gfx {

class GlContext;
class Mesh;
class RenderTexture;
class Shader;
class Texture;
class Texture2D;

enum class ClearFlags { ColorAndDepth, DepthOnly, None };

// Scene-wide lighting and fog (one directional light).
struct SceneLighting {
    bool hasLight = true;
    Vector3 lightDirection{0.3f, -1.0f, 0.5f};  // the way the light travels (the light's forward); normalised on use
    Color lightColor = Color::White();
    float lightIntensity = 1.0f;
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    Color fogColor = Color::Gray();
    float fogStart = 0.0f;  // linear fog by distance from the camera
    float fogEnd = 300.0f;
    // Sun shadows: lit opaque meshes cast into a depth map that covers `shadowDistance` metres around the view
    // (centred ahead of the camera); the sun's light is dimmed by `shadowStrength` where it is blocked.
    bool shadows = false;
    float shadowDistance = 60.0f;
    float shadowStrength = 0.65f;
};

// How a 2D draw samples its texture.
enum class QuadMode { Normal, AlphaMask };

struct Vertex2D {
    Vector2 position;  // 2D units (see Begin2D), origin lower-left
    Vector2 uv;
    Color color = Color::White();
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

class Renderer {
public:
    // Binds to a context (made current here); the context must outlive the renderer.
    explicit Renderer(GlContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the built-in shader failed to build (then nothing draws).
    bool IsValid() const { return shader_ != nullptr; }

    // Starts drawing into target (nullptr = the context's default framebuffer) within viewport (pixels, lower-left
    // origin) and clears it there as asked. Draws queued before are flushed first.
    void BeginFrame(RenderTexture* target, const Rect& viewport, ClearFlags clear, const Color& clearColor);
    // The same over the whole target.
    void BeginFrame(RenderTexture* target, ClearFlags clear, const Color& clearColor);
    // Width and height in pixels of the current target.
    int TargetWidth() const { return targetWidth_; }
    int TargetHeight() const { return targetHeight_; }
    const Rect& Viewport() const { return viewport_; }

    // View and projection of the following draws (flushes queued draws of the previous camera).
    void SetCamera(const Matrix4x4& view, const Matrix4x4& projection, const Vector3& cameraPosition);
    // Lighting and fog of the following draws (flushes queued draws first).
    void SetLighting(const SceneLighting& lighting);
    const SceneLighting& Lighting() const { return lighting_; }

    // Queues one submesh. Mesh and material must stay alive until the next Flush (or BeginFrame / EndFrame /
    // ReadPixels / Begin2D, which flush). Opaque draws go front-to-back by queue, transparent ones back-to-front.
    // castShadows false: the mesh is not drawn into the sun's shadow map (it still receives shadows).
    void DrawMesh(const Mesh& mesh, int submesh, const Material& material, const Matrix4x4& model,
                  bool castShadows = true);
    // Queues a polyline as camera-facing quads of the given world width (transparent queue, depth-tested).
    void DrawLines(std::span<const Vector3> points, float width, const Color& color, bool loop = false);
    // Draws everything queued.
    void Flush();

    // Starts a 2D pass over the viewport: screenWidth x screenHeight units map onto the viewport, origin lower-left.
    // No depth test, no culling, alpha blending. Flushes queued 3D draws.
    // Fills the viewport with a vertical gradient, `top` at its top edge to `horizon` at its middle and below
    // (the sky behind a camera's scene; depth untouched).
    void DrawSkyGradient(const Color& top, const Color& horizon);
    void Begin2D(float screenWidth, float screenHeight);
    // A rectangle with a uv sub-rectangle of texture (nullptr = white) times colour; an optional clip rectangle in
    // the same 2D units (scissor: nothing is drawn outside it).
    void DrawQuad(const Rect& rect, const Rect& uvRect, Texture* texture, const Color& color,
                  const std::optional<Rect>& clip = std::nullopt, QuadMode mode = QuadMode::Normal);
    // A quad by its corners (lower-left, upper-left, upper-right, lower-right) and their uvs, for rotated UI.
    void DrawQuadCorners(const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs, Texture* texture,
                         const Color& color, const std::optional<Rect>& clip = std::nullopt,
                         QuadMode mode = QuadMode::Normal);
    // Free triangles (three vertices each; a remainder is ignored), e.g. filled or sliced images.
    void DrawTexturedTriangles(std::span<const Vertex2D> vertices, Texture* texture,
                               const std::optional<Rect>& clip = std::nullopt, QuadMode mode = QuadMode::Normal);
    // Ends the 2D pass (draws the batch) and restores the 3D state.
    void End2D();
    bool In2D() const { return in2D_; }

    // Flushes everything pending (3D and 2D).
    void EndFrame();

    // Reads RGBA8 pixels of the current target after flushing. (x, y) is the lower-left corner in target pixels;
    // the rows come back TOP-DOWN (first row = row y + height - 1), ready for image encoders. Empty (and an error
    // line) when the rectangle leaves the target.
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height);
    // The whole render texture, rows top-down.
    std::vector<std::uint8_t> ReadRenderTexture(RenderTexture& target);

    // Draw calls and triangles since the last BeginFrame.
    const RenderStats& Stats() const { return stats_; }

private:
    struct DrawItem {
        const Mesh* mesh = nullptr;  // nullptr = a line strip in lineVerts_
        int submesh = 0;
        const Material* material = nullptr;
        Matrix4x4 model{1.0f};
        float depth = 0.0f;
        int queue = kRenderQueueGeometry;
        std::uint32_t lineFirst = 0, lineCount = 0;
        std::uint32_t order = 0;
        bool castShadows = true;
    };
    struct Batch2D {
        unsigned int texture = 0;
        QuadMode mode = QuadMode::Normal;
        bool clipped = false;
        int sx = 0, sy = 0, sw = 0, sh = 0;
        bool operator==(const Batch2D&) const = default;
    };

    void BindTarget(unsigned int fbo, int width, int height);
    void DrawItemNow(const DrawItem& item);
    void UseMaterialState(const Material& m);
    void SetModel(const Matrix4x4& model);
    void Apply3DState();
    void Upload3DCameraUniforms();
    void UploadLightingUniforms();
    unsigned int TextureName(Texture* texture);
    void Push2D(std::span<const GpuVertex> vertices, Texture* texture, const std::optional<Rect>& clip, QuadMode mode);
    void FlushBatch2D();
    void DrawStream(std::span<const GpuVertex> vertices);

    GlContext& context_;
    std::unique_ptr<Shader> baseShader_;    // every draw without sun shadows
    std::unique_ptr<Shader> shadowShader_;  // lit meshes of a flush whose shadow map is ready (made on first use)
    Shader* shader_ = nullptr;              // the program in use: one of the two above
    std::unique_ptr<Shader> depthShader_;  // the shadow pass: positions only, no colour work
    std::unique_ptr<Texture2D> white_;
    Material lineMaterial_{ShaderKind::Line};
    unsigned int streamVao_ = 0, streamVbo_ = 0;
    // The sun's shadow map (made on first use) and the light's view-projection of the last shadow pass.
    unsigned int shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowMapSize_ = 1024;     // texels along a side
    bool shadowFiltered_ = true;   // the depth compare is filtered over 2x2 texels
    Matrix4x4 shadowViewProj_{1.0f};
    bool shadowReady_ = false;
    bool drawingToScreen_ = true;  // this frame's target is the context's own framebuffer  // the map holds this flush's casters
    bool shadowsRefused_ = false;  // the machine could not make the map: no shadows from then on
    void RenderShadowMap();
    // Switches the flush's draws to the shadowed program (compiled on first use) with this frame's uniforms.
    void UseShadowProgram();

    unsigned int fbo_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    Rect viewport_;
    Matrix4x4 view_{1.0f}, projection_{1.0f};
    Vector3 cameraPosition_{0.0f};
    SceneLighting lighting_;

    std::vector<DrawItem> queue_;
    std::vector<GpuVertex> lineVerts_;
    std::uint32_t nextOrder_ = 0;

    bool in2D_ = false;
    float scale2DX_ = 1.0f, scale2DY_ = 1.0f;
    Batch2D batch_;
    std::vector<GpuVertex> verts2D_;
    std::vector<GpuVertex> triangles2D_;  // DrawTexturedTriangles' converted vertices

    RenderStats stats_;
    // Cached GL state, to skip redundant calls across many draws.
    int cullState_ = -1;  // CullMode as int
    int blendState_ = -1;
    int depthWriteState_ = -1;
    int depthTestState_ = -1;
    unsigned int boundTexture_ = 0xFFFFFFFFu;
    int flagsState_ = -1;
};

}  // namespace engine::gfx
