/*
 * Forwards script and scene calls to the single playlist controller behind audio::Sounds, holding
 * no playback state of its own. Awake counts the component in through the audio engine hook and
 * checks its playlist names, and Start may then begin the music; that order matters because the
 * controller ignores calls while no component is in the scene. Destruction counts it out again. A
 * static reference to the kept component lets a later one notice it is surplus.
 */
#include "engine/audio/playlist_controller_component.h"

#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"

namespace engine {

ENGINE_COMPONENT(PlaylistControllerComponent, Component)

void PlaylistControllerComponent::Describe(TypeBuilder<PlaylistControllerComponent>& t) {
    t.Field("startPlaylist", &PlaylistControllerComponent::startPlaylist);
    t.Field("playlists", &PlaylistControllerComponent::playlists);
    t.Field("playOnStart", &PlaylistControllerComponent::playOnStart);
    t.Field("keepAcrossLoads", &PlaylistControllerComponent::keepAcrossLoads);
    t.Method("StartPlaylist", &PlaylistControllerComponent::StartPlaylist);
    t.Method("PlayStartPlaylist", &PlaylistControllerComponent::PlayStartPlaylist);
    t.Method("PausePlaylist", &PlaylistControllerComponent::PausePlaylist);
    t.Method("ResumePlaylist", &PlaylistControllerComponent::ResumePlaylist);
    t.Method("StopPlaylist", &PlaylistControllerComponent::StopPlaylist);
}

PlaylistControllerComponent::~PlaylistControllerComponent() { Unregister(); }

audio::PlaylistController& PlaylistControllerComponent::controller() const { return audio::Sounds::Playlist(); }

std::string PlaylistControllerComponent::startPlaylistName() const {
    // With both names empty the result is empty, and starting an empty name does nothing.
    return startPlaylist.empty() ? controller().startPlaylistName() : startPlaylist;
}

bool PlaylistControllerComponent::StartPlaylist(std::string name) { return controller().Start(name); }

void PlaylistControllerComponent::PlayStartPlaylist() { controller().Start(startPlaylistName()); }

void PlaylistControllerComponent::PausePlaylist() { controller().Pause(); }

void PlaylistControllerComponent::ResumePlaylist() { controller().Resume(); }

void PlaylistControllerComponent::StopPlaylist() { controller().Stop(); }

int PlaylistControllerComponent::state() const { return controller().State(); }

std::string PlaylistControllerComponent::currentPlaylistName() const { return controller().currentPlaylistName(); }

namespace {
// The controller kept across scene loads, when there is one.
Ref<PlaylistControllerComponent>& Kept() {
    static Ref<PlaylistControllerComponent> kept;
    return kept;
}
}  // namespace

void PlaylistControllerComponent::Awake() {
    // Returning before registration leaves the duplicate uncounted, so its removal cannot count
    // out the kept one. The comparison with this stops the kept component from treating itself as
    // the duplicate.
    if (keepAcrossLoads && Kept() && Kept().Get() != this) {
        duplicate_ = true;  // the kept one serves this scene too
        Destroy(gameObject());
        return;
    }
    if (keepAcrossLoads) Kept() = Ref<PlaylistControllerComponent>(this);
    if (!registered_) {
        registered_ = true;
        audio::detail::PlaylistControllerAdded();
    }
    const audio::PlaylistController& c = controller();
    // Unknown names are only logged: registration stands and the scene's other playlists stay
    // usable.
    for (const std::string& name : playlists)
        if (!c.Has(name)) LogError("Playlist controller: playlist '" + name + "' is not in the sound bank", this);
    if (!startPlaylist.empty() && !c.Has(startPlaylist))
        LogError("Playlist controller: start playlist '" + startPlaylist + "' is not in the sound bank", this);
}

void PlaylistControllerComponent::Start() {
    // A duplicate must not restart the music that the kept controller is playing through the scene
    // change.
    if (duplicate_) return;
    if (keepAcrossLoads) Scenes::KeepAcrossLoads(gameObject());
    if (playOnStart) PlayStartPlaylist();
}

void PlaylistControllerComponent::Unregister() {
    // Both OnDestroy and the destructor come here; the flag makes each Added call matched by one
    // Removed call, and skips components whose Awake never registered.
    if (!registered_) return;
    registered_ = false;
    audio::detail::PlaylistControllerRemoved();
}

void PlaylistControllerComponent::OnDestroy() { Unregister(); }

}  // namespace engine
