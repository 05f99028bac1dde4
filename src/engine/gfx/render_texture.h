#pragma once
// An offscreen colour (RGBA8) + depth (24-bit) target that can also be sampled as a texture.
#include <cstdint>

#include "engine/gfx/texture.h"

namespace engine::gfx {

class RenderTexture : public Texture {
public:
    // Size is clamped to 1..kMaxImageSide (an error line when it had to be).
    RenderTexture(int width, int height, bool depth = true);
    ~RenderTexture() override;

    bool hasDepth() const { return depth_; }
    // Changes the size; the GPU storage is remade at the next use (contents are lost).
    void Resize(int width, int height);

    // The framebuffer to draw into in the current context (created on first use); 0 on failure (error line).
    unsigned int GlFramebuffer();
    unsigned int GlTexture() override;

private:
    bool Ensure();
    void ReleaseGl();

    bool depth_ = true;
    unsigned int fbo_ = 0, tex_ = 0, depthRb_ = 0;
    std::uint64_t contextId_ = 0;
    bool failed_ = false;
};

}  // namespace engine::gfx
