#pragma once
// Where the two master volumes are kept between runs; the app plugs in the key-value store.
#include <map>
#include <optional>
#include <string>

namespace engine::audio {

inline constexpr const char* kEffectsVolumeKey = "MA_sfxVolume";
inline constexpr const char* kMusicVolumeKey = "MA_musicVolume";

class VolumeStore {
public:
    virtual ~VolumeStore() = default;
    // The stored value, or nothing when the key was never written.
    virtual std::optional<float> GetFloat(const std::string& key) const = 0;
    // Stores a value; durable when it returns.
    virtual void SetFloat(const std::string& key, float value) = 0;
};

// A store in memory, for tests and for running without a key-value store.
class MemoryVolumeStore : public VolumeStore {
public:
    std::optional<float> GetFloat(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    bool Has(const std::string& key) const { return values_.count(key) != 0; }

private:
    std::map<std::string, float> values_;
};

}  // namespace engine::audio
