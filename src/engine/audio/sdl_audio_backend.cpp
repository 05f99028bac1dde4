#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/base/log.h"

namespace engine::audio {

namespace {
// About 60 ms ahead of the device: enough for a frame hitch at 30 fps, short enough to feel immediate.
constexpr std::size_t kTargetFrames = 2880;
constexpr std::size_t kRingFrames = 16384;

// Sound libraries below SDL (ALSA's configuration parser above all) print their own lines on stderr while a
// device is probed, opened or closed; on a machine without a sound card that is a screenful at every start.
// While one of these lives, stderr goes to /dev/null; the reason for a failure still reaches the player
// through SDL_GetError in one warning line.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
}  // namespace

SdlAudioBackend::SdlAudioBackend() : ring_(kRingFrames), targetFrames_(kTargetFrames) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Pull;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if needed
    if (id == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    backend->device_ = id;
    SDL_PauseAudioDevice(id, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        QuietStderr quiet;
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

std::size_t SdlAudioBackend::FramesToMix(double) {
    const std::size_t queued = ring_.size();
    return queued >= targetFrames_ ? 0 : targetFrames_ - queued;
}

void SdlAudioBackend::Submit(const float* stereo, std::size_t frames) {
    ring_.Push(stereo, frames);
}

void SdlAudioBackend::Pull(void* self, std::uint8_t* stream, int len) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const std::size_t frames = static_cast<std::size_t>(len) / (sizeof(float) * kMixChannels);
    backend->ring_.Pop(reinterpret_cast<float*>(stream), frames);
}

std::unique_ptr<AudioBackend> OpenDefaultAudioBackend() {
    std::string error;
    if (auto sdl = SdlAudioBackend::Open(&error)) return sdl;
    LogWarning("No audio device: sound is off (" + error + ")");
    return std::make_unique<NullAudioBackend>(false);
}

}  // namespace engine::audio
