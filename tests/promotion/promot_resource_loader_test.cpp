// Resource loaders: digest checks, cache saves by the disk-safe name, stale cached files, pictures decoded
// once and capped, list operations; and downloads from the fake server with wrong digests, hostile names and
// broken transfers, which write nothing outside the cache folder and no partial file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/data/temp_dir.h"
#include "engine/gfx/image_io.h"
#include "engine/testing/world.h"
#include "engine/ui/sprite.h"
#include "fake_promotion_server.h"
#include "platform/device/device.h"
#include "platform/digest/digest.h"
#include "platform/http/http.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_resource_loader.h"
#include "promotion_test_support.h"

using namespace Quillet;
using State = PromotResourceInfoLoaderState;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// An empty md5 means the bytes are accepted without a digest check, so tests that want the check
// have to pass one.
PromotResponseResourceInfo Info(std::string id, std::string name, PromotResourceType type, std::string md5 = "",
                                std::string url = "") {
    PromotResponseResourceInfo r;
    r.resource_id = std::move(id);
    r.name = std::move(name);
    r.resource_type = type;
    r.md5 = std::move(md5);
    r.url = std::move(url);
    return r;
}

// Four by three pixels with four channels each, all set to 200: a small picture that really
// decodes.
std::vector<std::uint8_t> TinyPng() {
    std::vector<std::uint8_t> rgba(4 * 3 * 4, 200);
    return engine::gfx::EncodePng(4, 3, rgba);
}

// Every file below the test world's folders, relative to its root (the device's folder root is its parent).
std::vector<std::string> AllFiles() {
    std::vector<std::string> out;
    // The walk starts one level above the cache folder, so a file written next to that folder
    // would be listed too.
    const fs::path root = platform::device::CacheDir().parent_path();
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    // Directory order is unspecified; sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PromotResourceLoaderTest, DigestsDecideSuccessAndTheCachedName) {
    engine::testing::World world;
    const std::string bytes = "video bytes";
    const std::string md5 = *platform::digest::Md5Hex(bytes);

    // With no digest in the record, non-empty bytes are enough for success, and the file goes to
    // the cache as type 4, id v1 and the extension of the name.
    PromotResourceInfoLoader unchecked(Info("v1", "clip.mp4", PromotResourceType::ShortVideo));
    unchecked.SetData(Bytes(bytes));
    EXPECT_EQ(unchecked.state, State::Success);
    EXPECT_EQ(unchecked.GetFilePath(), PromotCache::CachesDir() + "4_v1.mp4");

    PromotResourceInfoLoader checked(Info("v2", "clip.mp4", PromotResourceType::ShortVideo, md5));
    checked.SetData(Bytes(bytes));
    EXPECT_EQ(checked.state, State::Success);
    EXPECT_TRUE(fs::exists(PromotCache::CachesDir() + "4_v2.mp4"));

    std::string upper = md5;
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    PromotResourceInfoLoader capitals(Info("v3", "clip.mp4", PromotResourceType::ShortVideo, upper));
    capitals.SetData(Bytes(bytes));
    // The digest is compared exactly with the lower-case hex text computed here, so the same
    // digest in capitals counts as a mismatch. The bytes are dropped and no file is written.
    EXPECT_EQ(capitals.state, State::Failed);
    EXPECT_TRUE(capitals.data().empty());
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "FileMD5:" + upper + ", current md5 " + md5));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "Error Data File MD5(v3,ShortVideo,)"));
    EXPECT_FALSE(fs::exists(PromotCache::CachesDir() + "4_v3.mp4"));

    PromotResourceInfoLoader empty(Info("v4", "clip.mp4", PromotResourceType::ShortVideo));
    // An empty body and a missing one both end as Failed, even without a digest to compare.
    empty.SetData(std::vector<std::uint8_t>{});
    EXPECT_EQ(empty.state, State::Failed);
    empty.SetData(std::nullopt);
    EXPECT_EQ(empty.state, State::Failed);
}

