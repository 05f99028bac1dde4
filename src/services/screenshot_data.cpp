/*
 * Turns a stored photo file into a texture and a sprite. Load is the entry point: it gives back a
 * finished sprite, otherwise it starts a decode whose callback hands the picture to TakePicture.
 * The ticket marks a running decode, so repeated calls do not start a second one, and Dispose and
 * the destructor cancel it.
 */
#include "services/screenshot_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/gfx/image_io.h"

std::shared_ptr<ScreenshotData> ScreenshotData::Make(std::string path) {
    auto d = std::make_shared<ScreenshotData>(std::move(path));
    // The record keeps only a weak pointer to itself; a shared one would keep it alive forever.
    d->self_ = d;
    return d;
}

std::shared_ptr<ScreenshotData> ScreenshotData::Empty() { return Make(); }

ScreenshotData::~ScreenshotData() {
    if (ticket_) engine::gfx::ImageLoader::Cancel(ticket_);
}

bool ScreenshotData::Equal(const ScreenshotData* a, const ScreenshotData* b) {
    if (!a || !b) return a == b;
    return a->path == b->path;
}

std::string ScreenshotData::shotFileName() const {
    // "shots/a.png" has its separator at 5, so the name starts at 6: "a.png". Both slash kinds
    // count.
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

bool ScreenshotData::IsPhotoFile(const std::string& path) {
    if (path.size() < 4) return false;
    // Compares the last four characters in lower case: "B.JPG" passes, while "b.jpeg" yields
    // "jpeg" and fails.
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".png";
}

void ScreenshotData::TakePicture(std::shared_ptr<engine::gfx::Texture2D> texture) {
    tex = std::move(texture);
    if (tex) sprite = engine::ui::Sprite::Create(tex);
}

std::shared_ptr<engine::ui::Sprite> ScreenshotData::Load(MobileScreenshotManager*) {
    if (sprite && tex && sprite->texture() == tex) return sprite;
    if (path.empty() || ticket_) return sprite;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // A texture without a matching sprite only needs a new sprite, not another decode.
    if (tex) {
        TakePicture(tex);
        return sprite;
    }
    if (!IsPhotoFile(path)) {
        engine::LogWarning("Screenshot: \"" + path + "\" is not a photo (.jpg or .png) and is not read");
        return sprite;
    }
    // A record not created by Make has no weak pointer for the callback to use, so it decodes here
    // and blocks the caller.
    if (self_.expired()) {
        TakePicture(LoadTextureByIO(path, {}));
        return sprite;
    }
    std::weak_ptr<ScreenshotData> weak = self_;
    const std::string source = path;
    ticket_ = engine::gfx::ImageLoader::Load(
        path, [weak, source](std::optional<engine::gfx::Image> image, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the result is examined, so a failed decode can be tried again by a
            // later Load.
            self->ticket_ = 0;
            if (!image) {
                engine::LogError("Screenshot: \"" + source + "\" cannot be shown: " + error);
                return;
            }
            self->TakePicture(engine::gfx::Texture2D::FromRgbaTopDown(image->width, image->height, image->rgba));
        });
    return sprite;
}

std::shared_ptr<engine::gfx::Texture2D> ScreenshotData::LoadTextureByIO(const std::string& path, engine::Vector2) {
    if (!IsPhotoFile(path)) {
        engine::LogWarning("Screenshot: \"" + path + "\" is not a photo (.jpg or .png) and is not read");
        return nullptr;
    }
    auto img = engine::gfx::LoadImageFile(path);
    if (!img) return nullptr;
    return engine::gfx::Texture2D::FromRgbaTopDown(img->width, img->height, img->rgba);
}

void ScreenshotData::Dispose() {
    if (ticket_) engine::gfx::ImageLoader::Cancel(ticket_);
    ticket_ = 0;
    tex.reset();
    sprite.reset();
}
