/*
 * Turns the JSON groups of a sound bank into checked SoundGroup entries and plays them as voices
 * of the audio system. A play finds the group by name, draws a variation by weight, resolves its
 * clip on first use, applies the voice limit and only then creates and configures a voice. Running
 * voices are not stored here: stopping, fading and the playing test ask the audio system for the
 * voices tagged with the group's name. All random choices share one source, so their order affects
 * what is heard.
 */
#include "engine/audio/sound_groups.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/json_read.h"
#include "engine/base/log.h"

namespace engine::audio {

namespace {

using nlohmann::json;

// Reads a [min, max] pair or a single number (min = max); the pair is put in order.
void ReadRange(const json& j, const char* key, float& lo, float& hi) {
    // A missing key leaves lo and hi as they were, which keeps the defaults of SoundVariation.
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (v.is_number()) {
        lo = hi = v.get<float>();
    } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        lo = v[0].get<float>();
        hi = v[1].get<float>();
        if (lo > hi) std::swap(lo, hi);
    } else {
        throw std::runtime_error(std::string("'") + key + "' must be a number or [min, max]");
    }
}

}  // namespace

// Works on the text alone, without touching the file system. Both slash kinds split the path, and
// only a whole component equal to ".." is refused: "a/../b" fails while "a..b/c" passes. A colon
// anywhere is refused, which covers drive prefixes.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The last component has no separator after it, so end becomes the path's size and the next
    // start lies one past it, ending the loop. For "a/" the final component is empty, with start
    // equal to the size, which substr still accepts.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

SoundGroups::SoundGroups(AudioSystem& system) : system_(system) {}

bool SoundGroups::Load(std::string_view jsonText, ClipResolver resolveClip, std::string_view sourceName) {
    const std::string source(sourceName);
    // The old groups go before parsing, so a malformed bank leaves no groups at all. Clearing the
    // warnings lets the new bank report its missing names again.
    groups_.clear();
    warned_.clear();
    resolve_ = std::move(resolveClip);
    json doc;
    std::string why;
    if (!ParseJsonBounded(jsonText, doc, &why)) {
        LogError(source + ": malformed JSON: " + why);
        return false;
    }
    if (!doc.is_object() || !doc.contains("groups")) {
        LogError(source + ": no \"groups\" list");
        return false;
    }
    if (!doc["groups"].is_array()) {
        LogError(source + ": \"groups\" must be a list");
        return false;
    }
    bool ok = true;
    int index = 0;
    for (const json& g : doc["groups"]) {
        // Until the name has been read, the position in the list, counted from 0, identifies the
        // group in the log.
        std::string label = "group #" + std::to_string(index++);
        // Missing keys and wrong types throw from the JSON library and join the explicit checks in
        // one handler. The group is appended only at the end of the block, so a half-read one
        // never gets into the list.
        try {
            SoundGroup group;
            group.name = g.at("name").get<std::string>();
            label = "group '" + group.name + "'";
            if (group.name.empty()) throw std::runtime_error("empty name");
            // The first definition stays; the later one is dropped and makes Load return false.
            if (Has(group.name)) throw std::runtime_error("defined twice");
            const std::string bus = g.value("bus", std::string("effects"));
            if (bus == "music") group.bus = AudioBus::Music;
            else if (bus != "effects") throw std::runtime_error("unknown bus '" + bus + "' (effects or music)");
            group.loop = g.value("loop", false);
            group.spatialBlend = std::clamp(g.value("spatialBlend", 0.0f), 0.0f, 1.0f);
            group.maxVoices = g.value("maxVoices", 0);
            if (group.maxVoices < 0) throw std::runtime_error("negative maxVoices");
            const std::string rule = g.value("retrigger", std::string("stopOldest"));
            if (rule == "ignore") group.retrigger = Retrigger::Ignore;
            else if (rule != "stopOldest") throw std::runtime_error("unknown retrigger '" + rule + "' (stopOldest or ignore)");
            const json& vars = g.at("variations");
            if (!vars.is_array() || vars.empty()) throw std::runtime_error("needs at least one variation");
            for (const json& v : vars) {
                SoundVariation var;
                var.clipPath = v.at("clip").get<std::string>();
                if (!IsSafeResourcePath(var.clipPath))
                    throw std::runtime_error("clip path '" + var.clipPath + "' leaves the resource root");
                ReadRange(v, "volume", var.volumeMin, var.volumeMax);
                ReadRange(v, "pitch", var.pitchMin, var.pitchMax);
                var.weight = v.value("weight", 1.0f);
                // Written as a negated comparison so that NaN fails too. Positive weights keep the
                // total in Play above zero.
                if (!(var.weight > 0.0f)) throw std::runtime_error("variation '" + var.clipPath + "' needs a weight > 0");
                if (var.volumeMin < 0.0f || var.volumeMax > 1.0f)
                    throw std::runtime_error("variation '" + var.clipPath + "' volume outside [0, 1]");
                if (!(var.pitchMin > 0.0f)) throw std::runtime_error("variation '" + var.clipPath + "' pitch must be > 0");
                group.variations.push_back(std::move(var));
            }
            groups_.push_back(std::move(group));
        } catch (const std::exception& e) {
            LogError(source + ": " + label + ": " + e.what());
            ok = false;
        }
    }
    return ok;
}

void SoundGroups::Add(SoundGroup group) {
    if (SoundGroup* existing = FindMutable(group.name)) *existing = std::move(group);
    else groups_.push_back(std::move(group));
}

void SoundGroups::SetRandom(RandomFunction random) {
    random_ = std::move(random);
}

