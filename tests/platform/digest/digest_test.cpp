// Digests against values computed independently (Python's hashlib), over bytes and over files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/temp_dir.h"
#include "platform/digest/digest.h"

using platform::digest::Algorithm;

namespace {

// The input is a std::string because some inputs contain zero bytes, which would end a C string
// early.
struct Vector {
    std::string input;
    const char* sha1;
    const char* md5;
};

// Gives the 256 byte values in order, repeated: 3 repeats make 768 bytes and 800 make 204800. The
// first byte is zero, so code that stopped at a zero would digest nothing.
std::string Pattern(int repeats) {
    std::string s;
    for (int r = 0; r < repeats; ++r)
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

const std::vector<Vector>& Vectors() {
    static const std::vector<Vector> v = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12",
         "9e107d9d372bb6826bd81d3542a419d6"},
        {Pattern(3), "ac2a264c8ec1f4232a40854e8239bc3a697ab1d2", "e6899eaaf06fd702f3ed3f988eb19362"},
        // Larger than one read chunk of the file digest.
        {Pattern(800), "5e6a9d1698f64c38158a8486ab2ca11c648cb46a", "f42243d8b72b59b7061771f79dab9145"},
    };
    return v;
}

TEST(Digest, BytesAndFilesMatchKnownDigests) {
    engine::testing::TempDir dir;
    int n = 0;
    for (const auto& v : Vectors()) {
        SCOPED_TRACE(v.input.size());
        // A missing result becomes "?", which matches no digest, so a failure shows up as a
        // mismatch instead of reading an empty optional.
        EXPECT_EQ(platform::digest::Sha1Hex(v.input).value_or("?"), v.sha1);
        EXPECT_EQ(platform::digest::Md5Hex(v.input).value_or("?"), v.md5);
        // The counter gives each input a file of its own, f0 to f4.
        const auto file = dir.path() / ("f" + std::to_string(n++));
        engine::testing::WriteFile(file, v.input);
        EXPECT_EQ(platform::digest::HexOfFile(Algorithm::Sha1, file).value_or("?"), v.sha1);
        EXPECT_EQ(platform::digest::HexOfFile(Algorithm::Md5, file).value_or("?"), v.md5);
    }
}

TEST(Digest, MissingFileGivesNothingWithTheReason) {
    engine::testing::TempDir dir;
    std::string error;
    // The file is never created, and the error text must name it so that a log reader can tell
    // which one was missing.
    EXPECT_FALSE(platform::digest::HexOfFile(Algorithm::Md5, dir.path() / "absent.bin", &error));
    EXPECT_NE(error.find("absent.bin"), std::string::npos);
}

}  // namespace
