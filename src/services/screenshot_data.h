#pragma once
// One stored photo: its file path and, once decoded, its texture and a sprite over the whole texture. Records are
// shared (the manager's list, the browser's views, the preview); an absent record (nullptr) and a record with an
// empty path both mean "no photo". Decoding runs off the main thread; until it is done Load gives no sprite.
#include <memory>
#include <string>

#include "engine/gfx/image_loader.h"
#include "engine/gfx/texture2d.h"
#include "engine/ui/sprite.h"

class MobileScreenshotManager;

class ScreenshotData {
public:
    ScreenshotData() = default;
    explicit ScreenshotData(std::string path) : path(std::move(path)) {}
    ~ScreenshotData();
    ScreenshotData(const ScreenshotData&) = delete;
    ScreenshotData& operator=(const ScreenshotData&) = delete;

    std::shared_ptr<engine::gfx::Texture2D> tex;  // the decoded picture, or none
    std::shared_ptr<engine::ui::Sprite> sprite;   // over the whole texture, pivot at the centre
    std::string path;                             // full file path; empty: no photo

    // A record with no path.
    static std::shared_ptr<ScreenshotData> Empty();
    // Absent or without a path.
    static bool IsNullOrEmpty(const ScreenshotData* data) { return !data || data->path.empty(); }
    static bool IsNullOrEmpty(const std::shared_ptr<ScreenshotData>& data) { return IsNullOrEmpty(data.get()); }
    // Two records are equal when their paths are; two absent records are equal.
    static bool Equal(const ScreenshotData* a, const ScreenshotData* b);
    static bool Equal(const std::shared_ptr<ScreenshotData>& a, const std::shared_ptr<ScreenshotData>& b) {
        return Equal(a.get(), b.get());
    }
    // The part of the path after the last separator (the whole path when there is none).
    std::string shotFileName() const;

    // The sprite when the picture is decoded. Otherwise, for an existing ".jpg"/".png" file, starts decoding it
    // off the main thread (once) and gives the old sprite or none; the sprite appears in a later frame.
    std::shared_ptr<engine::ui::Sprite> Load(MobileScreenshotManager* manager = nullptr);
    // True while a decode started by Load has not answered.
    bool IsLoading() const { return ticket_ != 0; }
    // Decodes a file now: a texture of the decoded size, or none (logged) for a missing, damaged or oversized
    // file or one that is not ".jpg"/".png".
    static std::shared_ptr<engine::gfx::Texture2D> LoadTextureByIO(const std::string& path, engine::Vector2 size);
    // Drops the texture and sprite (and a running decode); the next Load reads the file again.
    void Dispose();
    // Whether the file name ends in ".jpg" or ".png" (any case): the only files the photo mode reads or deletes.
    static bool IsPhotoFile(const std::string& path);

private:
    void TakePicture(std::shared_ptr<engine::gfx::Texture2D> texture);
    engine::gfx::ImageLoader::Ticket ticket_ = 0;
    std::weak_ptr<ScreenshotData> self_;

public:
    // Records are made here so a decode can find its record again (others decode at once in Load).
    static std::shared_ptr<ScreenshotData> Make(std::string path = {});
};
