#pragma once
// The audio module's part in every engine: each engine gets a backend (a recording one in a test world, the
// SDL device in the app, silence when "audio.enabled" is false or no device opens), volumes kept in
// engine::Prefs, and one audio update per frame on real time after LateUpdate, so sound plays on while the
// time scale is 0. When the engine ends, every voice stops and the audio system is reset.
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_voice.h"

namespace engine {
class AudioSource;
class AudioListener;
class Transform;
}  // namespace engine

namespace engine::audio {

// The recording backend of the running test world; null in the app or when no engine runs.
RecordingAudioBackend* TestBackend();
// The backend an engine gets: a recording one for a test world; otherwise the null backend when the setting
// "audio.enabled" is false, else the SDL device, falling back to the null backend with one warning.
std::unique_ptr<AudioBackend> MakeEngineBackend(bool testWorld);
// One audio frame: sources, the listener and attached sounds follow their transforms, volumes written to the
// store by others are applied, then AudioSystem::Update(Time::realtimeSinceStartup). The hook runs it.
void UpdateAudioFrame();

namespace detail {
// Scene components announce themselves here so the frame update reaches them (idempotent).
void AddSource(AudioSource* source);
void RemoveSource(AudioSource* source);
void AddListener(AudioListener* listener);
void RemoveListener(AudioListener* listener);
// A playlist controller component appeared in or left a loaded scene (the controller reads state 0 while none).
void PlaylistControllerAdded();
void PlaylistControllerRemoved();
// A delay counted from now: the audio clock stands at the last audio update, which may lie earlier this frame.
double DelayFromNow(double seconds);
// The voice follows the transform's position each frame while both live.
void Follow(const VoicePtr& voice, Transform* transform);
}  // namespace detail

}  // namespace engine::audio
