// The promotion video player: the copy into the game's own cache, the "file:///" prefix, one playback per path,
// the black texture until frames come, the state switches, mute, and the aspect-fit table.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"
#include "engine/video/clip_writer.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_video_player.h"

using namespace Quillet;
namespace fs = std::filesystem;

namespace {

const fs::path kClips = fs::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/video";

// Checks the condition before the deadline, so one that already holds returns true without
// stepping a frame. The limit is real time, so a condition that is not met ends in false instead
// of hanging the test.
bool StepUntil(engine::testing::World& world, const std::function<bool()>& pred, double wallSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Puts the player, its states and the loading image on one object, with the picture and the two
// switched objects as children. The source folder lies beside the temporary cache, not inside it,
// so a clip taken from there has to be copied before it plays.
class PromotVideo : public ::testing::Test {
protected:
    void SetUp() override {
        cache = world.dataDir() / "tmpcache";
        fs::create_directories(cache);
        // A class-wide hook that captures this fixture. It is set before the player exists, and
        // TearDown must clear it, or a later call would reach a destroyed fixture.
        PromotCache::temporaryCachePath = [this] { return cache; };
        shared = world.dataDir() / "shared";
        fs::create_directories(shared);
        auto* go = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("promo video");
        image = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("picture", go->transform())
                    ->AddComponent<engine::ui::RawImage>();
        states = go->AddComponent<PromotVideoPlayerStates>();
        available = engine::GameObject::Create("available", go->transform());
        unavailable = engine::GameObject::Create("unavailable", go->transform());
        loading = go->AddComponent<engine::ui::Image>();  // a behaviour the states switch
        states->availableItems = {available};
        states->unAvailableItems = {unavailable};
        // Objects are switched through activeSelf and behaviours through enabled, so the
        // unavailable side gets one of both kinds.
        states->unAvailableBehaviours = {engine::Ref<engine::Component>(loading)};
        player = go->AddComponent<PromotVideoPlayer>();
        player->videoRawImage = image;
        player->playerState = {states};
        // One frame runs with everything wired before a test body looks at the player.
        world.Step();
    }
    void TearDown() override { PromotCache::temporaryCachePath = nullptr; }
    // Copies a fixture clip to the folder outside the cache, so tests may alter the copy and leave
    // the fixture as it is.
    fs::path Shared(const char* clip) {
        const fs::path p = shared / clip;
        fs::copy_file(kClips / clip, p, fs::copy_options::overwrite_existing);
        return p;
    }

    engine::testing::World world;
    fs::path cache, shared;
    engine::ui::RawImage* image = nullptr;
    engine::ui::Image* loading = nullptr;
    PromotVideoPlayerStates* states = nullptr;
    engine::GameObject* available = nullptr;
    engine::GameObject* unavailable = nullptr;
    PromotVideoPlayer* player = nullptr;
};

TEST_F(PromotVideo, CreationConfiguresThePlayerAndItsSound) {
    engine::VideoPlayer* p = player->videoCtrl.Get();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isLooping);
    EXPECT_TRUE(p->playOnAwake);  // switched on when the component is enabled
    EXPECT_EQ(p->audioOutputMode, engine::VideoAudioOutputMode::AudioSource);
    EXPECT_EQ(p->renderMode, engine::VideoRenderMode::APIOnly);
    EXPECT_EQ(p->controlledAudioTrackCount, 1);
    ASSERT_NE(p->GetTargetAudioSource(0), nullptr);
    EXPECT_FALSE(p->GetTargetAudioSource(0)->playOnAwake);
    // The player's mute acts on the audio source of track 0, and GetMute reads it back while the
    // output mode is AudioSource.
    player->mute(true);
    EXPECT_TRUE(p->GetTargetAudioSource(0)->mute);
    EXPECT_TRUE(PromotVideoPlayer::GetMute(p));
    // Sound sent straight to the device cannot be muted here: an error, the state unchanged.
    p->audioOutputMode = engine::VideoAudioOutputMode::Direct;
    player->mute(false);
    EXPECT_TRUE(p->GetTargetAudioSource(0)->mute);
    EXPECT_TRUE(world.log().Contains("promo video -> Error videoCtrl.audioOutputMode of Direct"));
    // The source is still muted here, yet GetMute answers false: in Direct mode it does not report
    // the source's flag.
    EXPECT_FALSE(PromotVideoPlayer::GetMute(p));
    // A null player is logged rather than dereferenced, and the message has no object name in
    // front of its arrow.
    PromotVideoPlayer::SetMute(nullptr, true);
    EXPECT_TRUE(world.log().Contains(" -> Null videoCtrl gameobject "));
}

TEST_F(PromotVideo, EmptyPathShowsBlackAndTheUnavailableSide) {
    player->SetVideoFilePath("");
    world.Step();
    // Compares texture identity, not pixels, so BlackTexture() must hand out the same object on
    // each call. Other tests use this to tell whether a video frame has arrived.
    EXPECT_EQ(image->texture, PromotVideoPlayer::BlackTexture());
    // Alpha is 255: the placeholder is opaque black, not transparent.
    EXPECT_EQ(image->texture->GetPixel32(0, 0), (engine::gfx::Color32{0, 0, 0, 255}));
    EXPECT_FALSE(available->activeSelf());
    EXPECT_TRUE(unavailable->activeSelf());
    EXPECT_TRUE(loading->enabled());
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(PromotVideo, ASharedFileIsCopiedIntoTheCacheAndPlaysThereWithItsColours) {
    const fs::path origin = Shared("quad_h264.mp4");
    player->SetVideoFilePath(origin.string());
    const fs::path copy = cache / "cachePromot" / "quad_h264.mp4";
    // No frame has been stepped since SetVideoFilePath, so the copy is made inside that call, and
    // so are the state switches checked below.
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(player->videoFilePath, copy.string());  // inside the temporary cache: no "file:///"
    EXPECT_TRUE(available->activeSelf());
    EXPECT_FALSE(unavailable->activeSelf());
    EXPECT_FALSE(loading->enabled());
    EXPECT_EQ(image->texture, PromotVideoPlayer::BlackTexture());  // until the first frame
    // The picture stops being the black texture once a decoded frame replaces it, which takes a
    // varying number of steps.
    ASSERT_TRUE(StepUntil(world, [&] { return image->texture != PromotVideoPlayer::BlackTexture(); }));
    const auto& tex = *image->texture;
    EXPECT_EQ(tex.width(), 160);
    // The clip is 160 wide, so x = 40 is the middle of the left half, well away from the edge
    // where neighbouring colours blend.
    const auto got = tex.GetPixel32(40, 67);  // the top-left quadrant (rows are bottom-up)
    const auto want = engine::video::ClipColour(0, 0, 15);
    // H.264 is lossy and stores colour as luma and chroma, so a channel may be off by up to 16 and
    // still pass.
    EXPECT_NEAR(got.r, want.r, 16);
    EXPECT_NEAR(got.g, want.g, 16);
    EXPECT_NEAR(got.b, want.b, 16);
}

TEST_F(PromotVideo, TheSamePathWhilePlayingDoesNotRestart) {
    fs::create_directories(cache / "cachePromot");
    const fs::path inCache = cache / "cachePromot" / "4_clip.webm";
    // The clip is put in the cache by hand, so the path already lies inside it and must come back
    // unchanged, without copy or prefix.
    fs::copy_file(kClips / "quad_vp8.webm", inCache);
    player->SetVideoFilePath(inCache.string());
    EXPECT_EQ(player->videoFilePath, inCache.string());
    // Frame 10 leaves room to notice a restart: playback begun again would report a frame near 0,
    // below the value kept in before.
    ASSERT_TRUE(StepUntil(world, [&] { return player->videoCtrl->frame() >= 10; }));
    const long before = player->videoCtrl->frame();
    player->SetVideoFilePath(inCache.string());
    world.Step();
    EXPECT_GE(player->videoCtrl->frame(), before);
    // A new path starts a new playback.
    const fs::path other = cache / "cachePromot" / "4_other.webm";
    fs::copy_file(kClips / "quad_vp9.webm", other);
    player->SetVideoFilePath(other.string());
    // Both checks run before the next step: a new path resets the picture and the frame counter
    // within the call, so no image of the old clip lingers.
    EXPECT_EQ(image->texture, PromotVideoPlayer::BlackTexture());
    EXPECT_EQ(player->videoCtrl->frame(), 0);
    ASSERT_TRUE(StepUntil(world, [&] { return player->videoCtrl->frame() >= 1; }));
    // An empty path stops it.
    player->SetVideoFilePath("");
    // Playback ends within the call, while the black texture is checked one frame later.
    EXPECT_FALSE(player->isPlaying());
    world.Step();
    EXPECT_EQ(image->texture, PromotVideoPlayer::BlackTexture());
}

TEST_F(PromotVideo, AStaleCopyIsReplacedAndAFreshOneKept) {
    const fs::path origin = Shared("quad_vp8.webm");
    const fs::path copy = cache / "cachePromot" / "quad_vp8.webm";
    EXPECT_EQ(PromotVideoPlayer::CheckCopyVideoFile(origin.string()), copy.string());
    EXPECT_EQ(fs::file_size(copy), fs::file_size(origin));
    // The copy takes over the source's modification time. That makes the later comparison
    // possible, since a plain copy would carry the time of copying.
    EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(origin));
    // The file changed under the same name: copied again.
    fs::copy_file(kClips / "quad_vp9.webm", origin, fs::copy_options::overwrite_existing);
    PromotVideoPlayer::CheckCopyVideoFile(origin.string());
    EXPECT_EQ(fs::file_size(copy), fs::file_size(kClips / "quad_vp9.webm"));
    // Same size and time: the copy is kept.
    std::ofstream(copy, std::ios::binary | std::ios::in | std::ios::out).write("X", 1);
    // The write above changed the copy's time. Setting it back makes size and time match the
    // source again, although the content differs.
    fs::last_write_time(copy, fs::last_write_time(origin));
    PromotVideoPlayer::CheckCopyVideoFile(origin.string());
    std::ifstream in(copy, std::ios::binary);
    // The X survives only if the file was not copied again, so contents are not compared, just
    // size and time.
    EXPECT_EQ(in.get(), 'X');
    // Paths that name no file stay as they are; an empty one stays empty.
    EXPECT_EQ(PromotVideoPlayer::CheckCopyVideoFile((shared / "missing.mp4").string()),
              (shared / "missing.mp4").string());
    EXPECT_EQ(PromotVideoPlayer::CheckCopyVideoFile(""), "");
    // This path is computed from the file name alone: /a/b/c.mp4 does not have to exist, and its
    // folders are dropped. Two sources with the same name therefore share one cache path.
    EXPECT_EQ(PromotVideoPlayer::GetInnerCacheFilePath("/a/b/c.mp4"), (cache / "cachePromot" / "c.mp4").string());
    EXPECT_EQ(PromotVideoPlayer::GetInnerCacheFilePath(""), "");
}

TEST_F(PromotVideo, AFailedCopyIsLoggedAndTheCachePathStillUsed) {
    const fs::path origin = Shared("quad_vp8.webm");
    // The folder takes the name of the target file, and its child keeps it non-empty, so a plain
    // remove could not clear it away either.
    fs::create_directories(cache / "cachePromot" / "quad_vp8.webm" / "blocker");  // a folder in the way
    const std::string got = PromotVideoPlayer::CheckCopyVideoFile(origin.string());
    // The caller gets the cache path even though no file could be written there; the log is the
    // only sign of the failure.
    EXPECT_EQ(got, (cache / "cachePromot" / "quad_vp8.webm").string());
    EXPECT_TRUE(world.log().Contains("PromotCache --> Copy File from " + origin.string() +
                                     " To InnerCache :" + got + " Error. -> "));
}

TEST_F(PromotVideo, AMissingFileGetsTheFilePrefixAndNeverPlays) {
    const std::string missing = (shared / "gone.mp4").string();
    player->SetVideoFilePath(missing);
    EXPECT_EQ(player->videoFilePath, "file:///" + missing);
    // SetVideoFilePath itself does not report the failure. It shows up later in lastError, so the
    // test steps until the text is there.
    ASSERT_TRUE(StepUntil(world, [&] { return !player->videoCtrl->lastError().empty(); }));
    world.Step();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(image->texture, PromotVideoPlayer::BlackTexture());
    EXPECT_TRUE(available->activeSelf());  // it has a path, whether or not it plays
}

TEST_F(PromotVideo, TheVideoEntrysEventHandsItsFileToABoundPlayer) {
    fs::create_directories(cache / "cachePromot");
    const fs::path file = cache / "cachePromot" / "4_v.mp4";
    fs::copy_file(kClips / "quad_h264.mp4", file);
    engine::ui::UiEvent<std::string> changed;
    // The method is bound by name, as text, so renaming SetVideoFilePath breaks this binding at
    // run time and not at compile time.
    changed.binding.AddCall(player, "SetVideoFilePath");
    // With dynamic set, the method receives the value given to Invoke instead of an argument
    // stored in the call.
    changed.binding.calls.back().dynamic = true;  // "dynamic": true in a template
    changed.Invoke(nullptr, file.string());
    EXPECT_EQ(player->videoFilePath, file.string());
    changed.Invoke(nullptr, "");
    // An empty value is passed on too, and stays empty instead of turning into a bare prefix.
    EXPECT_EQ(player->videoFilePath, "");
    // A call with its own argument keeps it.
    engine::ui::UiEvent<std::string> fixed;
    fixed.binding.AddCall(player, "SetVideoFilePath", engine::Value(file.string()), true);
    // The path was emptied above, so finding the file in it afterwards proves that the call ran
    // and used its stored argument.
    fixed.Invoke(nullptr, "ignored");
    EXPECT_EQ(player->videoFilePath, file.string());
}

// The area is 100 x 100 and the picture 200 x 100, a ratio of 2. Fitting the width gives 100 x 50
// and fitting the height 200 x 100; inside takes the smaller, outside the larger, and between
// their mean, (100 + 200) / 2 = 150 by 75. NoScaling takes the area's own size.
TEST(PromotVideoAspect, FitTable) {
    struct Case {
        AspectAdjustType type;
        engine::Vector2 size;
    };
    const Case cases[] = {
        {AspectAdjustType::NoScaling, {100, 100}},      {AspectAdjustType::FitVertically, {200, 100}},
        {AspectAdjustType::FitHorizontally, {100, 50}}, {AspectAdjustType::FitInside, {100, 50}},
        {AspectAdjustType::FitOutside, {200, 100}},     {AspectAdjustType::FitBetweenInsideAndOutSide, {150, 75}},
    };
    engine::testing::World world;
    auto* area = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("area");
    auto* areaRect = area->GetComponent<engine::ui::RectTransform>();
    areaRect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, 100);
    areaRect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, 100);
    auto* pic = engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("pic", area->transform())
                    ->AddComponent<engine::ui::RawImage>();
    pic->texture = std::make_shared<engine::gfx::Texture2D>(200, 100);
    // The picture must already be a child at this point, because the component looks it up while
    // being added, before any frame runs.
    auto* fit = area->AddComponent<PromotVideoAspectAdjust>();
    EXPECT_EQ(fit->videoImage.Get(), pic);  // found on the first child
    for (const Case& c : cases) {
        fit->adjustType = c.type;
        world.Step();
        const engine::Rect r = pic->GetComponent<engine::ui::RectTransform>()->rect();
        EXPECT_FLOAT_EQ(r.width, c.size.x) << static_cast<int>(c.type);
        EXPECT_FLOAT_EQ(r.height, c.size.y) << static_cast<int>(c.type);
    }
    // Without a source the last known size stays; sizes round up to whole units.
    pic->texture = nullptr;
    fit->adjustType = AspectAdjustType::FitInside;
    areaRect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, 101);
    world.Step();
    // The ratio of 2 is remembered from the removed texture: the width fits at 101, and the height
    // is 101 / 2 = 50.5.
    EXPECT_FLOAT_EQ(fit->targetSize.x, 101);
    EXPECT_FLOAT_EQ(fit->targetSize.y, 51);  // 50.5 up
}

}  // namespace
