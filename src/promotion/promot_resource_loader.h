#pragma once
// One promotion picture or video on the device: which server resource it is, how far its download has come,
// the bytes, the picture made from them and its cached file. Bytes are checked against the server's MD5
// (when it sends one) and saved into the promotion cache under the resource's disk-safe cache name; a name
// that is not fit for the disk keeps the resource in memory only. Pictures over 5 MiB or 8192 pixels a side
// are refused before decoding.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/promot_protocol.h"

namespace engine::ui { class Sprite; }

namespace Quillet {

enum class PromotResourceInfoLoaderState { None = 0, InRequesting = 1, Success = 2, Failed = 3, DelayInRequesting = 4 };
const char* PromotResourceInfoLoaderStateName(PromotResourceInfoLoaderState state);

class PromotResourceInfoLoader {
public:
    PromotResourceInfoLoaderState state = PromotResourceInfoLoaderState::None;
    std::optional<PromotResponseResourceInfo> resourceInfo;

    PromotResourceInfoLoader() = default;
    explicit PromotResourceInfoLoader(PromotResponseResourceInfo info) : resourceInfo(std::move(info)) {}

    bool InRequesting() const {
        return state == PromotResourceInfoLoaderState::InRequesting ||
               state == PromotResourceInfoLoaderState::DelayInRequesting;
    }
    // The cached file's path when it exists, else empty.
    std::string GetCachesDirFilePath() const;
    // A finished download (nothing or empty bytes: Failed). A file already cached under the name is kept,
    // unless the record carries an MD5 the cached file no longer matches (then the fresh bytes replace it).
    void SetData(std::optional<std::vector<std::uint8_t>> bytes);
    // Bytes read back from the cache. A file that no longer matches the record's MD5 is deleted so the next
    // download replaces it; the loader is then Failed.
    void SetDataFromCache(std::vector<std::uint8_t> bytes);
    // Lower-case hex MD5 of the bytes equals `expected` exactly (letter case included).
    static bool CheckMd5(std::span<const std::uint8_t> bytes, std::string_view expected);
    // Re-points the loader at a new record of the same id: bytes, picture and path dropped, state None.
    void ResetInfo(PromotResponseResourceInfo info);
    // The picture (decoded once), or none.
    std::shared_ptr<engine::ui::Sprite> GetSprite();
    // The cached file's path for players that read files.
    std::string GetFilePath();
    std::string ToString() const;
    const std::vector<std::uint8_t>& data() const { return data_; }
    int decodeCount() const { return decodeCount_; }

    // List operations, matching loaders by their records' resource_id.
    using List = std::vector<std::shared_ptr<PromotResourceInfoLoader>>;
    static int IndexOf(const List& list, const PromotResourceInfoLoader& loader);
    static int IndexOf(const List& list, const PromotResponseResourceInfo& info);
    static bool Contains(const List& list, const PromotResourceInfoLoader& loader);
    static void AddWithCheck(List& list, std::shared_ptr<PromotResourceInfoLoader> loader);
    static bool RemoveWithCheck(List& list, const PromotResourceInfoLoader& loader);

private:
    void Fail(std::string_view why);
    std::vector<std::uint8_t> data_;
    std::shared_ptr<engine::ui::Sprite> sprite_;
    std::string filePath_;
    int decodeCount_ = 0;
};

struct PromotResourceInfoLoaderArray {
    PromotResourceType resourceType = PromotResourceType::Icon;
    PromotResourceInfoLoader::List loaders;
    // The loaders of that kind; a kind asked for the first time gets a new, empty array appended.
    static PromotResourceInfoLoader::List& GetLoaders(std::vector<PromotResourceInfoLoaderArray>& arrays,
                                                      PromotResourceType type);
};

}  // namespace Quillet
