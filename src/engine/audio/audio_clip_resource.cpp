// Audio clips as resources: Resources::Load<AudioClip>("Sounds/click") finds Sounds/click.wav (or .ogg) under
// the resource root, decodes it once and caches it; fields of type ClipPtr take {"$asset": "Sounds/click"}.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/base/log.h"
#include "engine/scene/resources.h"

namespace engine::audio {
namespace {

std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& file, std::string_view path) {
    std::string bytes;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxClipFileBytes) {
        LogError("Cannot decode audio clip " + file.string() + ": file larger than " +
                 std::to_string(kMaxClipFileBytes >> 20) + " MiB");
        return nullptr;
    }
    if (!ReadFileText(file, bytes)) {
        LogError("Cannot read audio clip " + file.string());
        return nullptr;
    }
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ClipLoadResult r = AudioClip::Decode(data, std::string(path));
    if (!r) {
        LogError("Cannot decode audio clip " + file.string() + ": " + r.error);
        return nullptr;
    }
    return std::const_pointer_cast<AudioClip>(r.clip);
}

[[maybe_unused]] const bool kClipLoader = [] {
    Resources::RegisterLoader<AudioClip>("AudioClip", {".wav", ".ogg"}, LoadClip);
    return true;
}();

}  // namespace
}  // namespace engine::audio