TEST(PromotResourceLoaderTest, CachedFilesAreKeptUnlessStale) {
    engine::testing::World world;
    const std::string path = PromotCache::CachesDir() + "0_ic.png";
    PromotResourceInfoLoader first(Info("ic", "icon.png", PromotResourceType::Icon));
    first.SetData(Bytes("old"));
    PromotResourceInfoLoader second(Info("ic", "icon.png", PromotResourceType::Icon));
    // Both loaders share the cache name 0_ic.png. Without a digest nothing shows which bytes are
    // right, so the existing file wins while the loader still reports success and that path.
    second.SetData(Bytes("new"));  // no digest: the cached file stays
    EXPECT_EQ(second.state, State::Success);
    EXPECT_EQ(second.GetFilePath(), path);
    EXPECT_EQ(engine::testing::ReadFile(path), "old");

    // The server changed the picture under the same id: the stale file fails from the cache and is removed,
    // and the next download replaces it.
    const std::string md5 = *platform::digest::Md5Hex(std::string("new"));
    PromotResourceInfoLoader changed(Info("ic", "icon.png", PromotResourceType::Icon, md5));
    // Bytes from the cache go through the same digest check, but a mismatch here also deletes the
    // file. Otherwise the stale file would be found and fail again each time.
    changed.SetDataFromCache(Bytes(engine::testing::ReadFile(path)));
    EXPECT_EQ(changed.state, State::Failed);
    EXPECT_FALSE(fs::exists(path));
    // A failed loader can be filled again; it needs no reset before the next download.
    changed.SetData(Bytes("new"));
    EXPECT_EQ(changed.state, State::Success);
    EXPECT_EQ(engine::testing::ReadFile(path), "new");
    // A stale file still in place is replaced by a verified download too.
    engine::testing::WriteFile(path, "truncated");
    PromotResourceInfoLoader again(Info("ic", "icon.png", PromotResourceType::Icon, md5));
    // The file on disk does not match the digest and the downloaded bytes do, so the download
    // overwrites it. This is the difference from the case without a digest above.
    again.SetData(Bytes("new"));
    EXPECT_EQ(engine::testing::ReadFile(path), "new");
}

// The signature and header chunk of a PNG of that size (its pixel data left out).
std::vector<std::uint8_t> PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes are followed by the chunk length 13 in big-endian order: four
    // bytes of width, four of height and the five format bytes added below.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    // The chunk is built separately because its checksum covers the chunk type and the data, but
    // not the length before them.
    std::vector<std::uint8_t> chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> s));
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : chunk) {
        crc ^= b;
        // One step of the bitwise CRC-32 that PNG uses. Subtracting the low bit from zero gives a
        // mask of all ones or all zeros, so the polynomial is applied just when that bit is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The final inversion belongs to the checksum. With a correct value, the header is turned down
    // for its size and not as damaged.
    crc ^= 0xFFFFFFFFu;
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
    return out;
}

TEST(PromotResourceLoaderTest, PicturesDecodeOnceAndBadOnesFail) {
    engine::testing::World world;
    PromotResourceInfoLoader good(Info("p1", "pic.png", PromotResourceType::RectangleHouseAd));
    good.SetData(TinyPng());
    auto sprite = good.GetSprite();
    ASSERT_TRUE(sprite);
    // The second call returns the same sprite, and the count of 1 shows that the bytes were not
    // decoded again.
    EXPECT_EQ(good.GetSprite(), sprite);
    EXPECT_EQ(good.decodeCount(), 1);
    EXPECT_EQ(sprite->rect().width, 4);
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0.5f, 0.5f));

    PromotResourceInfoLoader garbage(Info("p2", "pic.png", PromotResourceType::Icon, "", "https://cdn.test/p2.png"));
    garbage.SetData(Bytes("not a picture"));
    // Without a digest the bytes are taken as they are; that they are no picture shows at the
    // first GetSprite, which turns the state to Failed. The state can therefore still change after
    // SetData has succeeded.
    EXPECT_EQ(garbage.GetSprite(), nullptr);
    EXPECT_EQ(garbage.state, State::Failed);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "https://cdn.test/p2.pngexcept :"));

    PromotResourceInfoLoader huge(Info("p3", "pic.png", PromotResourceType::Icon));
    // One byte over the limit for picture files. The decode count stays at 0, so the size is
    // checked before the decoder is called.
    huge.SetData(std::vector<std::uint8_t>(platform::http::kMaxImageBytes + 1, 0x89));
    EXPECT_EQ(huge.GetSprite(), nullptr);
    EXPECT_EQ(huge.state, State::Failed);
    EXPECT_EQ(huge.decodeCount(), 0);

    // A small file of a picture larger than any view shows (8192 x 8192) is refused from its header.
    const auto big = PngHeaderOnly(8192, 8192);
    // The file itself is tiny, so the byte limit does not catch it. The side length does: 8192 is
    // above the 4096 allowed, and that is known before memory for the pixels is needed.
    PromotResourceInfoLoader pixels(Info("p5", "pic.png", PromotResourceType::Icon, "", "https://cdn.test/p5.png"));
    pixels.SetData(big);
    EXPECT_EQ(pixels.GetSprite(), nullptr);
    EXPECT_EQ(pixels.state, State::Failed);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "exceeds 4096"));

    PromotResourceInfoLoader waiting(Info("p4", "pic.png", PromotResourceType::Icon));
    EXPECT_EQ(waiting.GetSprite(), nullptr);  // not Success yet
    // A delayed request counts as one in progress, so code that asks InRequesting treats both
    // states alike.
    waiting.state = State::DelayInRequesting;
    EXPECT_TRUE(waiting.InRequesting());
    EXPECT_EQ(waiting.ToString(), "(p4,DelayInRequesting)");
    EXPECT_EQ(PromotResourceInfoLoader().ToString(), "(Null Resource Info,None)");
    // New information drops the state and the bytes even though the id is the same, since they
    // belonged to the earlier name and digest.
    good.ResetInfo(Info("p1", "pic2.png", PromotResourceType::RectangleHouseAd, "ab"));
    EXPECT_EQ(good.state, State::None);
    EXPECT_TRUE(good.data().empty());
}

