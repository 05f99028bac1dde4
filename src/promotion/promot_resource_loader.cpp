/*
 * Takes one promotion resource from raw bytes to something that can be shown, and keeps lists of
 * such loaders. Bytes come in through SetData after a download or SetDataFromCache after a disk
 * read; both end either in Success with data_ filled or in Failed with bytes, picture and path
 * dropped. GetSprite and GetFilePath do their work on request from the Success state and keep the
 * result for later calls. ResetInfo takes the loader back to None for another record.
 */
#include "promotion/promot_resource_loader.h"

#include <algorithm>

#include "engine/gfx/image_io.h"
#include "engine/gfx/texture2d.h"
#include "engine/ui/sprite.h"
#include "platform/digest/digest.h"
#include "platform/http/http.h"
#include "promotion/promot_cache.h"

namespace Quillet {

using State = PromotResourceInfoLoaderState;

const char* PromotResourceInfoLoaderStateName(PromotResourceInfoLoaderState state) {
    switch (state) {
        case State::None: return "None";
        case State::InRequesting: return "InRequesting";
        case State::Success: return "Success";
        case State::Failed: return "Failed";
        case State::DelayInRequesting: return "DelayInRequesting";
    }
    // Reached for a value outside the enumerators, such as one cast from an integer.
    return "None";
}

namespace {
std::string SafeName(const std::optional<PromotResponseResourceInfo>& info) {
    return info ? info->GetSafeCacheFileName() : std::string();
}
}  // namespace

std::string PromotResourceInfoLoader::GetCachesDirFilePath() const {
    const std::string name = SafeName(resourceInfo);
    return name.empty() ? std::string() : PromotCache::CheckCachesDirFileExitPath(name);
}

// Both callers here skip this check when the record carries no MD5, so a resource without a digest
// is accepted as it is.
bool PromotResourceInfoLoader::CheckMd5(std::span<const std::uint8_t> bytes, std::string_view expected) {
    const std::string current = platform::digest::Md5Hex(bytes).value_or("");
    if (current == expected) return true;
    PromotDebug::LogError("FileMD5:" + std::string(expected) + ", current md5 " + current);
    return false;
}

// An empty reason fails without a log line. resourceInfo is kept, so a failed loader can still be
// found in a list by its id.
void PromotResourceInfoLoader::Fail(std::string_view why) {
    if (!why.empty()) PromotDebug::LogError(std::string(why));
    data_.clear();
    data_.shrink_to_fit();
    sprite_.reset();
    filePath_.clear();
    state = State::Failed;
}

void PromotResourceInfoLoader::SetData(std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes || bytes->empty()) {
        Fail("");
        return;
    }
    const std::string md5 = resourceInfo ? resourceInfo->md5 : std::string();
    // The check comes before the move and the save, so bytes with the wrong digest never reach
    // data_ or the cache.
    if (!md5.empty() && !CheckMd5(*bytes, md5)) {
        Fail("Error Data File MD5" + (resourceInfo ? resourceInfo->ToString() : std::string()));
        return;
    }
    data_ = std::move(*bytes);
    filePath_.clear();
    const std::string name = SafeName(resourceInfo);
    if (!name.empty()) {
        // A cached file that no longer matches the record's digest is stale and replaced by these bytes.
        bool stale = false;
        // Without an MD5 there is nothing to compare a cached file with, so stale stays false.
        if (!md5.empty()) {
            const std::string existing = PromotCache::CheckCachesDirFileExitPath(name);
            if (!existing.empty())
                stale = platform::digest::HexOfFile(platform::digest::Algorithm::Md5, existing).value_or("") != md5;
        }
        filePath_ = PromotCache::SaveFileToCachesDir(name, data_, stale);
    }
    state = State::Success;
}

void PromotResourceInfoLoader::SetDataFromCache(std::vector<std::uint8_t> bytes) {
    const std::string md5 = resourceInfo ? resourceInfo->md5 : std::string();
    // Empty bytes skip the digest test and fail further down, so a read that brought nothing does
    // not delete the cache file.
    if (!bytes.empty() && !md5.empty() && !CheckMd5(bytes, md5)) {
        PromotCache::DeleteCacheFile(SafeName(resourceInfo));
        Fail("Error Data File MD5" + (resourceInfo ? resourceInfo->ToString() : std::string()) +
             " (stale cached file removed)");
        return;
    }
    if (bytes.empty()) {
        Fail("");
        return;
    }
    data_ = std::move(bytes);
    // The bytes came from the cache, so the path is looked up and nothing is written.
    filePath_ = GetCachesDirFilePath();
    state = State::Success;
}

