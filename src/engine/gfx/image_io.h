#pragma once
// PNG/JPG encoding and decoding of RGBA8 images (stb underneath). Pixel rows are top-down (row 0 = top of the picture)
// everywhere in this header, the order image files use.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::gfx {

// Largest width or height accepted when decoding or creating a texture.
inline constexpr int kMaxImageSide = 8192;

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
// Decodes PNG/JPG (and the other stb formats) into RGBA8. Refuses empty data, undecodable data and images with a side
// over kMaxImageSide; then returns nothing and, when given, sets *error (nothing is logged: the caller names the source).
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// Reads and decodes an image file; nothing and an error line naming the path on failure.
std::optional<Image> LoadImageFile(const std::string& path);
// Reverses the row order of an RGBA8 image in place (top-down <-> bottom-up).
void FlipRows(int width, int height, std::span<std::uint8_t> rgba);

}  // namespace engine::gfx
