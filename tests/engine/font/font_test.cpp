/*
 * Checks loading, metrics, rasterising and the refusal of broken files, with the DejaVu faces in
 * the source tree as good input. The damage tests read a real face into bytes and alter copies of
 * it, which reach the loader through a temporary folder or straight from memory. A refusal is
 * judged by the returned error text and, in places, by the captured log. The font search root
 * outlives a test, so the test that changes it sets it back to the source tree.
 */
#include "engine/font/font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/base/log.h"

namespace engine {
namespace {

const std::filesystem::path kSource = PARKSIM_SOURCE_DIR;
// Built from kSource, so it must stay below it: constants in one source file are initialised in
// the order they are written.
const std::filesystem::path kDejaVu = kSource / "assets/fonts/DejaVuSans.ttf";

// A fresh folder under the system temp dir, removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // create_directories accepts a folder that already exists, so the random number in the
        // name is what keeps two runs apart.
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("parksim_font_test_" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The stream closes when the function returns, so the bytes are in the file before the caller
    // uses the path.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path / name;
    }
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty braces become the end-of-stream iterator. A file that cannot be opened gives an
    // empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Font, LoadsBothShippedFaces) {
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        std::string error;
        auto font = Font::Load(kSource / "assets/fonts" / file, &error);
        ASSERT_TRUE(font) << error;
        EXPECT_TRUE(error.empty());
        EXPECT_NE(font->name().find(file), std::string::npos);
    }
}

TEST(Font, DefaultUsesTheSearchRootThenTheSystemFont) {
    Font::SetSearchRoot(kSource);
    auto own = Font::Default();
    ASSERT_TRUE(own);
    EXPECT_NE(own->name().find("assets/fonts/DejaVuSans.ttf"), std::string::npos);
    EXPECT_EQ(Font::Default(), own);  // cached

    // This root has no assets/fonts folder, so the lookup has to fall through to the system face,
    // which must be installed at the path below. It also shows that a new root replaces the cached
    // default.
    TempDir empty;
    Font::SetSearchRoot(empty.path);
    auto system = Font::Default();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->name(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Font::SetSearchRoot(kSource);
}

TEST(Font, MetricsAreSaneAndScaleWithSize) {
    auto font = Font::Load(kDejaVu);
    ASSERT_TRUE(font);
    FontMetrics m20 = font->Metrics(20), m40 = font->Metrics(40);
    // At size 20 these bounds are 0.7 and 1.1 of the font size.
    EXPECT_GT(m20.ascent, 14);
    EXPECT_LT(m20.ascent, 22);
    EXPECT_LT(m20.descent, -2);
    EXPECT_GE(m20.lineGap, 0);
    // The descent is negative because y points up, so subtracting it adds its depth to the line
    // height.
    EXPECT_FLOAT_EQ(m20.lineHeight, m20.ascent - m20.descent + m20.lineGap);
    EXPECT_GT(m20.lineHeight, 20);
    EXPECT_LT(m20.lineHeight, 30);
    // Exact doubling means that metrics are not rounded to whole pixels.
    EXPECT_NEAR(m40.lineHeight, 2 * m20.lineHeight, 1e-3);

    EXPECT_GT(font->Advance('W', 20), font->Advance('i', 20));
    EXPECT_NEAR(font->Advance('W', 40), 2 * font->Advance('W', 20), 1e-3);
    EXPECT_GT(font->Advance(' ', 20), 0);
    EXPECT_LT(font->Kerning('A', 'V', 20), 0);  // DejaVu kerns "AV"
    EXPECT_EQ(font->Kerning('A', 0x5361, 20), 0);  // no glyph, no kerning

    EXPECT_TRUE(font->HasGlyph('A'));
    EXPECT_TRUE(font->HasGlyph(0x00E9));   // é
    EXPECT_FALSE(font->HasGlyph(0x5361));  // 卡: DejaVu has no CJK; the missing-glyph box is drawn
    // One past the last Unicode code point, 0x10FFFF.
    EXPECT_FALSE(font->HasGlyph(0x110000));
}

TEST(Font, RendersGlyphBitmapsInTheirBoxes) {
    auto font = Font::Load(kDejaVu);
    ASSERT_TRUE(font);
    GlyphBitmap a = font->Render('A', 32);
    ASSERT_FALSE(a.box.empty());
    // One coverage byte per pixel, with no padding between rows.
    EXPECT_EQ(a.pixels.size(), static_cast<std::size_t>(a.box.width() * a.box.height()));
    EXPECT_GE(a.box.y0, -1);  // sits on the baseline
    // 0.73 of 32 is about 23, so 18 leaves a wide margin.
    EXPECT_GT(a.box.y1, 18);  // cap height of about 0.73 em
    int inked = 0;
    // Counts pixels above half coverage, so faint edges alone cannot pass.
    for (auto p : a.pixels) inked += p > 128;
    EXPECT_GT(inked, 30);
    EXPECT_EQ(font->Box('A', 32).x1, a.box.x1);

    GlyphBitmap g = font->Render('g', 32);
    EXPECT_LT(g.box.y0, -3);  // descender below the baseline

    GlyphBitmap space = font->Render(' ', 32);
    EXPECT_TRUE(space.box.empty());
    EXPECT_TRUE(space.pixels.empty());
}

TEST(Font, BadFilesGiveAnErrorNamingTheFile) {
    TempDir dir;
    std::vector<std::uint8_t> real = ReadAll(kDejaVu);
    // Also guards the cut below, which takes 2000 bytes from the start.
    ASSERT_GT(real.size(), 100000u);
    std::vector<std::uint8_t> garbage(4096);
    // The cast keeps the low byte, so the file starts 11, 48, 85, 122, which is no font signature.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // The table directory at the front survives the cut, while tables it points to now end beyond
    // byte 2000.
    std::vector<std::uint8_t> cut(real.begin(), real.begin() + 2000);
    // A valid TrueType version number followed by a table count of zero.
    std::vector<std::uint8_t> noTables = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {(dir.path / "absent.ttf").string(), "file not found"},
        {dir.Write("empty.ttf", {}).string(), "file is empty"},
        {dir.Write("garbage.ttf", garbage).string(), "not a TrueType/OpenType font"},
        {dir.Write("cut.ttf", cut).string(), "runs past the end of the file"},
        {dir.Write("notables.ttf", noTables).string(), "font has no tables"},
        {dir.path.string(), "not a regular file"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Font::Load(c.file, &error)) << c.file;
        EXPECT_NE(error.find("'" + c.file + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, c.file)) << c.file;
    }
}

