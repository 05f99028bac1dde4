/*
 * Manages the OpenGL objects behind a render texture: a colour texture, an optional depth-stencil
 * renderbuffer and the framebuffer joining them. Resize only records the size and drops the old
 * storage. GlFramebuffer and GlTexture both go through Ensure, which builds the objects on demand
 * for the current context and remembers a failure so it isn't retried on each call. ReleaseGl
 * deletes them in the context that made them.
 */
#include "engine/gfx/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/gfx/gl_context.h"
#include "engine/gfx/gl_internal.h"
#include "engine/gfx/image_io.h"

namespace engine::gfx {

RenderTexture::RenderTexture(int width, int height, bool depth) : depth_(depth) {
    filter_ = FilterMode::Bilinear;
    wrap_ = WrapMode::Clamp;
    Resize(width, height);
}

RenderTexture::~RenderTexture() { ReleaseGl(); }

void RenderTexture::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        LogError("RenderTexture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) +
                 " clamped to 1.." + std::to_string(kMaxImageSide));
    }
    width = std::clamp(width, 1, kMaxImageSide);
    height = std::clamp(height, 1, kMaxImageSide);
    // An unchanged size keeps the existing storage and its contents.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ReleaseGl();
    // An earlier failure belonged to the old size, so the next Ensure may try again.
    failed_ = false;
}

void RenderTexture::ReleaseGl() {
    if (fbo_ == 0 && tex_ == 0 && depthRb_ == 0) return;
    const unsigned int fbo = fbo_, tex = tex_, rb = depthRb_;
    // The names are valid in the context recorded in contextId_, which need not be the current
    // one.
    internal::RunInContext(contextId_, [&] {
        if (fbo != 0) glDeleteFramebuffers(1, &fbo);
        if (tex != 0) glDeleteTextures(1, &tex);
        if (rb != 0) glDeleteRenderbuffers(1, &rb);
    });
    fbo_ = tex_ = depthRb_ = 0;
}

bool RenderTexture::Ensure() {
    const std::uint64_t ctx = CurrentContextId();
    if (ctx == 0) return false;
    if (ctx != contextId_) {
        // Must run before contextId_ is overwritten, because ReleaseGl uses the old id to reach
        // the old objects.
        ReleaseGl();
        contextId_ = ctx;
        failed_ = false;
    }
    if (fbo_ != 0) {
        if (samplerDirty_) {
            glBindTexture(GL_TEXTURE_2D, tex_);
            ApplySamplerState();
            samplerDirty_ = false;
        }
        return true;
    }
    if (failed_) return false;
    // Creation may happen in the middle of a frame, so the caller's framebuffer binding is saved
    // here and put back after the completeness check.
    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ApplySamplerState();
    samplerDirty_ = false;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    if (depth_) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LogError("RenderTexture '" + name + "': framebuffer " + std::to_string(width_) + "x" +
                 std::to_string(height_) + " incomplete (status " + std::to_string(status) + ")");
        // Drops the half-built objects; otherwise the nonzero fbo_ would make the next call report
        // success.
        ReleaseGl();
        failed_ = true;
        return false;
    }
    return true;
}

unsigned int RenderTexture::GlFramebuffer() { return Ensure() ? fbo_ : 0; }

unsigned int RenderTexture::GlTexture() { return Ensure() ? tex_ : 0; }

}  // namespace engine::gfx
