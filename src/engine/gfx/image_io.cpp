#include "engine/gfx/image_io.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"

namespace engine::gfx {
namespace {

bool SizeOk(int width, int height, std::size_t bytes) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, const char* kind) {
    if (bytes.empty()) {
        LogError(std::string("image: cannot encode ") + kind + " for '" + path + "' (bad size or pixel count)");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogError("image: cannot open '" + path + "' for writing");
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        LogError("image: writing '" + path + "' failed");
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out;
    if (!SizeOk(width, height, rgba.size())) return out;
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
    return out;
}

std::vector<std::uint8_t> EncodeJpg(int width, int height, std::span<const std::uint8_t> rgba, int quality) {
    std::vector<std::uint8_t> out;
    if (!SizeOk(width, height, rgba.size())) return out;
    quality = std::clamp(quality, 1, 100);
    // stb writes JPG from 1-4 channels; RGBA is accepted and its alpha ignored.
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rgba.data(), quality)) out.clear();
    return out;
}

bool SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    return WriteFile(path, EncodePng(width, height, rgba), "PNG");
}

bool SaveJpg(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, int quality) {
    return WriteFile(path, EncodeJpg(width, height, rgba, quality), "JPG");
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Image> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no image data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("image data too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Check the header's size before decoding, so a hostile header cannot make us allocate gigabytes.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        const char* why = stbi_failure_reason();
        return fail(std::string("not a decodable image (") + (why ? why : "unknown format") + ")");
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        return fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " +
                    std::to_string(kMaxImageSide) + " per side");
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (pixels == nullptr) {
        const char* why = stbi_failure_reason();
        return fail(std::string("image decoding failed (") + (why ? why : "corrupt data") + ")");
    }
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return img;
}

std::optional<Image> LoadImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("image: cannot open '" + path + "'");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto img = DecodeImage(bytes, &why);
    if (!img) LogError("image: '" + path + "': " + why);
    return img;
}

void FlipRows(int width, int height, std::span<std::uint8_t> rgba) {
    if (width <= 0 || height <= 1) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < stride * static_cast<std::size_t>(height)) return;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * top),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * (top + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * bottom));
    }
}

}  // namespace engine::gfx
