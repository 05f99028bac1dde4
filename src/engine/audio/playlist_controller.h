#pragma once
// The one music player: named playlists of songs played in order on the music bus, with pause, resume,
// stop, cross-fades between playlists and a volume that can be faded (for ducking under a horn).
// Playlists come from the "playlists" section of a sound bank file (docs/content.md).
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine::audio {

struct Playlist {
    std::string name;
    std::vector<std::string> songs;  // clip resource paths, played in order
    bool loop = true;                // after the last song, start again at the first
    float volume = 1.0f;
    double crossFadeSeconds = 0.0;   // cross-fade used when Start switches to this playlist from another
};

// Controller state; the numbers are part of the contract.
enum class PlaylistState { NotInScene = 0, Stopped = 1, Playing = 2, Paused = 3, CrossFading = 4 };

class PlaylistController {
public:
    explicit PlaylistController(AudioSystem& system);

    // Replaces the playlists with the "playlists" section (and "startPlaylist") of a sound bank; problems are
    // logged with sourceName and the playlist; false when anything was wrong.
    bool Load(std::string_view jsonText, ClipResolver resolveClip, std::string_view sourceName = "sound_groups.json");
    // Adds or replaces one playlist.
    void Add(Playlist playlist);
    void SetResolver(ClipResolver resolveClip) { resolve_ = std::move(resolveClip); }
    bool Has(std::string_view name) const;
    const Playlist* Find(std::string_view name) const;

    // Starts the playlist from its first song; switching from another playing one cross-fades when the new
    // playlist has a cross-fade time. An empty name does nothing; an unknown one is logged once. False when
    // nothing started.
    bool Start(std::string_view name);
    // Switches to the playlist, fading the current song out and the new one in over the seconds.
    bool CrossFadeTo(std::string_view name, double seconds);
    // Pauses the music (playing or cross-fading).
    void Pause();
    // Resumes paused music.
    void Resume();
    // Stops the music.
    void Stop();

    PlaylistState state() const;
    // The state as its number (0 not in scene, 1 stopped, 2 playing, 3 paused, 4 cross-fading).
    int State() const { return static_cast<int>(state()); }
    // Name of the playlist playing or last started (empty before any).
    const std::string& currentPlaylistName() const { return current_; }
    // The playlist a scene starts with ("startPlaylist" in the file).
    const std::string& startPlaylistName() const { return startPlaylist_; }
    void SetStartPlaylistName(std::string name) { startPlaylist_ = std::move(name); }
    // Index of the current song in its playlist (-1 when none).
    int currentSongIndex() const { return song_; }
    // The voice of the current song (null when none).
    const VoicePtr& currentVoice() const { return voice_; }

    // Whether a controller is present in the scene; while not, the state is 0 and calls do nothing.
    void SetInScene(bool inScene);
    bool inScene() const { return inScene_; }

    // Controller volume in [0, 1], on top of the playlist's volume and the music bus volume.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Moves the controller volume to target over seconds of update time.
    void FadeToVolume(float target, double seconds);

    // Advances volume fades, cross-fades and songs; the audio system calls it from its update.
    void Update(double dt);

private:
    bool StartSong(const Playlist& playlist, int index, float fadeFrom, double fadeSeconds);
    void ApplyVolume();
    void WarnOnce(const std::string& text);

    AudioSystem& system_;
    std::vector<Playlist> playlists_;
    ClipResolver resolve_;
    std::string startPlaylist_;
    std::string current_;
    int song_ = -1;
    VoicePtr voice_;
    VoicePtr fadingOut_;
    bool paused_ = false;
    bool inScene_ = true;
    float volume_ = 1.0f;
    float volumeTarget_ = 1.0f;
    float volumeSpeed_ = 0.0f;
    std::set<std::string> warned_;
};

}  // namespace engine::audio
