/*
 * Builds sprites from textures and registers the loaders that make them from image files. Both
 * Create overloads end in the one taking a rect, which cleans up its input once so that uvRect and
 * NativeSize can do plain arithmetic. A sprite shares ownership of its texture.
 */
#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace engine::ui {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<gfx::Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) {
        LogError("Sprite.Create: no texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    Rect r;
    // The origin is clamped first because the size is limited to what remains: on a 64 pixel wide
    // texture, x 50 with width 30 becomes width 14.
    r.x = std::clamp(rect.x, 0.0f, w);
    r.y = std::clamp(rect.y, 0.0f, h);
    r.width = std::clamp(rect.width, 0.0f, w - r.x);
    r.height = std::clamp(rect.height, 0.0f, h - r.y);
    s->rect_ = r;
    s->pivot_ = pivot;
    s->border_ = {std::max(0.0f, border.x), std::max(0.0f, border.y), std::max(0.0f, border.z), std::max(0.0f, border.w)};
    // NativeSize divides by this, so zero, negative or non-finite input falls back to 100.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100;
    // Must precede the move below, which empties the pointer.
    s->name = texture->name;
    s->texture_ = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<gfx::Texture2D> texture) {
    // Forwards null so the other overload logs the error.
    if (!texture) return Create(nullptr, {});
    const Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r);
}

Rect Sprite::uvRect() const {
    if (!texture_) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

Vector2 Sprite::NativeSize() const {
    // 32 pixels at 50 pixels per unit give 64 canvas units.
    const float k = 100.0f / pixelsPerUnit_;
    return {rect_.width * k, rect_.height * k};
}

namespace {
std::string BaseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Loaders for sprite and texture fields in templates ({"$asset": "Icon/coin"}).
const bool kLoaders = [] {
    // Registration happens as a side effect of initialising kLoaders, before any explicit call
    // into this code.
    Resources::RegisterLoader<gfx::Texture2D>(
        "Texture2D", {".png", ".jpg"}, [](const std::filesystem::path& file, std::string_view) {
            return std::shared_ptr<gfx::Texture2D>(gfx::Texture2D::FromFile(file.string()));
        });
    Resources::RegisterLoader<Sprite>("Sprite", {".png", ".jpg"},
                                      [](const std::filesystem::path& file, std::string_view path) {
                                          std::shared_ptr<gfx::Texture2D> tex(gfx::Texture2D::FromFile(file.string()));
                                          if (!tex) return std::shared_ptr<Sprite>();
                                          // Keeps filtering at the border from blending in the
                                          // opposite edge.
                                          tex->SetWrapMode(gfx::WrapMode::Clamp);
                                          auto s = Sprite::Create(std::move(tex));
                                          // Replaces the name copied from the texture: "Icon/coin"
                                          // becomes "coin".
                                          if (s) s->name = BaseName(path);
                                          return s;
                                      });
    return true;
}();
}  // namespace

}  // namespace engine::ui
