/*
 * Checks image files and the in-memory codec: PNG comes back exactly, JPEG approximately, and
 * failures give their reason in the log or through the string passed in. The ImageFiles tests work
 * in a directory made in SetUp and removed in TearDown. Image buffers hold four bytes per pixel,
 * RGBA, with the top row first, whereas Texture2D counts rows from the bottom, so comparisons
 * between the two have to allow for the flip.
 */
#include "engine/gfx/image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/gfx/texture2d.h"

namespace {

using namespace engine;
using namespace engine::gfx;
namespace fs = std::filesystem;

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name: tests run in parallel as separate processes do not delete
        // each other's files.
        dir_ = fs::temp_directory_path() /
               ("parksim_gfx_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // 4x3 image: red top row, green middle, blue bottom, with varying alpha.
    static std::vector<std::uint8_t> Sample() {
        std::vector<std::uint8_t> px;
        // Alpha differs from row to row, so an exact comparison also catches alpha that was
        // dropped or multiplied into the colour.
        const std::uint8_t rows[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 10}};
        for (const auto& row : rows) {
            // Repeats the row's one pixel four times; three rows make 3 x 4 x 4 = 48 bytes.
            for (int x = 0; x < 4; ++x) px.insert(px.end(), row, row + 4);
        }
        return px;
    }
    fs::path dir_;
};

TEST_F(ImageFiles, PngRoundTripIsExact) {
    const auto px = Sample();
    const auto path = (dir_ / "shot.png").string();
    ASSERT_TRUE(SavePng(path, 4, 3, px));
    const auto img = LoadImageFile(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 4);
    EXPECT_EQ(img->height, 3);
    EXPECT_EQ(img->rgba, px);
    // Through a texture: pixel (0, 0) is the bottom-left, i.e. the last (blue) row of the file.
    auto tex = Texture2D::FromFile(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 255, 10}));
    // The texture is 3 rows high, so y = 2 is file row 3 - 1 - 2 = 0, the red one.
    EXPECT_EQ(tex->GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tex->ToRgbaTopDown(), px);
}

TEST_F(ImageFiles, JpgWritesADecodableApproximation) {
    // One flat colour keeps the JPEG loss small enough for the tolerance of 4 below.
    std::vector<std::uint8_t> px(16 * 16 * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = 200;
        px[i + 1] = 100;
        px[i + 2] = 50;
        px[i + 3] = 255;
    }
    const auto path = (dir_ / "photo.jpg").string();
    ASSERT_TRUE(SaveJpg(path, 16, 16, px, 100));
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    // FF D8 is the marker that opens a JPEG stream, so the file holds JPEG data and not PNG.
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    const auto img = LoadImageFile(path);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 16);
    EXPECT_NEAR(img->rgba[0], 200, 4);
    EXPECT_NEAR(img->rgba[1], 100, 4);
    EXPECT_NEAR(img->rgba[2], 50, 4);
}

TEST_F(ImageFiles, WriteAndReadFailuresNameThePath) {
    LogCapture log;
    const auto px = Sample();
    const auto missing = (dir_ / "no" / "such" / "dir" / "a.png").string();
    EXPECT_FALSE(SavePng(missing, 4, 3, px));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, missing));
    // 5 x 3 pixels need 60 bytes, but the sample has 48.
    EXPECT_FALSE(SavePng((dir_ / "b.png").string(), 5, 3, px));  // pixel count does not match
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "bad size"));
    EXPECT_FALSE(LoadImageFile((dir_ / "absent.png").string()).has_value());
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "absent.png"));
}

TEST(DecodeImage, RefusesBadData) {
    std::string why;
    EXPECT_FALSE(DecodeImage({}, &why).has_value());
    EXPECT_EQ(why, "no image data");
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(DecodeImage(junk, &why).has_value());
    EXPECT_NE(why.find("not a decodable image"), std::string::npos);
    // A PNG whose header claims 9000 pixels across is refused before decoding.
    std::vector<std::uint8_t> px(4, 255);
    auto png = EncodePng(1, 1, px);
    // Guards the writes to bytes 16 to 19 below.
    ASSERT_GT(png.size(), 24u);
    // Patching the width leaves the header chunk's checksum stale. The message is still about the
    // size, so that check comes first; the height stays 1, hence "9000x1".
    png[16] = 0;
    png[17] = 0;
    png[18] = 0x23;  // width 0x2328 = 9000 (big-endian, bytes 16..19)
    png[19] = 0x28;
    EXPECT_FALSE(DecodeImage(png, &why).has_value());
    EXPECT_NE(why.find("9000x1 exceeds 8192"), std::string::npos) << why;
    // A truncated PNG fails cleanly.
    auto good = EncodePng(1, 1, px);
    good.resize(good.size() / 2);
    EXPECT_FALSE(DecodeImage(good, &why).has_value());
}

TEST(DecodeImage, FlipRowsSwapsTopAndBottom) {
    // An odd number of rows: the middle one has no partner and must stay as it is.
    std::vector<std::uint8_t> px = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    FlipRows(1, 3, px);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

}  // namespace
