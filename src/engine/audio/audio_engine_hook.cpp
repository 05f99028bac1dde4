/*
 * Binds the process-wide AudioSystem to one engine at a time. Install resets the system, gives it
 * a backend and a volume store, and adds UpdateAudioFrame to the render phase; Uninstall takes the
 * set-up down again. In between, scene components enter themselves through the detail functions
 * into the shared HookState, whose refs and weak pointers may expire and are purged as the frame
 * runs. A frame takes in stored volumes, then source, listener and follower positions, and calls
 * AudioSystem::Update last, so the mix uses this frame's positions.
 */
#include "engine/audio/audio_engine_hook.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/prefs_volume_store.h"
#include "engine/audio/sdl_audio_backend.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine::audio {

namespace {

struct Follower {
    // Weak, so that following a voice does not count as owning it: AudioSystem::Update drops a
    // silent voice when its own list holds the last reference.
    std::weak_ptr<AudioVoice> voice;
    Ref<Transform> transform;
};

// What the audio module keeps for the engine it is installed in.
struct HookState {
    Engine* engine = nullptr;
    int systemId = 0;
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioListener>> listeners;
    std::vector<Follower> followers;
    int playlistControllers = 0;
};

// Returns a reference to the pointer so Install and Uninstall can replace it; null means no engine
// has audio installed.
HookState*& State() {
    static HookState* state = nullptr;
    return state;
}

// The audio update runs after LateUpdate (cameras and followers have moved) and before the GUI pass.
constexpr int kAudioSystemOrder = 1000;

void Install(Engine& engine) {
    delete State();
    State() = new HookState();
    State()->engine = &engine;

    AudioSystem::ResetForTests();  // no voices, groups or playlists left from an earlier engine
    AudioSystem& sys = AudioSystem::Instance();
    // The reset has just put in a recording backend and a memory store, so both must be replaced
    // after it, not before. Setting the store also reads the two volumes from it.
    sys.SetBackend(MakeEngineBackend(engine.isTestWorld()));
    sys.SetVolumeStore(std::make_shared<PrefsVolumeStore>());
    sys.playlists().SetInScene(false);
    Sounds::ResetForEngine();
    State()->systemId = engine.AddSystem(Phase::Render, UpdateAudioFrame, kAudioSystemOrder);
}

// Voices hold clips and positions of this engine's objects; none may sound after it.
void Uninstall(Engine& engine) {
    HookState* state = State();
    // If a second engine was installed meanwhile, the state belongs to that one, and the first
    // engine's uninstall must leave it alone.
    if (!state || state->engine != &engine) return;
    AudioSystem& sys = AudioSystem::Instance();
    sys.StopAll();
    AudioSystem::ResetForTests();
    // A null pointer selects the silent backend in place of the recording one that ResetForTests
    // installs.
    sys.SetBackend(nullptr);
    Sounds::ResetForEngine();
    delete state;
    State() = nullptr;
}

const EngineModuleRegistrar kAudioModule({"audio", 60, Install, Uninstall});

template <class T>
void AddRef(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}

template <class T>
void RemoveRef(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}

// Volumes written to the store by other code (a settings screen writing the keys directly) take effect here.
void PickUpStoredVolumes(AudioSystem& sys) {
    // The comparison avoids a store write on every frame, since SetEffectsVolume also saves the
    // value it sets.
    if (auto v = sys.StoredEffectsVolume(); v && *v != sys.effectsVolume()) sys.SetEffectsVolume(*v);
    if (auto v = sys.StoredMusicVolume(); v && *v != sys.musicVolume()) sys.SetMusicVolume(*v);
}

}  // namespace

RecordingAudioBackend* TestBackend() {
    // ResetForTests can leave a recording backend in place while no engine runs, so the state is
    // checked first.
    if (!State()) return nullptr;
    return AudioSystem::Instance().recording();
}

std::unique_ptr<AudioBackend> MakeEngineBackend(bool testWorld) {
    // Tested before the setting, so a test world records even when audio.enabled is false.
    if (testWorld) return std::make_unique<RecordingAudioBackend>();
    if (!Settings::GetBool("audio.enabled", true)) {
        Log("Audio is off (audio.enabled is false)");
        return std::make_unique<NullAudioBackend>(false);
    }
    return OpenDefaultAudioBackend();
}

void UpdateAudioFrame() {
    AudioSystem& sys = AudioSystem::Instance();
    PickUpStoredVolumes(sys);
    if (HookState* state = State()) {
        std::erase_if(state->sources, [](const Ref<AudioSource>& r) { return !r; });
        // Walks a copy, so the loop stays valid if a source joins or leaves the list during
        // SyncVoices.
        for (const Ref<AudioSource>& r : std::vector<Ref<AudioSource>>(state->sources))
            if (AudioSource* s = r.Get()) s->SyncVoices();

        std::erase_if(state->listeners, [](const Ref<AudioListener>& r) { return !r; });
        for (const Ref<AudioListener>& r : state->listeners) {
            AudioListener* l = r.Get();
            // Inactive listeners are passed over; if none is active, the system keeps the last
            // position and rotation it was given.
            if (!l || !l->isActiveAndEnabled()) continue;
            sys.SetListenerPosition(l->transform()->position());
            sys.SetListenerRotation(l->transform()->rotation());
            break;
        }

        std::erase_if(state->followers, [](const Follower& f) {
            VoicePtr v = f.voice.lock();
            Transform* t = f.transform.Get();
            if (!v || !v->isActive() || !t) return true;  // a sound whose object is gone stays where it was
            v->SetPosition(t->position());
            return false;
        });
    }
    sys.Update(Time::realtimeSinceStartup);
}

namespace detail {

void AddSource(AudioSource* source) {
    if (HookState* s = State()) AddRef(s->sources, source);
}

void RemoveSource(AudioSource* source) {
    if (HookState* s = State()) RemoveRef(s->sources, source);
}

void AddListener(AudioListener* listener) {
    if (HookState* s = State()) AddRef(s->listeners, listener);
}

void RemoveListener(AudioListener* listener) {
    if (HookState* s = State()) RemoveRef(s->listeners, listener);
}

void PlaylistControllerAdded() {
    HookState* s = State();
    if (!s) return;
    // Only the step from 0 to 1 sets the flag, and only the step back to 0 clears it, so several
    // controllers can overlap during a scene change.
    if (s->playlistControllers++ == 0) AudioSystem::Instance().playlists().SetInScene(true);
}

void PlaylistControllerRemoved() {
    HookState* s = State();
    if (!s || s->playlistControllers <= 0) return;
    if (--s->playlistControllers == 0) AudioSystem::Instance().playlists().SetInScene(false);
}

double DelayFromNow(double seconds) {
    if (!(seconds > 0.0) || !State()) return seconds;
    // With real time at 10.02 and the audio clock at 10.00, a delay of 0.5 becomes 0.52, which
    // ends at 10.52 on the audio clock. Zero, negative and NaN delays were returned unchanged
    // above.
    return seconds + std::max(0.0, Time::realtimeSinceStartup - AudioSystem::Instance().now());
}

void Follow(const VoicePtr& voice, Transform* transform) {
    HookState* s = State();
    if (!s || !voice || !transform) return;
    s->followers.push_back({voice, Ref<Transform>(transform)});
}

}  // namespace detail

}  // namespace engine::audio
