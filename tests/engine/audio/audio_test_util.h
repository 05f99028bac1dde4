#pragma once
// Helpers for the audio tests: WAV bytes written in code, constant clips, a fixture with a fresh system.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sound_groups.h"
#include "engine/base/log.h"

namespace audiotest {

inline void PutU16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A WAV file with the given format code, sample size, channels and raw sample bytes.
inline std::vector<std::uint8_t> MakeWav(int format, int bits, int channels, int rate,
                                         const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    PutU32(b, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, static_cast<unsigned>(format));
    PutU16(b, static_cast<unsigned>(channels));
    PutU32(b, static_cast<std::uint32_t>(rate));
    PutU32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    PutU16(b, static_cast<unsigned>(channels * bits / 8));
    PutU16(b, static_cast<unsigned>(bits));
    PutTag(b, "data");
    PutU32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2) b.push_back(0);
    return b;
}

// A mono clip holding one constant value (easy to read back from the mix).
inline engine::audio::ClipPtr ConstantClip(const std::string& name, float value, double seconds, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate), value);
    return engine::audio::AudioClip::FromSamples(name, std::move(s), 1, rate);
}

// A fresh audio system with a recording backend and an in-memory store, and a captured log.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::audio::AudioSystem::ResetForTests();
        store = std::make_shared<engine::audio::MemoryVolumeStore>();
        sys().SetVolumeStore(store);
        log.SetEcho(false);
        sys().Update(0.0);
    }
    void TearDown() override { engine::audio::AudioSystem::ResetForTests(); }

    static engine::audio::AudioSystem& sys() { return engine::audio::AudioSystem::Instance(); }
    static engine::audio::RecordingAudioBackend& rec() { return *sys().recording(); }
    // Advances the system's time in steps of dt up to t.
    void RunTo(double t, double dt = 0.02) {
        while (now + dt <= t + 1e-9) {
            now += dt;
            sys().Update(now);
        }
        if (now < t) {
            now = t;
            sys().Update(now);
        }
    }

    std::shared_ptr<engine::audio::MemoryVolumeStore> store;
    engine::LogCapture log;
    double now = 0.0;
};

}  // namespace audiotest
