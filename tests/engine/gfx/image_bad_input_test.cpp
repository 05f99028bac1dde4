/*
 * Feeds the image decoder data it has to turn down and checks the reason it gives: unsupported
 * formats, sizes over the caps and cut-off data, next to a JPEG that decodes. A second test loads
 * JPEG bytes from a file with a PNG name.
 */
#include <gtest/gtest.h>

#include "engine/data/temp_dir.h"
#include "engine/gfx/image_io.h"

namespace {

using namespace engine::gfx;

const std::filesystem::path kFixtures = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/bad_input";

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    const std::string s = engine::testing::ReadFile(file);
    // The range constructor converts char by char to unsigned bytes, so values from 0x80 up keep
    // their bit pattern.
    return {s.begin(), s.end()};
}

TEST(ImageBadInput, OnlyPngAndJpegWithinTheCapsAreDecoded) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    std::vector<std::uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0};
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
        // {} keeps the default caps; otherwise the side cap comes first, then the byte cap.
        ImageLimits limits;
        const char* error;  // nullptr: decodes
    } cases[] = {
        {"16-bit PGM", Bytes(kFixtures / "pgm16.pgm"), {}, "not a decodable image (neither PNG nor JPEG data)"},
        {"BMP header", bmp, {}, "not a decodable image"},
        {"JPEG claiming 16000x16000", Bytes(kFixtures / "jpeg_16000.jpg"), {}, "image size 16000x16000 exceeds 8192 per side"},
        {"download over 5 MiB", std::vector<std::uint8_t>(kMaxDownloadImageBytes + 1, 0xFF), {kMaxImageSide, kMaxDownloadImageBytes},
         "exceeds 5242880 bytes"},
        {"truncated JPEG", [&] { auto j = EncodeJpg(4, 4, px, 90); j.resize(j.size() - 40); return j; }(), {},
         "JPEG decoding failed"},
        {"JPEG", EncodeJpg(4, 4, px, 90), {}, nullptr},
        {"PNG over a smaller side cap", EncodePng(4, 4, px), {3, kMaxImageBytes}, "image size 4x4 exceeds 3 per side"},
    };
    // The oversized download is 5 x 1024 x 1024 + 1 bytes of 0xFF, which is no image either;
    // getting the size message shows that the byte cap is checked before the format. The truncated
    // JPEG loses its last 40 bytes, so its start is still recognised and the failure comes from
    // decoding.
    for (const Case& c : cases) {
        std::string why;
        auto img = DecodeImage(c.bytes, c.limits, &why);
        EXPECT_EQ(img.has_value(), c.error == nullptr) << c.label;
        if (c.error) {
            // Matches a fragment, so the decoder may add detail around it.
            EXPECT_NE(why.find(c.error), std::string::npos) << c.label << ": " << why;
        }
    }
}

TEST(ImageBadInput, FormatComesFromTheBytesNotTheName) {
    engine::testing::TempDir dir;
    std::vector<std::uint8_t> px(2 * 2 * 4, 90);
    const auto jpg = EncodeJpg(2, 2, px, 90);
    const auto named = dir.path() / "photo.png";  // JPEG bytes under a PNG name decode as the JPEG they are
    engine::testing::WriteFile(named, std::string(jpg.begin(), jpg.end()));
    auto img = LoadImageFile(named.string());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 2);
}

}  // namespace