// Offset of a table in a font file's directory.
std::size_t TableOffset(const std::vector<std::uint8_t>& b, const char* tag) {
    // Font files are big-endian. The count is in bytes 4 and 5, and 16-byte records follow from
    // byte 12, so record 2 starts at 44; each holds its tag in bytes 0 to 3 and its offset in
    // bytes 8 to 11.
    std::size_t n = (b[4] << 8) | b[5];
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* rec = &b[12 + 16 * i];
        if (std::equal(tag, tag + 4, reinterpret_cast<const char*>(rec)))
            return (std::size_t(rec[8]) << 24) | (std::size_t(rec[9]) << 16) | (std::size_t(rec[10]) << 8) | rec[11];
    }
    // Zero can stand for "not found" because the file header occupies that offset.
    return 0;
}

TEST(Font, DamagedTablesAreRefusedBeforeTheRasteriserReadsThem) {
    std::vector<std::uint8_t> real = ReadAll(kDejaVu);
    struct Case {
        const char* table;
        std::size_t at;
        std::uint8_t value;
        const char* reason;
    } cases[] = {
        {"maxp", 4, 0, "font has no glyphs"},            // glyph count high byte and low byte
        {"head", 51, 7, "unknown glyph index format"},
        {"hhea", 34, 0xFF, "horizontal metrics cut short"},
        {"loca", 41, 0xFF, "lies outside the glyph table"},
    };
    // Each case overwrites one byte at an offset inside the named table. For example, 0xFF in the
    // high byte of the metrics count in hhea asks for at least 65280 entries, more than the file
    // holds.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> b = real;
        std::size_t t = TableOffset(b, c.table);
        ASSERT_NE(t, 0u) << c.table;
        b[t + c.at] = c.value;
        // The glyph count takes two bytes, and the low one must be cleared too or the count would
        // stay above zero.
        if (std::string(c.table) == "maxp") b[t + 5] = 0;
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Font::LoadFromMemory(b, "damaged.ttf", &error)) << c.table;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    // Random damage: every variant is either refused with a reason or loads and draws without fault.
    std::mt19937 rng(7);
    LogCapture log;
    int refused = 0;
    for (int variant = 0; variant < 60; ++variant) {
        std::vector<std::uint8_t> b = real;
        // The fixed seed damages the same bytes on each run. The value is drawn before the
        // position, as C++17 evaluates the right side of an assignment first.
        for (int k = 0; k < 4; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        std::string error;
        auto font = Font::LoadFromMemory(std::move(b), "random.ttf", &error);
        if (!font) {
            ++refused;
            EXPECT_NE(error.find("'random.ttf'"), std::string::npos);
            continue;
        }
        // The loop also visits the literal's terminating zero, so code point 0 is drawn too.
        for (char32_t c : U"AgW?é\u5361") {
            font->Render(c, 24);
            font->Kerning('A', c, 24);
        }
    }
    // One log line per refusal, and none naming the file for variants that load.
    EXPECT_EQ(log.Count("random.ttf"), refused);
}

}  // namespace
}  // namespace engine
