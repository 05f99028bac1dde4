#pragma once
// The cross-promotion manager: one persistent object "QuilletManagers" that owns what the client knows of the
// promotion server (the promote flag with its switch board, the promoted game lists, the house-ad views).
// The services facade starts it with the device's location zone and language once the permissions are answered.
//
// With no promotion server configured (setting "promotion.host" empty, the default) every request fails at once:
// the flag never arrives, promotion stays disabled, the paid-ad switches read as on, and no house ad or game list
// is ever ready. The requests, lists and views themselves are not built here yet.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "services/ad_manager.h"
#include "services/interstitial_ad_position.h"

namespace Quillet {

enum class PromotBannerPosition { Top = 0, Botton = 1 };

struct PromotBannerShowOptions {
    PromotBannerPosition Position = PromotBannerPosition::Top;
    ::PromotBannerType Size = ::PromotBannerType::Banner;
};

// The server's promote flag: its switch texts are empty (and the ids and links unset) until an answer arrives.
struct PromotResponseBodyPromotFlag {
    bool enable_promote_other = false;
    std::string enable_cash_ad_banner;
    std::string enable_cash_ad_interstitial;
    std::string enable_cash_ad_rewardedvideo;
    std::string enable_offerwall;
    std::string enable_moregame_interstitial;
    std::string enable_rewardad_interstitial;
    std::vector<int> enable_interstitial_pos;
    bool parsed = false;  // the record came from a server answer
    std::string account_id;
    std::string game_id;
    std::string account_url;
    std::string game_url;

    // True unless the answer was parsed, its position list is non-empty and the position is not in it.
    bool CheckAllowInterstitialAd(InterstitialAdPosition position) const;
};

class QuilletManagers : public engine::Component {
    ENGINE_TYPE(QuilletManagers)

    bool hasSetCountryAndLang = false;
    std::string country = "Unknown";
    std::string lang = "Unknown";
    bool debugFlag = false;
    PromotResponseBodyPromotFlag promotFlag;
    // The house banner's remembered options (the facade copies the paid banner's onto them).
    static inline PromotBannerShowOptions preBannerShowOptions{};
    static inline bool isBannerWantShowNow = false;

    static inline engine::Ref<QuilletManagers> instance;
    static inline bool firstInit = true;

    // The live manager; else the first one in the loaded scenes; else a new object "QuilletManagers".
    static QuilletManagers* Instance();

    void Awake() override;
    void Update() override;

    // Start-up with the device's location zone and language ("Unknown" for an empty one), then a forced Init.
    void Init(const std::string& locationZone, const std::string& deviceLanguage);
    void Init(bool forceClearAll);
    void Init() { Init(true); }

    // The configured server base address (setting "promotion.host"); empty: promotion is off.
    static std::string ServerAddress();

    // Flag readers.
    bool enablePromot() const { return promotFlag.enable_promote_other; }
    bool enableCashAd_Banner() const;
    bool enableCashAd_Interstitial() const;
    bool enableCashAd_RewardVideo() const;
    bool enableOfferWall() const;
    bool enableMoreGameInterstitial() const;
    bool enableRewardAdInterstitial() const;
    bool CheckAllowInterstitialAd(InterstitialAdPosition position) const;

    // Game lists: no list is ever loaded without a server.
    int promotGamesCount() const { return 0; }
    bool hasLoadPromotGameList() const { return promotGamesCount() > 0; }

    // House-ad readiness.
    bool IsPromotBannerReady() const { return false; }
    bool IsPromotInterstitialReady() const { return false; }
    bool IsPromotFullScreenInterstitialReady() const { return false; }

    // House-ad display.
    bool IsInShowingBanner() const { return false; }
    void ShowBannerAd(const PromotBannerShowOptions& options);
    void HideBannerAd();
    void ShowInterstitialAds();
    void ShowFullScreenInterstitialAds();
    bool InShowingInterstitalTypePromotItem() const { return false; }
    bool InShowingPromotMoregames() const { return false; }
    // The tabbed more-games window, or with publisherPage the publisher page named by the flag.
    void OpenPromotMoreGames(bool publisherPage);
    // This game's store page named by the flag.
    void OpenGameMarketPage();

    // The client's log line: "Quillet:\t" + message + " -> Time:" + seconds since start.
    static void QuilletLog(const std::string& message, bool error = false);

private:
    bool willDestroy_ = false;
};

}  // namespace Quillet
