/*
 * Forwards each static call to the single AudioSystem instance and adds the lazy loading of the
 * sound bank. Play, HasGroup and Playlist first make sure a bank is in place, while the stop,
 * fade, is-playing and volume calls go straight through and do not trigger a load. The state kept
 * here is one BankState, which records that a load was attempted and from which resource root, so
 * a changed root brings a reload on the next call that needs the bank.
 */
#include "engine/audio/sounds.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sound_groups.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"

namespace engine::audio {

namespace {

constexpr const char* kDefaultBank = "sound_groups";

struct BankState {
    bool loaded = false;
    std::filesystem::path root;  // the resource root the bank came from
};

BankState& Bank() {
    static BankState state;
    return state;
}

ClipPtr ResolveClip(const std::string& path) { return Resources::Load<AudioClip>(path); }

AudioSystem& Sys() { return AudioSystem::Instance(); }

}  // namespace

bool Sounds::Load(std::string_view resourcePath) {
    BankState& bank = Bank();
    // Set before the text is looked up, so a missing bank counts as loaded too: EnsureLoaded
    // neither retries nor logs again until the root changes or ResetForEngine clears the state.
    bank.loaded = true;
    bank.root = Resources::Root();
    std::shared_ptr<TextAsset> text = Resources::Load<TextAsset>(resourcePath);
    if (!text) {
        LogError("Sound bank \"" + std::string(resourcePath) + "\" not found: no sound groups or playlists");
        Sys().LoadSoundBank(R"({"groups": []})", ResolveClip, std::string(resourcePath));  // forget the old bank
        return false;
    }
    const std::string source = std::string(resourcePath) + ".json";
    return Sys().LoadSoundBank(text->text, ResolveClip, source);
}

void Sounds::EnsureLoaded() {
    const BankState& bank = Bank();
    // Compares only the root, not the bank's path, so a bank loaded explicitly from another path
    // stays in use instead of being replaced by the default one.
    if (bank.loaded && bank.root == Resources::Root()) return;
    Load(kDefaultBank);
}

void Sounds::ResetForEngine() { Bank() = BankState(); }

VoicePtr Sounds::Play(std::string_view group, float volumeFraction, std::optional<float> pitch, double delaySeconds,
                      Transform* attachTo) {
    EnsureLoaded();
    VoicePtr voice = Sys().groups().Play(group, volumeFraction, pitch, detail::DelayFromNow(delaySeconds));
    // Play may give no voice; the attachment is then skipped and null goes back to the caller.
    if (voice && attachTo) {
        voice->SetPosition(attachTo->position());
        detail::Follow(voice, attachTo);
    }
    return voice;
}

void Sounds::StopGroup(std::string_view group) { Sys().groups().Stop(group); }

void Sounds::FadeOutGroup(std::string_view group, double seconds) { Sys().groups().FadeOut(group, seconds); }

void Sounds::StopAll() { Sys().groups().StopAll(); }

void Sounds::StopAllAudio() { Sys().StopAll(); }

bool Sounds::IsPlaying(std::string_view group) { return Sys().groups().IsPlaying(group); }

bool Sounds::HasGroup(std::string_view group) {
    EnsureLoaded();
    return Sys().groups().Has(group);
}

PlaylistController& Sounds::Playlist() {
    EnsureLoaded();
    return Sys().playlists();
}

void Sounds::SetEffectsVolume(float volume) { Sys().SetEffectsVolume(volume); }
void Sounds::SetMusicVolume(float volume) { Sys().SetMusicVolume(volume); }
float Sounds::effectsVolume() { return Sys().effectsVolume(); }
float Sounds::musicVolume() { return Sys().musicVolume(); }
std::optional<float> Sounds::StoredEffectsVolume() { return Sys().StoredEffectsVolume(); }
std::optional<float> Sounds::StoredMusicVolume() { return Sys().StoredMusicVolume(); }

}  // namespace engine::audio
