/*
 * Plays named lists of songs one after another on the music bus, with at most two voices in hand:
 * voice_ for the current song and fadingOut_ for the one a cross-fade is leaving. Load or Add
 * fills the lists, Start or CrossFadeTo picks one, and StartSong makes the voice. From then on
 * Update must be called regularly, because it moves the controller's volume fade and notices when
 * a song has ended. The current list is remembered by name and looked up again when needed.
 */
#include "engine/audio/playlist_controller.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/sound_groups.h"
#include "engine/base/json_read.h"
#include "engine/base/log.h"

namespace engine::audio {

using nlohmann::json;

PlaylistController::PlaylistController(AudioSystem& system) : system_(system) {}

bool PlaylistController::Load(std::string_view jsonText, ClipResolver resolveClip, std::string_view sourceName) {
    const std::string source(sourceName);
    // Playback and the old lists go before parsing, so a malformed file leaves the controller
    // empty rather than with its former content.
    Stop();
    playlists_.clear();
    warned_.clear();
    startPlaylist_.clear();
    resolve_ = std::move(resolveClip);
    json doc;
    std::string why;
    if (!ParseJsonBounded(jsonText, doc, &why)) {
        LogError(source + ": malformed JSON: " + why);
        return false;
    }
    if (!doc.is_object()) {
        LogError(source + ": the file must hold an object");
        return false;
    }
    if (!doc.contains("playlists")) return true;
    if (!doc["playlists"].is_array()) {
        LogError(source + ": \"playlists\" must be a list");
        return false;
    }
    bool ok = true;
    int index = 0;
    for (const json& p : doc["playlists"]) {
        std::string label = "playlist #" + std::to_string(index++);
        // A bad entry throws, is logged under its label and is left out, while the other entries
        // still load. The result is then false although the good playlists are usable.
        try {
            Playlist pl;
            pl.name = p.at("name").get<std::string>();
            label = "playlist '" + pl.name + "'";
            if (pl.name.empty()) throw std::runtime_error("empty name");
            if (Has(pl.name)) throw std::runtime_error("defined twice");
            pl.songs = p.at("songs").get<std::vector<std::string>>();
            if (pl.songs.empty()) throw std::runtime_error("needs at least one song");
            for (const std::string& s : pl.songs)
                if (!IsSafeResourcePath(s)) throw std::runtime_error("song path '" + s + "' leaves the resource root");
            pl.loop = p.value("loop", true);
            pl.volume = p.value("volume", 1.0f);
            // Written as a negated range test so that NaN is refused too.
            if (!(pl.volume >= 0.0f && pl.volume <= 1.0f)) throw std::runtime_error("volume outside [0, 1]");
            pl.crossFadeSeconds = p.value("crossFade", 0.0);
            if (!(pl.crossFadeSeconds >= 0.0)) throw std::runtime_error("negative crossFade");
            playlists_.push_back(std::move(pl));
        } catch (const std::exception& e) {
            LogError(source + ": " + label + ": " + e.what());
            ok = false;
        }
    }
    // Checked after the list is built, so it can only name a playlist that was accepted. The name
    // is just stored; nothing starts here.
    if (doc.contains("startPlaylist")) {
        if (!doc["startPlaylist"].is_string() || !Has(doc["startPlaylist"].get<std::string>())) {
            LogError(source + ": \"startPlaylist\" must name a playlist");
            ok = false;
        } else {
            startPlaylist_ = doc["startPlaylist"].get<std::string>();
        }
    }
    return ok;
}

void PlaylistController::Add(Playlist playlist) {
    for (Playlist& p : playlists_) {
        if (p.name == playlist.name) {
            p = std::move(playlist);
            return;
        }
    }
    playlists_.push_back(std::move(playlist));
}

bool PlaylistController::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

// The pointer goes into the vector, so it holds only until Add or Load changes the list.
const Playlist* PlaylistController::Find(std::string_view name) const {
    for (const Playlist& p : playlists_)
        if (p.name == name) return &p;
    return nullptr;
}

void PlaylistController::WarnOnce(const std::string& text) {
    // The set remembers each text until the next Load, so a looping playlist with a missing song
    // does not log it on every round.
    if (warned_.insert(text).second) LogWarning(text);
}

PlaylistState PlaylistController::state() const {
    if (!inScene_) return PlaylistState::NotInScene;
    if (paused_) return PlaylistState::Paused;
    // Only voice_ decides whether something plays; a song that is still fading out alone counts as
    // Stopped.
    if (voice_ && voice_->isActive())
        return fadingOut_ && fadingOut_->isActive() ? PlaylistState::CrossFading : PlaylistState::Playing;
    return PlaylistState::Stopped;
}

bool PlaylistController::Start(std::string_view name) {
    if (name.empty() || !inScene_) return false;
    const Playlist* pl = Find(name);
    if (!pl) {
        WarnOnce("Playlist not found: '" + std::string(name) + "'");
        return false;
    }
    const PlaylistState s = state();
    // The incoming playlist's crossFade decides. Starting the current playlist again, or starting
    // one while paused, skips the cross-fade and begins at the first song.
    if ((s == PlaylistState::Playing || s == PlaylistState::CrossFading) && current_ != name && pl->crossFadeSeconds > 0.0)
        return CrossFadeTo(name, pl->crossFadeSeconds);
    Stop();
    current_ = pl->name;
    return StartSong(*pl, 0, 1.0f, 0.0);
}

bool PlaylistController::CrossFadeTo(std::string_view name, double seconds) {
    if (name.empty() || !inScene_) return false;
    const Playlist* pl = Find(name);
    if (!pl) {
        WarnOnce("Playlist not found: '" + std::string(name) + "'");
        return false;
    }
    // A hard cut. Stop also clears paused_, without which Update would return early and never move
    // on to the next song.
    if (paused_ || !(seconds > 0.0)) {
        Stop();
        current_ = pl->name;
        return StartSong(*pl, 0, 1.0f, 0.0);
    }
    // Only one outgoing voice is tracked. When C starts while A is still fading into B, A is cut
    // off and B fades out from the level it has reached.
    if (fadingOut_) fadingOut_->Stop();
    fadingOut_ = nullptr;
    if (voice_ && voice_->isActive()) {
        voice_->FadeOut(seconds);
        fadingOut_ = voice_;
    }
    voice_ = nullptr;
    current_ = pl->name;
    return StartSong(*pl, 0, 0.0f, seconds);
}

// Tries each song at most once from index, which must lie within the list, so a list with no
// playable song ends with false. With three songs and index 1, a looping list tries 1, 2, 0 and a
// non-looping one stops after 2.
bool PlaylistController::StartSong(const Playlist& playlist, int index, float fadeFrom, double fadeSeconds) {
    const int count = static_cast<int>(playlist.songs.size());
    for (int tried = 0; tried < count; ++tried) {
        const int i = (index + tried) % count;
        if (i < index && !playlist.loop) break;  // wrapped past the end of a non-looping list
        const std::string& path = playlist.songs[static_cast<std::size_t>(i)];
        ClipPtr clip = resolve_ ? resolve_(path) : nullptr;
        if (!clip) {
            WarnOnce("Playlist '" + playlist.name + "': song '" + path + "' is missing");
            continue;
        }
        voice_ = system_.CreateVoice(AudioBus::Music);
        voice_->SetClip(std::move(clip));
        // ApplyVolume finds the playlist's volume through this name.
        voice_->SetGroup(playlist.name);
        voice_->SetLoop(count == 1 && playlist.loop);  // a one-song loop plays without a gap
        voice_->SetVolume(playlist.volume * volume_);
        // SetFade cancels a running fade, so it has to come before FadeTo. Both come before Play
        // so that the first samples already have the starting level.
        voice_->SetFade(fadeFrom);
        if (fadeSeconds > 0.0) voice_->FadeTo(1.0f, fadeSeconds);
        voice_->Play();
        song_ = i;
        return true;
    }
    voice_ = nullptr;
    song_ = -1;
    return false;
}

void PlaylistController::Pause() {
    // Needs an active current song; the outgoing one is paused along with it so that both resume
    // together.
    if (!inScene_ || paused_ || !voice_ || !voice_->isActive()) return;
    voice_->Pause();
    if (fadingOut_) fadingOut_->Pause();
    paused_ = true;
}

void PlaylistController::Resume() {
    if (!inScene_ || !paused_) return;
    paused_ = false;
    if (voice_) voice_->UnPause();
    if (fadingOut_) fadingOut_->UnPause();
}

void PlaylistController::Stop() {
    if (voice_) voice_->Stop();
    if (fadingOut_) fadingOut_->Stop();
    voice_ = nullptr;
    fadingOut_ = nullptr;
    paused_ = false;
    song_ = -1;
}

void PlaylistController::SetInScene(bool inScene) {
    // Nothing is resumed on return: a playlist has to be started again, and Start and CrossFadeTo
    // refuse until then.
    if (!inScene) Stop();
    inScene_ = inScene;
}

void PlaylistController::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    volumeSpeed_ = 0.0f;
    ApplyVolume();
}