TEST(PromotResourceLoaderTest, RefusedNamesStayInMemory) {
    engine::testing::World world;
    PromotResourceInfoLoader hostile(Info("a/../../../t", "x.png", PromotResourceType::Icon));
    // The refused name affects just the disk: the loader succeeds, decodes from memory and reports
    // an empty path, which callers have to expect after a success.
    hostile.SetData(TinyPng());
    EXPECT_EQ(hostile.state, State::Success);
    EXPECT_EQ(hostile.GetFilePath(), "");
    EXPECT_TRUE(hostile.GetSprite());
    EXPECT_TRUE(AllFiles().empty());
}

TEST(PromotResourceLoaderTest, ListOperationsMatchByResourceId) {
    PromotResourceInfoLoader::List list;
    auto a = std::make_shared<PromotResourceInfoLoader>(Info("a", "a.png", PromotResourceType::Icon));
    // Same id as a but another name, to show that the list goes by the id alone.
    auto a2 = std::make_shared<PromotResourceInfoLoader>(Info("a", "other.png", PromotResourceType::Icon));
    auto b = std::make_shared<PromotResourceInfoLoader>(Info("b", "b.png", PromotResourceType::Icon));
    PromotResourceInfoLoader::AddWithCheck(list, a);
    PromotResourceInfoLoader::AddWithCheck(list, a2);
    PromotResourceInfoLoader::AddWithCheck(list, b);
    ASSERT_EQ(list.size(), 2u);
    // a2 was not added because its id was taken, yet it is found at the place of a. Removing
    // through a2 below likewise removes a, and a second removal finds nothing.
    EXPECT_EQ(PromotResourceInfoLoader::IndexOf(list, *a2), 0);
    EXPECT_EQ(PromotResourceInfoLoader::IndexOf(list, Info("b", "", PromotResourceType::Icon)), 1);
    EXPECT_TRUE(PromotResourceInfoLoader::RemoveWithCheck(list, *a2));
    EXPECT_FALSE(PromotResourceInfoLoader::Contains(list, *a));
    EXPECT_FALSE(PromotResourceInfoLoader::RemoveWithCheck(list, *a));

    std::vector<PromotResourceInfoLoaderArray> arrays;
    // A type without an entry gets one, so this look-up changes arrays. The reference points into
    // an element of that vector, and adding another type may move the elements; fetch it again
    // instead of keeping it.
    auto& videos = PromotResourceInfoLoaderArray::GetLoaders(arrays, PromotResourceType::ShortVideo);
    EXPECT_TRUE(videos.empty());
    ASSERT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0].resourceType, PromotResourceType::ShortVideo);
    PromotResourceInfoLoaderArray::GetLoaders(arrays, PromotResourceType::ShortVideo).push_back(b);
    EXPECT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0].loaders.size(), 1u);
}

// Downloads the record's url as the download queue does and hands the outcome to the loader.
void Download(engine::testing::World& world, PromotResourceInfoLoader& loader, size_t cap) {
    loader.state = State::InRequesting;
    platform::http::Pending p = platform::http::Send(platform::http::Request::Get(loader.resourceInfo->url, cap));
    // The request finishes while the world is stepped. A failed ASSERT leaves this helper but not
    // the calling test, which then sees the state still InRequesting and fails at its own check.
    ASSERT_TRUE(promotion_test::StepUntil(world, [&] { return p.done(); }));
    // A transfer that failed is passed on as a missing body, which the loader turns into Failed. A
    // body that arrived still has to pass the loader's digest check.
    if (p.result().ok) loader.SetData(std::vector<std::uint8_t>(p.result().body.begin(), p.result().body.end()));
    else loader.SetData(std::nullopt);
}

