/*
 * Plays short fixture clips through a VideoPlayer inside a testing World and checks what a game
 * would see: the texture, frame numbers, end callbacks, logged errors and the sound handed to an
 * AudioSource. MakePlayer builds a player that waits for Play(), so callbacks and targets can be
 * set first. StepUntil then alternates world frames with short sleeps until the state under test
 * appears, because decoding runs on another thread in real time. The URL table at the end needs
 * neither world nor playback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"
#include "engine/video/clip_writer.h"
#include "engine/video/video_player.h"

namespace {

using engine::VideoPlayer;

const std::filesystem::path kClips = std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests/fixtures/video";

// Frames until pred() holds; the decoder works in real time on its own thread, so each frame also waits a
// little (the wall-clock limit only ends a hung test, it is no timing check).
bool StepUntil(engine::testing::World& world, const std::function<bool()>& pred, double wallSeconds = 20) {
    // The condition is tested before the deadline, so one that already holds returns true without
    // a step, and one met by the last step still counts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

VideoPlayer* MakePlayer(const std::string& url, bool loop) {
    auto* go = engine::GameObject::Create("video");
    auto* p = go->AddComponent<VideoPlayer>();
    p->playOnAwake = false;
    p->isLooping = loop;
    p->url = url;
    return p;
}

// For the 160x90 clips this reads x = 40, y = 67 from the bottom, which is row 22 from the top:
// the middle of quadrant 0.
engine::gfx::Color32 TopLeftCentre(const engine::gfx::Texture2D& t) {
    return t.GetPixel32(t.width() / 4, t.height() * 3 / 4);  // pixel rows are bottom-up
}

TEST(VideoPlayer, ShowsTheFirstFrameInItsTextureAndLoopsAtTheEnd) {
    engine::testing::World world;
    // An absolute clip path starts with its own slash, so this URL has four slashes after "file:".
    // LocalPathOfUrls expects that form to give the plain path.
    VideoPlayer* p = MakePlayer("file:///" + (kClips / "quad_vp8.webm").string(), true);
    int ends = 0;
    p->AddLoopPointReached([&](VideoPlayer&) { ++ends; });
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    EXPECT_FALSE(p->isPlaying());  // until its first frame
    ASSERT_TRUE(StepUntil(world, [&] { return p->frame() >= 1; }));
    EXPECT_TRUE(p->isPlaying());
    ASSERT_TRUE(p->texture());
    EXPECT_EQ(p->texture()->width(), 160);
    EXPECT_EQ(p->texture()->height(), 90);
    EXPECT_EQ(p->width(), 160);
    EXPECT_NEAR(p->frameCount(), 45, 1);  // stated by the file; counted once the first pass ended
    EXPECT_TRUE(p->isPrepared());
    const auto first = TopLeftCentre(*p->texture());
    // The arguments are quadrant 0, frame 0 and 15 frames per second. The player may already be a
    // little further on, so the tolerance of 16 covers lossy coding and early colour change
    // together.
    const auto want = engine::video::ClipColour(0, 0, 15);
    EXPECT_NEAR(first.r, want.r, 16);
    EXPECT_NEAR(first.g, want.g, 16);
    EXPECT_NEAR(first.b, want.b, 16);
    // Past the 3 s clip: the end was passed and playback goes on from the start.
    ASSERT_TRUE(StepUntil(world, [&] { return ends >= 1; }));
    EXPECT_TRUE(p->isPlaying());
    EXPECT_EQ(p->frameCount(), 45);
    // 50 is more than the clip's 45 frames, so this holds only if frame() keeps counting across
    // passes instead of restarting with each loop.
    ASSERT_TRUE(StepUntil(world, [&] { return p->frame() >= 50; }));
    EXPECT_TRUE(p->lastError().empty()) << p->lastError();
    // The player is still looping and its callback refers to the local counter, so it is destroyed
    // before that counter goes out of scope.
    engine::DestroyImmediate(p->gameObject());
}

TEST(VideoPlayer, WithoutLoopingStopsAtTheEnd) {
    engine::testing::World world;
    VideoPlayer* p = MakePlayer((kClips / "quad_h264.mp4").string(), false);
    int ends = 0;
    p->AddLoopPointReached([&](VideoPlayer&) { ++ends; });
    p->Play();
    ASSERT_TRUE(StepUntil(world, [&] { return ends == 1; }));
    EXPECT_FALSE(p->isPlaying());
    // A number above 45 would mean that a second pass had begun.
    EXPECT_LE(p->frame(), 45);
}

TEST(VideoPlayer, FrozenGameTimeDoesNotStopPlayback) {
    engine::testing::World world;
    const double oldScale = engine::Time::timeScale;
    engine::Time::timeScale = 0;
    VideoPlayer* p = MakePlayer((kClips / "quad_vp9.webm").string(), true);
    p->Play();
    // The result is kept rather than asserted here: timeScale is shared by the whole process, and
    // a failed ASSERT would return before the old value is put back.
    const bool advanced = StepUntil(world, [&] { return p->frame() >= 5; });
    engine::Time::timeScale = oldScale;
    EXPECT_TRUE(advanced);
}

TEST(VideoPlayer, AnUnreadableFileIsOneErrorLineAndNeverPlays) {
    engine::testing::World world;
    const auto bad = world.dataDir() / "broken.mp4";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // player opens the file.
    std::ofstream(bad, std::ios::binary) << "not a video at all, just text";
    struct Case {
        std::string url;
        std::string line;
    };
    // Three ways to fail: unreadable content, a missing file and a URL that is not local. The
    // first expects only the prefix with the path, so the decoder's own wording may change.
    const Case cases[] = {
        {bad.string(), "Video " + bad.string() + ": "},
        {(world.dataDir() / "missing.webm").string(), "cannot read the file"},
        {"https://example.invalid/a.mp4", "only local files are played"},
    };
    for (const Case& c : cases) {
        // Count looks at the whole log, so lines from the previous case must go first.
        world.log().Clear();
        VideoPlayer* p = MakePlayer(c.url, true);
        p->Play();
        StepUntil(world, [&] { return !p->lastError().empty(); });
        // Extra frames after the error give a repeated report time to show up; a player that
        // logged on each frame would fail the count of exactly 1.
        world.Steps(5);
        EXPECT_FALSE(p->isPlaying()) << c.url;
        EXPECT_FALSE(p->isPrepared()) << c.url;
        EXPECT_EQ(p->texture(), nullptr);
        EXPECT_EQ(world.log().Count(c.line), 1) << c.url;
        engine::DestroyImmediate(p->gameObject());
    }
}

TEST(VideoPlayer, SoundGoesToTheTargetAudioSourceOfTrackZero) {
    engine::testing::World world;
    VideoPlayer* p = MakePlayer((kClips / "tone_vp8.webm").string(), true);
    auto* audio = p->gameObject()->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    audio->mute = true;
    p->SetTargetAudioSource(0, audio);
    p->Play();
    ASSERT_TRUE(StepUntil(world, [&] { return p->frame() >= 1; }));
    EXPECT_EQ(p->audioTrackCount(), 1);
    // The test sets neither clip nor loop on the source, so the clip found here was put there by
    // the player.
    ASSERT_TRUE(audio->clip);
    EXPECT_EQ(audio->clip->channels(), 1);
    EXPECT_TRUE(audio->loop);
    EXPECT_TRUE(audio->mute);  // the switch stays the caller's
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
}

TEST(VideoPlayer, DestroyingAPlayingPlayerEndsItsWorker) {
    engine::testing::World world;
    for (int i = 0; i < 3; ++i) {
        VideoPlayer* p = MakePlayer((kClips / "quad_vp8.webm").string(), true);
        p->Play();
        // Two frames without waiting for a picture, so the destroy can arrive while the worker is
        // still opening or decoding.
        world.Steps(2);
        engine::Destroy(p->gameObject());
        world.Step();
    }
    SUCCEED();  // a worker left running would be reported by the sanitizer stage's thread and leak checks
}

TEST(VideoPlayer, LocalPathOfUrls) {
    // Three and four slashes give the same absolute path, and plain paths, relative ones included,
    // pass unchanged. An empty result stands for both a remote URL and a file URL without a path.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///tmp/a.mp4", "/tmp/a.mp4"},
        {"file:////tmp/a.mp4", "/tmp/a.mp4"},
        {"/tmp/a.mp4", "/tmp/a.mp4"},
        {"clips/a.webm", "clips/a.webm"},
        {"https://host/a.mp4", ""},
        {"file://", ""},
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(VideoPlayer::LocalPath(url), path) << url;
}

}  // namespace
