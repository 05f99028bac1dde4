#pragma once
// Sound through an SDL2 audio device: the main thread's mixer fills a queue a little ahead of the device,
// and the device callback pulls from it (silence when the queue runs dry).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_ring.h"

namespace engine::audio {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default output device (48 kHz stereo float); null with the reason in error when none opens.
    // Nothing reaches stderr meanwhile (the libraries under SDL print their own errors there).
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Tops the queue up to the target latency.
    std::size_t FramesToMix(double dt) override;
    void Submit(const float* stereo, std::size_t frames) override;

private:
    SdlAudioBackend();
    static void Pull(void* self, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    AudioRing ring_;
    std::size_t targetFrames_;
};

// The device backend when a device opens, else a null backend, with one warning "No audio device: sound is off"
// followed by the reason. The sound libraries' own stderr lines are kept off the terminal meanwhile.
std::unique_ptr<AudioBackend> OpenDefaultAudioBackend();

}  // namespace engine::audio
