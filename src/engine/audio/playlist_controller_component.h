#pragma once
// The scene's handle on the one playlist controller (the object "PlaylistController" in game scenes). While a
// component of this type is in a loaded scene the controller works (state 1..4); with none it reads 0, "not in
// scene", and ignores calls. It names the playlists its scene uses (each must be in the sound bank) and the one
// it starts with. With keepAcrossLoads the controller's object survives scene loads, so the music plays on
// through a scene change; a controller of a later scene that finds one kept already removes itself.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

namespace audio {
class PlaylistController;
}

class PlaylistControllerComponent : public Component {
    ENGINE_TYPE(PlaylistControllerComponent)

    std::string startPlaylist;            // empty: the sound bank's "startPlaylist"
    std::vector<std::string> playlists;   // the playlists this scene plays (checked against the sound bank)
    bool playOnStart = false;             // start the start playlist in Start
    bool keepAcrossLoads = false;         // the object survives scene loads (one kept controller at most)

    ~PlaylistControllerComponent() override;

    // The controller of the audio system.
    audio::PlaylistController& controller() const;
    // The playlist the scene starts with: startPlaylist, else the sound bank's.
    std::string startPlaylistName() const;
    // Starts a playlist by name (cross-fading when it says so); false when nothing started.
    bool StartPlaylist(std::string name);
    // Starts the start playlist.
    void PlayStartPlaylist();
    // Pauses, resumes or stops the music.
    void PausePlaylist();
    void ResumePlaylist();
    void StopPlaylist();
    // State number: 0 not in scene, 1 stopped, 2 playing, 3 paused, 4 cross-fading.
    int state() const;
    // Name of the playlist playing or last started.
    std::string currentPlaylistName() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Unregister();
    bool registered_ = false;
    bool duplicate_ = false;  // a kept controller existed already: this one removes itself
};

}  // namespace engine