float SoundGroups::Random01() {
    if (random_) {
        const float r = random_();
        // An injected source is forced into [0, 1], with NaN or infinity read as 0, so ranges
        // computed from it stay within their bounds.
        return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f;
    }
    seed_ = seed_ * 1664525u + 1013904223u;  // a plain LCG: reproducible everywhere
    // The upper 24 bits of the seed fit a float exactly, so the result runs from 0 up to but not
    // including 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

bool SoundGroups::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

const SoundGroup* SoundGroups::Find(std::string_view name) const {
    for (const SoundGroup& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

SoundGroup* SoundGroups::FindMutable(std::string_view name) {
    // Dropping const is legal here because this method is non-const and so groups_ is modifiable.
    return const_cast<SoundGroup*>(Find(name));
}

std::vector<std::string> SoundGroups::Names() const {
    std::vector<std::string> out;
    for (const SoundGroup& g : groups_) out.push_back(g.name);
    return out;
}

void SoundGroups::WarnOnce(const std::string& key, const std::string& text) {
    // insert reports true only for a new key. Play's "group:" and "clip:" prefixes keep the two
    // kinds of warning apart.
    if (warned_.insert(key).second) LogWarning(text);
}

VoicePtr SoundGroups::Play(std::string_view name, float volumeFraction, std::optional<float> pitch, double delaySeconds) {
    if (name.empty()) return nullptr;
    SoundGroup* group = FindMutable(name);
    if (!group) {
        WarnOnce("group:" + std::string(name), "Sound group not found: '" + std::string(name) + "'");
        return nullptr;
    }
    if (group->variations.empty()) return nullptr;

    // Pick by weight: one draw when there is a choice.
    std::size_t pick = 0;
    if (group->variations.size() > 1) {
        float total = 0.0f;
        for (const SoundVariation& v : group->variations) total += v.weight;
        float r = Random01() * total;
        // Weights 1 and 3 total 4: a draw of 0.2 gives r = 0.8, which falls below zero after the
        // first weight and picks index 0; a draw of 0.5 gives 2, leaves 1 and picks index 1.
        // Stopping one short of the end makes the last variation the fallback when the draw is
        // exactly 1 or rounding leaves a remainder.
        for (pick = 0; pick + 1 < group->variations.size(); ++pick) {
            r -= group->variations[pick].weight;
            if (r < 0.0f) break;
        }
    }
    SoundVariation& var = group->variations[pick];
    // A failed lookup is remembered as well, so a missing clip is not searched for on every play.
    // The flag decides, not the pointer: a clip set beforehand is kept only with resolved true.
    if (!var.resolved) {
        var.clip = resolve_ ? resolve_(var.clipPath) : nullptr;
        var.resolved = true;
    }
    if (!var.clip) {
        WarnOnce("clip:" + group->name + "/" + var.clipPath,
                 "Sound group '" + group->name + "': clip '" + var.clipPath + "' is missing");
        return nullptr;
    }

    // Checked after the clip is known, so a play that fails for lack of a clip does not cut off
    // voices already sounding.
    if (group->maxVoices > 0) {
        std::vector<VoicePtr> active = system_.VoicesOfGroup(group->name);
        if (static_cast<int>(active.size()) >= group->maxVoices) {
            if (group->retrigger == Retrigger::Ignore) return nullptr;
            // Makes room for one more voice, stopping from the front of the list: with a limit of
            // 3 and 3 active, only index 0 stops; with 5 active, indices 0 to 2 stop and 2 remain.
            for (std::size_t i = 0; i + static_cast<std::size_t>(group->maxVoices) <= active.size(); ++i) active[i]->Stop();
        }
    }

    // A draw is spent only on a real range, and volume comes before pitch; changing this shifts
    // the sequence that a seeded or injected source yields.
    const float volume = var.volumeMin < var.volumeMax
                             ? var.volumeMin + (var.volumeMax - var.volumeMin) * Random01()
                             : var.volumeMin;
    float finalPitch;
    if (pitch) finalPitch = *pitch;
    else if (var.pitchMin < var.pitchMax) finalPitch = var.pitchMin + (var.pitchMax - var.pitchMin) * Random01();
    else finalPitch = var.pitchMin;

    VoicePtr voice = system_.CreateVoice(group->bus);
    voice->SetClip(var.clip);
    voice->SetGroup(group->name);
    voice->SetLoop(group->loop);
    // A negative or non-finite fraction silences the voice, while one above 1 is passed on
    // unclamped.
    voice->SetVolume(volume * (std::isfinite(volumeFraction) ? std::max(0.0f, volumeFraction) : 0.0f));
    voice->SetPitch(finalPitch);
    voice->SetSpatialBlend(group->spatialBlend);
    voice->PlayDelayed(delaySeconds);
    return voice;
}

void SoundGroups::Stop(std::string_view name) {
    if (name.empty()) return;
    for (const VoicePtr& v : system_.VoicesOfGroup(name)) v->Stop();
}

void SoundGroups::FadeOut(std::string_view name, double seconds) {
    if (name.empty()) return;
    for (const VoicePtr& v : system_.VoicesOfGroup(name)) {
        if (v->isScheduled()) v->Stop();  // not heard yet: nothing to fade
        else v->FadeOut(seconds);
    }
}

void SoundGroups::StopAll() {
    // Goes by the groups loaded now, so voices of a bank being replaced must be stopped before
    // Load.
    for (const SoundGroup& g : groups_) Stop(g.name);
}

bool SoundGroups::IsPlaying(std::string_view name) const {
    return !name.empty() && !system_.VoicesOfGroup(name).empty();
}

}  // namespace engine::audio
