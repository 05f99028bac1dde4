#pragma once
// Store links of the cross-promotion client: turns the store addresses the server sends into the address
// to open (a store-app form, or the store's web form where the platform requires it, as desktops do),
// opens them through the device's link opener (which only lets http, https and market links through, with no
// shell) and tells whether a promoted game is installed (a look-up of its package id, never a command).
//
// Settings: "device.storeWebAddress" is the Android store's web start ("https://<host>/store/apps/"),
// "promotion.iosStoreHost" the iOS store's host.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/promot_protocol.h"

namespace Quillet {

class PromotPlatform {
public:
    struct PromotUrlKeys {
        PromotPlatformType platformType = PromotPlatformType::Unknown;
        std::string appUrlIdHeader;
        std::string publisherUrlIdHeader;
        std::string publisherAppStoreUrlNameHeader;
        std::string publisherBrowerUrlNameHeader;
        std::string appStoreUrlStart;
        std::string browerUrlStart;

        // The first row of that platform, or none after "Didn't find <platform> url keys configure".
        static const PromotUrlKeys* GetPromotUrlKeys(PromotPlatformType platform);
        bool GetTargetId(std::string_view address, bool& isApp, bool& isPublisherName, bool& isPublisherId,
                         std::string& id) const;
        std::string GetTargetId(std::string_view address) const;
        std::string CheckTargetUrl(std::string_view address, bool requireBrowerUrl) const;
        // The last place of `header` in the address, ignoring letter case; the id is the rest of the address.
        static bool ContainHeaderAndTrim(std::string_view address, std::string& id, size_t& index, bool& flag,
                                         std::string_view header);
        std::string ToString() const;
    };

    // The two rows (Android, IOS), made on first use.
    static const std::vector<PromotUrlKeys>& urlKeys();

    // The platform of the promoted stores; Unknown resolves to Android here (no iPhone build) and is stored back.
    static PromotPlatformType GetTargetPromotPlatform();
    // Where the manager keeps its platform setting (null: a setting of this class).
    static inline PromotPlatformType* managerPlatform = nullptr;

    // Desktop builds open the web form of store pages (no store app to take a store-app address).
    static inline bool requireBrowerUrlOnDevice = true;

    static bool OpenMarketPage(std::string_view address);
    static std::string OpenMarketPage(std::string_view address, PromotPlatformType platform);
    static std::string CheckTargetUrl(std::string_view address, PromotPlatformType platform);
    static std::string CheckTargetUrl(std::string_view address, PromotPlatformType platform, bool requireBrowerUrl);
    static std::string GetTargetId(std::string_view address, PromotPlatformType platform);

    static bool IsInstalled(const PromotResponseGameInfo& game);
    static bool IsInstalled(PromotPlatformType platform, std::string_view address, float simulateInstallPercent);
    // Only the development editor forgets installed games; in the game this does nothing.
    static void ClearCacheInstalledInfos() {}

    // The installed-package query (the device's, unless replaced).
    static inline std::function<bool(std::string_view packageId)> packageQuery;

    static const std::map<PromotPlatformType, std::vector<std::string>>& cacheInstalledInfos() {
        return cacheInstalledInfos_;
    }
    static void ResetForTests();

private:
    static inline std::map<PromotPlatformType, std::vector<std::string>> cacheInstalledInfos_;
    static inline PromotPlatformType ownPlatform_ = PromotPlatformType::Unknown;
    static inline std::optional<std::vector<PromotUrlKeys>> rows_;  // made once per run
};

}  // namespace Quillet
