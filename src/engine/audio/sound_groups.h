#pragma once
// Named sound groups: each plays one of its variations (clip, volume range, pitch range, weight) on a bus,
// with an optional voice limit. Groups come from the "groups" section of a sound bank file (docs/content.md).
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine::audio {

// True when a resource path from data stays inside the resource root (relative, no "..", no drive).
bool IsSafeResourcePath(std::string_view path);

// Returns a number in [0, 1]; injected so tests pick variations deterministically.
using RandomFunction = std::function<float()>;

struct SoundVariation {
    std::string clipPath;
    float volumeMin = 1.0f, volumeMax = 1.0f;
    float pitchMin = 1.0f, pitchMax = 1.0f;
    float weight = 1.0f;
    ClipPtr clip;          // resolved at first use
    bool resolved = false;
};

// What a play does when the group already has maxVoices active voices.
enum class Retrigger { StopOldest, Ignore };

struct SoundGroup {
    std::string name;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    float spatialBlend = 0.0f;
    int maxVoices = 0;  // 0 = no limit
    Retrigger retrigger = Retrigger::StopOldest;
    std::vector<SoundVariation> variations;
};

class SoundGroups {
public:
    explicit SoundGroups(AudioSystem& system);

    // Replaces all groups with the "groups" section of a sound bank (JSON text). Every problem is logged with
    // sourceName and the group; a broken group is skipped, the rest load. False when anything was wrong.
    bool Load(std::string_view jsonText, ClipResolver resolveClip, std::string_view sourceName = "sound_groups.json");
    // Adds or replaces one group (clips of its variations may be set already or resolved at first play).
    void Add(SoundGroup group);
    // Sets the random source used to pick variations, volumes and pitches (default: a fixed-seed generator).
    void SetRandom(RandomFunction random);

    bool Has(std::string_view name) const;
    const SoundGroup* Find(std::string_view name) const;
    // Group names in file order.
    std::vector<std::string> Names() const;

    // Plays the group: a variation is picked by weight, its volume (from its range) is multiplied by
    // volumeFraction, pitch (when absent) comes from the variation's range; a delay waits on update time.
    // Returns the voice, or null for an empty name, a missing group or clip (logged once per name), or a
    // full group whose rule is Ignore.
    VoicePtr Play(std::string_view name, float volumeFraction = 1.0f, std::optional<float> pitch = std::nullopt,
                  double delaySeconds = 0.0);
    // Stops every voice of the group (delayed ones included).
    void Stop(std::string_view name);
    // Fades every voice of the group to silence over the seconds, then stops them.
    void FadeOut(std::string_view name, double seconds);
    // Stops the voices of every group.
    void StopAll();
    // True while a voice of the group plays, is paused or waits for its delay.
    bool IsPlaying(std::string_view name) const;

private:
    SoundGroup* FindMutable(std::string_view name);
    float Random01();
    void WarnOnce(const std::string& key, const std::string& text);

    AudioSystem& system_;
    std::vector<SoundGroup> groups_;
    ClipResolver resolve_;
    RandomFunction random_;
    unsigned int seed_ = 12345u;
    std::set<std::string> warned_;
};

}  // namespace engine::audio
