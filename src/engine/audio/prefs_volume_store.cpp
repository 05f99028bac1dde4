#include "engine/audio/prefs_volume_store.h"

#include <cmath>
#include <limits>

#include "engine/data/prefs.h"

namespace engine::audio {

std::optional<float> PrefsVolumeStore::GetFloat(const std::string& key) const {
    if (!Prefs::HasKey(key)) return std::nullopt;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float f = Prefs::GetFloat(key, nan);
    if (!std::isnan(f)) return f;
    // Another type under the key: an int still means a volume (1 or 0), anything else is no value.
    constexpr int kNone = std::numeric_limits<int>::min();
    const int i = Prefs::GetInt(key, kNone);
    if (i != kNone) return static_cast<float>(i);
    return std::nullopt;
}

void PrefsVolumeStore::SetFloat(const std::string& key, float value) {
    Prefs::SetFloat(key, value);
}

}  // namespace engine::audio