// decodeCount_ runs on, counting decodes over the loader's whole life and not per record. A sprite
// already handed out lives on with its holders.
void PromotResourceInfoLoader::ResetInfo(PromotResponseResourceInfo info) {
    resourceInfo = std::move(info);
    sprite_.reset();
    data_.clear();
    filePath_.clear();
    state = State::None;
}

std::shared_ptr<engine::ui::Sprite> PromotResourceInfoLoader::GetSprite() {
    // Covers both the kept picture and a loader that is not ready, which yields null. A failed
    // decode sets Failed, so later calls stop here and do not decode the same bytes again.
    if (sprite_ || state != State::Success) return sprite_;
    if (data_.empty()) {
        PromotDebug::LogError("Data Load Error with empty");
        return nullptr;
    }
    const std::string url = resourceInfo ? resourceInfo->url : std::string();
    if (data_.size() > platform::http::kMaxImageBytes) {
        Fail(url + "except :picture larger than the cap of " + std::to_string(platform::http::kMaxImageBytes) +
             " bytes");
        return nullptr;
    }
    // Counted before decoding, so failed attempts are included.
    ++decodeCount_;
    std::string error;
    const engine::gfx::ImageLimits limits{engine::gfx::kMaxDownloadImageSide, engine::gfx::kMaxDownloadImageBytes};
    auto image = engine::gfx::DecodeImage(data_, limits, &error);
    std::shared_ptr<engine::gfx::Texture2D> texture;
    if (image) texture = engine::gfx::Texture2D::FromRgbaTopDown(image->width, image->height, image->rgba);
    // Catches a failed decode and a failed texture alike; in the second case error may be empty
    // and the fixed text is used.
    if (!texture) {
        Fail(url + "except :" + (error.empty() ? std::string("texture could not be made") : error));
        return nullptr;
    }
    sprite_ = engine::ui::Sprite::Create(std::move(texture));  // whole image, pivot at the centre
    return sprite_;
}

std::string PromotResourceInfoLoader::GetFilePath() {
    // An empty path is not remembered as final: each later call in Success looks in the cache
    // again.
    if (!filePath_.empty() || state != State::Success) return filePath_;
    if (data_.empty()) {
        PromotDebug::LogError("Data Load Error with empty");
        return filePath_;
    }
    filePath_ = GetCachesDirFilePath();
    return filePath_;
}

std::string PromotResourceInfoLoader::ToString() const {
    return "(" + (resourceInfo ? resourceInfo->resource_id : std::string("Null Resource Info")) + "," +
           PromotResourceInfoLoaderStateName(state) + ")";
}

// Null entries and loaders without a record are passed over, and the first match wins.
int PromotResourceInfoLoader::IndexOf(const List& list, const PromotResponseResourceInfo& info) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->resourceInfo && list[i]->resourceInfo->resource_id == info.resource_id)
            return static_cast<int>(i);
    return -1;
}

int PromotResourceInfoLoader::IndexOf(const List& list, const PromotResourceInfoLoader& loader) {
    return loader.resourceInfo ? IndexOf(list, *loader.resourceInfo) : -1;
}

bool PromotResourceInfoLoader::Contains(const List& list, const PromotResourceInfoLoader& loader) {
    return IndexOf(list, loader) >= 0;
}

// A loader without a record has no id to compare, so it is appended without a duplicate check.
void PromotResourceInfoLoader::AddWithCheck(List& list, std::shared_ptr<PromotResourceInfoLoader> loader) {
    if (loader && !Contains(list, *loader)) list.push_back(std::move(loader));
}

// Matching goes by id, so the entry erased may be a different object from the one passed in.
bool PromotResourceInfoLoader::RemoveWithCheck(List& list, const PromotResourceInfoLoader& loader) {
    const int i = IndexOf(list, loader);
    if (i < 0) return false;
    list.erase(list.begin() + i);
    return true;
}

// The reference points into an element of arrays. A later call that appends a new kind can
// reallocate the vector and leave earlier references dangling, so use it before asking for another
// kind.
PromotResourceInfoLoader::List& PromotResourceInfoLoaderArray::GetLoaders(
    std::vector<PromotResourceInfoLoaderArray>& arrays, PromotResourceType type) {
    for (auto& a : arrays)
        if (a.resourceType == type) return a.loaders;
    arrays.push_back(PromotResourceInfoLoaderArray{type, {}});
    return arrays.back().loaders;
}

}  // namespace Quillet
