#pragma once
// PNG/JPG encoding and decoding of RGBA8 images (libpng and libjpeg-turbo underneath). Pixel rows are top-down (row 0 = top of the picture)
// everywhere in this header, the order image files use.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::gfx {

// Largest width or height accepted when decoding or creating a texture.
inline constexpr int kMaxImageSide = 8192;
// Largest encoded image accepted by default; downloaded images use kMaxDownloadImageBytes.
inline constexpr std::size_t kMaxImageBytes = std::size_t(64) << 20;
inline constexpr std::size_t kMaxDownloadImageBytes = std::size_t(5) << 20;
// Largest width or height of a downloaded picture (the largest a promotion view shows): a small file of a huge
// picture is refused before any pixel is decoded.
inline constexpr int kMaxDownloadImageSide = 4096;

// What DecodeImage accepts, checked before any pixel buffer exists.
struct ImageLimits {
    int maxSide = kMaxImageSide;
    std::size_t maxBytes = kMaxImageBytes;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top-down
};

// Encodes RGBA8 (top-down rows) as PNG; empty on bad sizes.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
// Encodes as JPG (alpha dropped), quality 1..100 (clamped); empty on bad sizes.
std::vector<std::uint8_t> EncodeJpg(int width, int height, std::span<const std::uint8_t> rgba, int quality);
// Writes a PNG / JPG file; false and an error line naming the path on failure.
bool SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
bool SaveJpg(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, int quality);
// Decodes PNG or JPEG, told apart by their magic bytes (no other format, whatever the file is called), into RGBA8.
// Refuses empty data, data over kMaxImageBytes, damaged data (a JPEG warning included) and images with a side over
// kMaxImageSide (read from the header before decoding); then returns nothing and, when given, sets *error (nothing
// is logged: the caller names the source).
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// The same with other limits (downloads: {kMaxDownloadImageSide, kMaxDownloadImageBytes}).
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string* error);
// Reads and decodes an image file; nothing and an error line naming the path on failure.
std::optional<Image> LoadImageFile(const std::string& path);
// Reverses the row order of an RGBA8 image in place (top-down <-> bottom-up).
void FlipRows(int width, int height, std::span<std::uint8_t> rgba);

}  // namespace engine::gfx
