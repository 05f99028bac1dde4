/*
 * Recognises what a store address points to, rebuilds it in the form to open, and looks up whether
 * its package is installed. GetTargetId uses the rows from urlKeys to find the kind and id of an
 * address, and CheckTargetUrl joins a start, a header and that id again. IsInstalled gets the
 * package id by the same route and remembers positive answers. The settings must be loaded before
 * the first use, which fixes the rows until ResetForTests.
 */
#include "promotion/promot_platform.h"

#include <algorithm>

#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "platform/device/device.h"

namespace Quillet {

using Keys = PromotPlatform::PromotUrlKeys;

const std::vector<Keys>& PromotPlatform::urlKeys() {
    if (!rows_) rows_ = [] {
        std::string androidWeb = engine::Settings::GetString("device.storeWebAddress");
        // The headers are appended directly, so a missing slash would run the path into
        // "details?id=". An empty setting stays empty.
        if (!androidWeb.empty() && androidWeb.back() != '/') androidWeb += '/';
        const std::string iosHost = engine::Settings::GetString("promotion.iosStoreHost");
        return std::vector<Keys>{
            {PromotPlatformType::Android, "details?id=", "dev?id=", "search?q=pub:", "developer?id=", "market://",
             androidWeb},
            {PromotPlatformType::IOS, "app/id", "developer/id", "", "", "itms://" + iosHost + "/",
             "https://" + iosHost + "/"},
        };
    }();
    return *rows_;
}

// The result points into the stored rows and must not be kept past ResetForTests, which drops
// them.
const Keys* Keys::GetPromotUrlKeys(PromotPlatformType platform) {
    for (const auto& k : urlKeys())
        if (k.platformType == platform) return &k;
    PromotDebug::PrintMessage("Didn't find " + EnumName(platform) + " url keys configure");
    return nullptr;
}

bool Keys::ContainHeaderAndTrim(std::string_view address, std::string& id, size_t& index, bool& flag,
                                std::string_view header) {
    flag = false;
    // An empty header, as in the IOS row, would be found at the end of any address and set flag
    // with an empty id.
    if (header.empty()) return false;
    const std::string lowAddress = engine::text::ToLowerInvariant(address);
    const std::string lowHeader = engine::text::ToLowerInvariant(header);
    const auto at = lowAddress.rfind(lowHeader);
    if (at == std::string::npos) return false;
    flag = true;
    index = at;
    // The search runs on lowered copies but the id is cut from the original, so its letter case
    // survives; this needs lowering to keep the length.
    id = std::string(address.substr(at + header.size()));
    return true;
}

bool Keys::GetTargetId(std::string_view address, bool& isApp, bool& isPublisherName, bool& isPublisherId,
                       std::string& id) const {
    id.clear();
    isApp = isPublisherName = isPublisherId = false;
    if (address.empty()) {
        PromotDebug::LogError("Empty appOrPublisherUrl");
        return false;
    }
    size_t index = 0;
    // Headers are tried in turn, and the first that yields a non-empty id ends the search.
    if (id.empty()) ContainHeaderAndTrim(address, id, index, isApp, appUrlIdHeader);
    if (id.empty()) ContainHeaderAndTrim(address, id, index, isPublisherName, publisherBrowerUrlNameHeader);
    if (id.empty()) {
        bool storeName = false;
        ContainHeaderAndTrim(address, id, index, storeName, publisherAppStoreUrlNameHeader);
        isPublisherName = isPublisherName || storeName;
    }
    if (id.empty()) ContainHeaderAndTrim(address, id, index, isPublisherId, publisherUrlIdHeader);
    if (!id.empty()) return true;
    PromotDebug::PrintMessage("Unknown Type Url:  " + std::string(address) + " --> with : " + ToString());
    // An unrecognised address comes back whole as the id, so the string overload returns a bare
    // "com.a.b" as it is, and IsInstalled can look it up as a package.
    id = std::string(address);
    return false;
}

std::string Keys::GetTargetId(std::string_view address) const {
    bool a = false, n = false, p = false;
    std::string id;
    GetTargetId(address, a, n, p, id);
    return id;
}

std::string Keys::CheckTargetUrl(std::string_view address, bool requireBrowerUrl) const {
    bool isApp = false, isName = false, isId = false;
    std::string id;
    if (!GetTargetId(address, isApp, isName, isId, id)) return std::string(address);
    const bool web = requireBrowerUrl || (isId && platformType == PromotPlatformType::Android);
    const std::string& start = web ? browerUrlStart : appStoreUrlStart;
    std::string header;
    // In the last branch web equals requireBrowerUrl, as the two differ only for publisher ids, so
    // start and header come from the same form.
    if (isApp) header = appUrlIdHeader;
    else if (isId) header = publisherUrlIdHeader;
    else header = requireBrowerUrl ? publisherBrowerUrlNameHeader : publisherAppStoreUrlNameHeader;
    return start + header + id;
}

std::string Keys::ToString() const {
    return "[" + EnumName(platformType) + ", " + appUrlIdHeader + ", " + publisherUrlIdHeader + ", " +
           publisherAppStoreUrlNameHeader + ", " + appStoreUrlStart + "]";
}

PromotPlatformType PromotPlatform::GetTargetPromotPlatform() {
    PromotPlatformType& setting = managerPlatform ? *managerPlatform : ownPlatform_;
    if (setting == PromotPlatformType::Unknown) setting = PromotPlatformType::Android;
    return setting;
}

std::string PromotPlatform::CheckTargetUrl(std::string_view address, PromotPlatformType platform,
                                           bool requireBrowerUrl) {
    const Keys* keys = Keys::GetPromotUrlKeys(platform);
    return keys ? keys->CheckTargetUrl(address, requireBrowerUrl) : std::string(address);
}

std::string PromotPlatform::CheckTargetUrl(std::string_view address, PromotPlatformType platform) {
    return CheckTargetUrl(address, platform, requireBrowerUrlOnDevice);
}

std::string PromotPlatform::GetTargetId(std::string_view address, PromotPlatformType platform) {
    const Keys* keys = Keys::GetPromotUrlKeys(platform);
    return keys ? keys->GetTargetId(address) : std::string();
}

std::string PromotPlatform::OpenMarketPage(std::string_view address, PromotPlatformType platform) {
    const std::string url = CheckTargetUrl(address, platform);
    if (!url.empty()) {
        PromotDebug::Log(url);
        platform::device::OpenLink(url);  // refuses every scheme but http, https and market
    }
    // Returned even when the device refuses the link; the bool overload therefore reports a
    // non-empty address, not an opened page.
    return url;
}

bool PromotPlatform::OpenMarketPage(std::string_view address) {
    return !OpenMarketPage(address, GetTargetPromotPlatform()).empty();
}

bool PromotPlatform::IsInstalled(const PromotResponseGameInfo& game) {
    return IsInstalled(GetTargetPromotPlatform(), game.url, 0);
}

// The cache compares the whole address, so two spellings of one game's address are looked up
// separately. Only positive answers are stored: a game installed later is still found, and one
// removed later keeps counting as installed until ResetForTests.
bool PromotPlatform::IsInstalled(PromotPlatformType platform, std::string_view address, float) {
    // The editor's install simulation (the percentage) does not exist in the game.
    if (auto it = cacheInstalledInfos_.find(platform); it != cacheInstalledInfos_.end() &&
        std::find(it->second.begin(), it->second.end(), address) != it->second.end())
        return true;
    if (platform != PromotPlatformType::Android) {
        PromotDebug::LogError("didn't integrate IsInstalled method of Platform:(" + EnumName(platform) + ")");
        return false;
    }
    const std::string id = GetTargetId(address, PromotPlatformType::Android);
    if (id.empty()) {
        PromotDebug::LogError("Empty Bundle");
        return false;
    }
    bool installed = false;
    try {
        installed = packageQuery ? packageQuery(id) : platform::device::IsPackageInstalled(id);
    } catch (const std::exception& ex) {
        // A failed query counts as not installed and is not stored, so the next call asks again.
        PromotDebug::Log(ex.what());
        return false;
    }
    if (!installed) return false;
    PromotDebug::PrintMessage(id + " has Installed");
    cacheInstalledInfos_[platform].emplace_back(address);
    return true;
}

void PromotPlatform::ResetForTests() {
    cacheInstalledInfos_.clear();
    ownPlatform_ = PromotPlatformType::Unknown;
    requireBrowerUrlOnDevice = true;
    packageQuery = nullptr;
    // Makes the next urlKeys call read the settings again.
    rows_.reset();
}

namespace {
void ResetInTestWorld(engine::Engine& engine) {
    if (engine.isTestWorld()) PromotPlatform::ResetForTests();
}
// The same reset serves both callbacks, so neither a cached install nor a replaced packageQuery
// passes from one test world to the next.
const engine::EngineModuleRegistrar kPromotPlatformModule({"promotion_platform", 62, ResetInTestWorld,
                                                           ResetInTestWorld});
}  // namespace

}  // namespace Quillet
