#pragma once
// The master volumes kept in the key-value store (engine::Prefs): floats under "MA_sfxVolume" and
// "MA_musicVolume", absent until first written, durable when a write returns.
#include <optional>
#include <string>

#include "engine/audio/volume_store.h"

namespace engine::audio {

class PrefsVolumeStore : public VolumeStore {
public:
    // The stored float; an int under the key reads as that number; nothing when absent or of another type.
    std::optional<float> GetFloat(const std::string& key) const override;
    // Writes the float through to the store at once.
    void SetFloat(const std::string& key, float value) override;
};

}  // namespace engine::audio
