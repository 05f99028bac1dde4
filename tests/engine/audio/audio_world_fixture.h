#pragma once
// A test world over a small resource folder of its own: a sound bank with a few groups and two playlists, and
// constant-level WAV clips, so what plays and how loud can be read back from the recording backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sounds.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"

namespace audiotest {

// The bank the fixture writes: "Pick" has two weighted variations with fixed and ranged volume and pitch.
inline constexpr const char* kFixtureBank = R"({
  "startPlaylist": "Game",
  "groups": [
    {"name": "Pick", "variations": [
      {"clip": "Sounds/low", "volume": 0.5, "pitch": 0.9, "weight": 1},
      {"clip": "Sounds/high", "volume": [0.6, 1.0], "pitch": [1.0, 1.2], "weight": 3}]},
    {"name": "Click", "variations": [{"clip": "Sounds/low", "volume": 1.0}]},
    {"name": "Far", "spatialBlend": 1.0, "variations": [{"clip": "Sounds/low"}]},
    {"name": "Broken", "variations": [{"clip": "Sounds/absent"}]}
  ],
  "playlists": [
    {"name": "Game", "songs": ["Music/song_a"]},
    {"name": "GIFT", "songs": ["Music/song_b"], "crossFade": 1.0}
  ]
})";

// Mono 16-bit PCM at 22050 Hz holding one level for the given seconds.
inline std::vector<std::uint8_t> ConstantWav(float level, double seconds) {
    const int rate = 22050;
    const auto n = static_cast<std::size_t>(seconds * rate);
    const auto v = static_cast<std::int16_t>(level * 32767.0f);
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < n; ++i) {
        data.push_back(static_cast<std::uint8_t>(v & 0xFF));
        data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return MakeWav(1, 16, 1, rate, data);
}

class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "parksim-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        Write("sound_groups.json", kFixtureBank);
        WriteBytes("Sounds/low.wav", ConstantWav(0.5f, 2.0));
        WriteBytes("Sounds/high.wav", ConstantWav(0.25f, 2.0));
        WriteBytes("Music/song_a.wav", ConstantWav(0.5f, 3.0));
        WriteBytes("Music/song_b.wav", ConstantWav(0.25f, 3.0));
        engine::Prefs::OpenInMemory();
        world = std::make_unique<engine::testing::World>();
        engine::Resources::SetRoot(root);  // the world gives the previous root back when it ends
        world->Step();
    }

    void TearDown() override {
        world.reset();
        engine::Prefs::OpenInMemory();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    void WriteBytes(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream out(root / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static engine::audio::AudioSystem& sys() { return engine::audio::AudioSystem::Instance(); }
    static engine::audio::RecordingAudioBackend& rec() { return *engine::audio::TestBackend(); }

    std::filesystem::path root;
    std::unique_ptr<engine::testing::World> world;
};

}  // namespace audiotest
