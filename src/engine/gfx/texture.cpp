/*
 * Holds a texture's filter and wrap choice and turns it into GL parameters. The setters only
 * record a change in samplerDirty_, without touching GL.
 */
#include "engine/gfx/texture.h"

#include <epoxy/gl.h>

namespace engine::gfx {

void Texture::SetFilterMode(FilterMode f) {
    if (f != filter_) samplerDirty_ = true;
    filter_ = f;
}

void Texture::SetWrapMode(WrapMode w) {
    if (w != wrap_) samplerDirty_ = true;
    wrap_ = w;
}

// Acts on whatever is bound to GL_TEXTURE_2D, so bind this texture first.
void Texture::ApplySamplerState() const {
    const GLint filter = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = wrap_ == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace engine::gfx
