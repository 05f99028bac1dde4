// Audio clip bytes (WAV or OGG Vorbis): decoded or refused; every sample is finite and within [-1, 1].
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::audio::AudioClip;
    auto r = AudioClip::Decode({data, size}, "fuzz.ogg");
    if (!r) {
        fuzz::Require(r.error.find("fuzz.ogg") != std::string::npos, "a refused clip is named");
        return 0;
    }
    fuzz::Require(r.clip->channels() >= 1 && r.clip->channels() <= 8 && r.clip->sampleRate() > 0, "layout");
    fuzz::Require(r.clip->samples().size() <= engine::audio::kMaxClipSamples, "sample cap");
    for (float s : r.clip->samples()) fuzz::Require(std::isfinite(s) && s >= -1.0f && s <= 1.0f, "sample range");
    return 0;
}