TEST(PromotResourceLoaderTest, DownloadsFromTheFakeServerWithFaults) {
    engine::testing::World world;
    promotion_test::FakePromotionServer server;
    ASSERT_TRUE(server.running());
    const auto png = TinyPng();
    server.AddFile("good.png", std::string(png.begin(), png.end()));
    // Served in full by the fake server, so the limit given with the request is what stops it.
    server.AddFile("huge.mp4", std::string(platform::http::kMaxImageBytes + 100, 'v'));
    const std::string goodMd5 = *platform::digest::Md5Hex(png);

    PromotResourceInfoLoader good(Info("g1", "good.png", PromotResourceType::Icon, goodMd5, server.FileUrl("good.png")));
    Download(world, good, platform::http::kMaxImageBytes);
    EXPECT_EQ(good.state, State::Success);
    EXPECT_TRUE(good.GetSprite());

    // A well-formed digest of the right length for a file that arrives intact, so the mismatch
    // alone causes the failure.
    PromotResourceInfoLoader wrongMd5(
        Info("g2", "good.png", PromotResourceType::Icon, std::string(32, 'a'), server.FileUrl("good.png")));
    Download(world, wrongMd5, platform::http::kMaxImageBytes);
    EXPECT_EQ(wrongMd5.state, State::Failed);

    // The ids hold separators, a double dot or a line break. The downloads succeed, but no cache
    // name is accepted and the path stays empty.
    for (const char* id : {"../../escape", "a/b", "..", "x\ny"}) {
        PromotResourceInfoLoader hostile(Info(id, "good.png", PromotResourceType::Icon, "", server.FileUrl("good.png")));
        Download(world, hostile, platform::http::kMaxImageBytes);
        EXPECT_EQ(hostile.state, State::Success) << id;
        EXPECT_EQ(hostile.GetFilePath(), "") << id;
    }

    // The body is 100 bytes over the limit, so the transfer itself fails and the loader is given
    // no part of it.
    PromotResourceInfoLoader tooBig(Info("h1", "huge.png", PromotResourceType::Icon, "", server.FileUrl("huge.mp4")));
    Download(world, tooBig, platform::http::kMaxImageBytes);
    EXPECT_EQ(tooBig.state, State::Failed);
    PromotResourceInfoLoader missing(Info("m1", "m.png", PromotResourceType::Icon, "", server.FileUrl("absent.png")));
    Download(world, missing, platform::http::kMaxImageBytes);
    EXPECT_EQ(missing.state, State::Failed);

    // Only the one verified picture reached the disk, inside the cache folder, with no partial file.
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"cache/cachePromot/0_g1.png"});
}

TEST(PromotResourceLoaderTest, HostileNamesFromAServerAnswerNeverReachTheDisk) {
    engine::testing::World world;
    promotion_test::FakePromotionServer server;
    ASSERT_TRUE(server.running());
    // Points the connector at the fake server with the key and secret that server expects; it has
    // to stay alive until the request has finished.
    promotion_test::ConnectorScope scope(server.Origin(), promotion_test::FakePromotionServer::kKey,
                                         promotion_test::FakePromotionServer::kSecret);
    const auto png = TinyPng();
    server.AddFile("pic.png", std::string(png.begin(), png.end()));
    std::string answer = promotion_test::Fixture("resources_hostile.json");
    // The fixture holds a marker of 8 characters in place of each address, because the server's
    // address is known only once it runs. The search starts over after each replacement and ends
    // when no marker is left.
    for (size_t at; (at = answer.find("FILE_URL")) != std::string::npos;)
        answer.replace(at, 8, server.FileUrl("pic.png"));
    server.SetAnswer(ServerConnector::getGameResourceListAPI, answer);

    std::vector<PromotResponseResourceInfo> resources;
    bool failed = false;
    auto* host = promotion_test::MakeHost();
    host->StartRoutine(ServerConnector::RequestGamePromotResources(
        [&](const PromotResponseBodyPromotResources& r) { resources = r.results.at(0).resources; },
        [&](const std::string&) { failed = true; }, {{"g-666", {"0"}}}));
    // Either callback ends the wait, so a failed request is reported at once by the size check
    // below rather than by running into the step limit.
    ASSERT_TRUE(promotion_test::StepUntil(world, [&] { return failed || !resources.empty(); }));
    ASSERT_EQ(resources.size(), 7u);
    for (const auto& info : resources) {
        PromotResourceInfoLoader loader(info);
        Download(world, loader, platform::http::kMaxImageBytes);
        EXPECT_EQ(loader.state, State::Success) << info.resource_id;
        EXPECT_TRUE(loader.GetSprite()) << info.resource_id;
    }
    // All seven pictures were usable in memory, and one id, ok1, gave an accepted name. Listing
    // all files also shows that the others were not stored under an altered name.
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"cache/cachePromot/0_ok1.png"});
}

}  // namespace