void PlaylistController::FadeToVolume(float target, double seconds) {
    target = std::isfinite(target) ? std::clamp(target, 0.0f, 1.0f) : 0.0f;
    if (!(seconds > 0.0)) {
        SetVolume(target);
        return;
    }
    volumeTarget_ = target;
    // Going from 1.0 to 0.2 over 2 seconds gives 0.4 per second, so an Update of 0.5 seconds moves
    // by 0.2. The small minimum keeps the speed above 0 when the volume is already at its target,
    // and the next Update then ends the fade.
    volumeSpeed_ = std::max(std::fabs(target - volume_) / static_cast<float>(seconds), 1e-6f);
}

void PlaylistController::ApplyVolume() {
    for (const VoicePtr& v : {voice_, fadingOut_}) {
        if (!v) continue;
        // During a cross-fade the two voices belong to different playlists, so each is looked up
        // by its own group: 0.5 for the playlist and 0.8 for the controller give 0.4. The voice's
        // fade is a separate factor and stays untouched.
        const Playlist* pl = Find(v->group());
        v->SetVolume((pl ? pl->volume : 1.0f) * volume_);
    }
}

void PlaylistController::Update(double dt) {
    if (volumeSpeed_ > 0.0f && dt > 0.0) {
        const float step = volumeSpeed_ * static_cast<float>(dt);
        // Lands exactly on the target instead of stepping past it.
        if (std::fabs(volumeTarget_ - volume_) <= step) {
            volume_ = volumeTarget_;
            volumeSpeed_ = 0.0f;
        } else {
            volume_ += volumeTarget_ > volume_ ? step : -step;
        }
    }
    // Done before the pause check, so volume changes and volume fades also reach paused voices.
    ApplyVolume();
    if (fadingOut_ && !fadingOut_->isActive()) fadingOut_ = nullptr;
    if (paused_ || !voice_ || voice_->isActive()) return;
    // Without this test a call such as StopAll would merely skip to the next song.
    if (!voice_->ended()) {  // stopped from outside
        voice_ = nullptr;
        song_ = -1;
        return;
    }
    const Playlist* pl = Find(current_);
    if (!pl) {
        Stop();
        return;
    }
    // song_ is the song that really started, after any missing ones were skipped. After song 2 of
    // three, next is 3: a looping list wraps to 0, and a non-looping one ends here.
    const int next = song_ + 1;
    if (next >= static_cast<int>(pl->songs.size()) && !pl->loop) {
        voice_ = nullptr;
        song_ = -1;
        return;
    }
    StartSong(*pl, next % static_cast<int>(pl->songs.size()), 1.0f, 0.0);
}

}  // namespace engine::audio
