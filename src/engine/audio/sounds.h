#pragma once
// The game's way to sound: named sound groups and the playlist controller of the audio system, loaded on first
// use from the resource "sound_groups" (assets/resources/sound_groups.json) with clips from Resources
// (decoded once, cached), plus the two persisted master volumes. Everything is for the main thread.
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_voice.h"

namespace engine {
class Transform;
}

namespace engine::audio {

class PlaylistController;

class Sounds {
public:
    // Plays one variation of the group at volumeFraction × the variation's volume; pitch (when absent) comes from
    // the variation; after delaySeconds of real time; following attachTo's position while both live. Returns
    // the voice, or null for a missing group or clip (logged once with its name) or a full group.
    static VoicePtr Play(std::string_view group, float volumeFraction = 1.0f, std::optional<float> pitch = std::nullopt,
                         double delaySeconds = 0.0, Transform* attachTo = nullptr);
    // Stops every voice of the group (delayed ones included).
    static void StopGroup(std::string_view group);
    // Fades the group's voices to silence over the seconds, then stops them.
    static void FadeOutGroup(std::string_view group, double seconds);
    // Stops the voices of every sound group (music goes on).
    static void StopAll();
    // Stops every voice: sound groups, audio sources and the music.
    static void StopAllAudio();
    // True while a voice of the group plays, is paused or waits for its delay.
    static bool IsPlaying(std::string_view group);
    // True when the sound bank defines the group.
    static bool HasGroup(std::string_view group);

    // The one playlist controller (state 0 while no playlist controller component is in a loaded scene).
    static PlaylistController& Playlist();

    // Master effects volume in [0, 1]: stored under "MA_sfxVolume" at once and applied to every effects voice.
    static void SetEffectsVolume(float volume);
    // Master music volume in [0, 1]: stored under "MA_musicVolume" at once and applied to the music.
    static void SetMusicVolume(float volume);
    static float effectsVolume();
    static float musicVolume();
    // The volumes as stored (nothing until first written).
    static std::optional<float> StoredEffectsVolume();
    static std::optional<float> StoredMusicVolume();

    // Loads the sound bank from a text resource (default "sound_groups"); false when it is missing or has
    // errors (logged with the file, the group or playlist and the reason; the good entries still load).
    static bool Load(std::string_view resourcePath = "sound_groups");
    // Loads the default bank unless it was loaded from the current resource root already.
    static void EnsureLoaded();
    // Forgets the loaded bank (the engine hook calls it for each new engine).
    static void ResetForEngine();
};

}  // namespace engine::audio
