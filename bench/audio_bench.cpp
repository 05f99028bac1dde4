// Cost of mixing: 32 voices (pitched, mono) into one 1024-frame block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_system.h"

namespace {

// Times AudioSystem::Mix over one set of voices that share a single clip. The system is reset
// before the setup and again after the timed loop, so the voices and settings made here do not
// carry over.
void BM_Mix32Voices(benchmark::State& state) {
    engine::audio::AudioSystem::ResetForTests();
    auto& sys = engine::audio::AudioSystem::Instance();
    std::vector<float> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(static_cast<float>(i) * 0.05f);
    auto clip = engine::audio::AudioClip::FromSamples("tone", tone, 1, 22050);
    std::vector<engine::audio::VoicePtr> voices;
    for (int i = 0; i < 32; ++i) {
        auto v = sys.CreateVoice();
        v->SetClip(clip);
        v->SetLoop(true);
        // The pitches run from 0.8 to 1.11, so no two voices step through the shared clip at the
        // same rate.
        v->SetPitch(0.8f + 0.01f * static_cast<float>(i));
        v->Play();
        voices.push_back(v);
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        sys.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    engine::audio::AudioSystem::ResetForTests();
}
BENCHMARK(BM_Mix32Voices);

}  // namespace
