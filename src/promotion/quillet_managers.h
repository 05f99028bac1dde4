#pragma once
// The one manager of the cross-promotion client: it asks the promotion server for the promote flag (the switch
// board that also governs the paid ads), the active list of promoted games and the per-kind lists made from it,
// the paged inactive list, the broadcasts and replacement resources, answers the views' pending game-list
// requests, and decides which games are ready to be shown as house ads (their pictures or videos on the
// device), running the download queue (at most maxResourceLoading downloads at once).
//
// Start-up: Init(zone, language) -> flag -> start event -> install event -> active list -> broadcasts ->
// inactive pages. With no server configured every request fails at once: the flag is asked twice, promotion
// stays disabled, nothing is ever ready and the paid-ad switches read "on".
//
// Requests and downloads are routines of this component; Init stops them all (safe from inside one of them)
// and lowers the connector's busy flag. Everything runs on the main thread (an answer's text is parsed on a
// worker thread by the connector; its records are read here).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/promot_protocol.h"
#include "promotion/promot_resource_loader.h"
#include "promotion/promot_types.h"
#include "services/ad_manager.h"

namespace Quillet {

enum class PromotBannerPosition { Top = 0, Botton = 1 };

// Where and how large the house banner shows (the facade copies the paid banner's options onto it).
struct PromotBannerShowOptions {
    PromotBannerPosition Position = PromotBannerPosition::Top;
    ::PromotBannerType Size = ::PromotBannerType::Banner;
};

using PromotGame = PromotResponseGameInfoAndResource;
using PromotGameList = std::vector<PromotGame>;

// A view's request for a game list, answered once the list can answer it.
struct GetGameInfoRequest {
    engine::Ref<engine::GameObject> item;
    bool hasItem = false;  // a request made without a scene object is never dropped for a missing one
    std::function<void(const PromotGameList*)> callback;
    int targetIndex = 0;
    int state = 1;  // 1 waiting, 2 answered
};

// A type group: the ready games of views that bring their own list of resource types.
struct PromotResourceReadyInfo {
    std::vector<PromotResourceType> resourceTypes;  // sorted ascending
    std::vector<PromotGame> resourceReadyGames;
};

class QuilletManagers : public engine::Component {
    ENGINE_TYPE(QuilletManagers)

public:
    // ---------------------------------------------------------------- settings (template values)
    std::string bundle_;  // read through bundle(): empty means the application identifier
    PromotPlatformType platform_ = PromotPlatformType::Unknown;
    bool hasSetCountryAndLang = false;
    bool debugFlag = false;
    bool simulateInstallInEditor = false;
    float simulateInstallPercent = 0.25f;
    bool cullInstalledGames_ = true;
    bool cullEmptyOfferWallReward_ = true;
    int failReconnectDelay = 10;
    float autoFreshResourceTypeTimeInterval = 10;
    int defaultMaxRetryCount = 1;
    std::vector<PromotResourceType> promotListResourceTypes;
    std::vector<PromotResourceType> promotListReplaceRequireResourceTypes;
    std::vector<PromotResourceType> promotBannerResourceTypes{PromotResourceType::Icon};
    std::vector<PromotResourceType> promotInterstitialResourceTypes;
    std::vector<PromotResourceType> promotFullScreenInterstitialResourceTypes;
    std::vector<PromotResourceType> promotVideoResourceTypes;
    std::vector<PromotResourceType> unPromotResourceTypes{PromotResourceType::Icon};
    int maxVideoCacheResourceCount = 10;
    int maxImageCacheResourceCount = 200;
    int preLoadPromotInterstitialResourceCount = 5;
    int maxResourceLoading = 5;
    std::string expireErrorCode = "403";
    std::string expireErrorKeyWord = "<Expires>";
    int maxExpiresResourceUrlCount = 0;
    float minSendEventOffsetTime = 60;
    // Expired addresses re-initialise the lists at most once in this many seconds of real time.
    double expiresReInitInterval = 60;

    // ---------------------------------------------------------------- server state
    PromotResponseBodyPromotFlag promotFlag;
    bool hasRetryRequestPromotFlag = false;
    bool hasRetryRequestPromotList = false;
    std::map<std::string, int> retryActionRecord;

    PromotResponseBodyOnPromotGames promotGamesInfo;
    PromotGameList promotGames;
    PromotGameList promotGames_Installed;
    PromotGameList promotGames_Addition;
    PromotGameList promotInterstitialGames;
    PromotGameList promotFullScreenInterstitialGames;
    PromotGameList promotVideoGames;
    PromotGameList promotBannerResourceReadyGames;
    PromotGameList promotInterstitialResourceReadyGames;
    PromotGameList promotFullScreenInterstitialResourceReadyGames;
    PromotGameList promotVideoResourceReadyGames;
    std::vector<std::shared_ptr<PromotResourceReadyInfo>> unSpeicalItemResourceReadyInfoList;
    PromotGameList unPromotGames;
    int unPromotGamesCurrentPage = 1;
    int unPromotGamesPageElementCount = -1;
    std::optional<PromotResponseBodyGameBroadcasts> promotBroadcasts;

    std::vector<std::shared_ptr<GetGameInfoRequest>> cacheGetPromotGameInfosCallbacks;
    std::vector<std::shared_ptr<GetGameInfoRequest>> cacheGetUnPromotGameInfosCallbacks;

    // View references (made and shown by the display control); Init destroys those that exist.
    engine::Ref<engine::GameObject> currentPromotBannerItem;
    engine::Ref<engine::GameObject> currentPromotInterstital;
    engine::Ref<engine::GameObject> currentPromotFullScreenInterstital;
    engine::Ref<engine::GameObject> currentPromotMoregames;
    std::vector<engine::Ref<engine::GameObject>> lockBannerItems;

    // ---------------------------------------------------------------- statistics
    // Waiting lists of show and click records hold at most this many; the oldest are dropped beyond it.
    static constexpr size_t kMaxWaitingEventRecords = 500;
    float checkAutoSendTime = 0;
    float nextSendClickEventTime = 0;
    float nextSendDisplayEventTime = 0;
    float nextSendInnerInstallOtherEventTime = -1;
    std::vector<PromotEventBodyPromotIDs> currentClickEventIds;
    std::vector<PromotEventBodyPromotIDs> inSendingClickEventIds;
    std::vector<PromotEventBodyPromotIDs> currentDisplayedEventIds;
    std::vector<PromotEventBodyPromotIDs> inSendingDisplayedEventIds;
    // The reports on their way: each carries its own copy of the record (the stored lists may grow meanwhile).
    std::optional<InnerInstallOtherRecordData> nowSendInstallOtherData;
    std::optional<InnerInstallOtherRecordData> nowSendFirstClickData;
    std::optional<InnerInstallOtherRecordData> nowSendEachClickData;
    std::vector<InnerInstallOtherRecordData> waitForSendFirstClickDatas;
    std::vector<InnerInstallOtherRecordData> waitForSendEachClickDatas;

    // ---------------------------------------------------------------- download queue
    std::vector<PromotResourceInfoLoaderArray> items;
    PromotResourceInfoLoader::List inRequestingInfoLoaderList;
    PromotResourceInfoLoader::List waitingInfoLoaderList;
    PromotResourceInfoLoader::List expiresUrlInfoLoaderList;
    std::set<PromotResourceType> requireAutoFreshResourceTypes;
    float autoFreshResourceTypeTimeLeft = 10;

    // ---------------------------------------------------------------- class-wide
    static inline engine::Ref<QuilletManagers> instance;
    static inline bool firstInit = true;
    static inline bool templateLoaded = false;
    static inline std::mutex loaderListLock;
    static inline bool isBannerWantShowNow = false;
    // Banner placement {Top, Banner}.
    static inline int preBannerShowPosition = 1;
    static inline int preBannerShowSize = 0;
    static inline std::vector<const PromotGame*> tempRandomList;  // the pick's candidates (cleared after it)
    static inline std::vector<PromotResponseBroadcastInfo*> tempBroadcastList;
    static inline PromotBannerShowOptions preBannerShowOptions{};

    // The live instance; else the first in the loaded scenes; else, once per run, one from the template
    // "QuilletManagers" (a plain one when there is none). Null once it was destroyed.
    static QuilletManagers* Instance();
    static void ResetStatics();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    // ---------------------------------------------------------------- start
    void Init(std::string locationZone, std::string deviceLanguage);
    void Init(bool forceClearAll = true);
    void SetDebug();
    static void SetDebug(bool on);

    std::string bundle();
    void bundle(std::string value) { bundle_ = std::move(value); }
    PromotPlatformType platform();
    void platform(PromotPlatformType value) { platform_ = value; }
    const std::string& country() const { return country_; }
    void country(std::string_view value);
    const std::string& lang() const { return lang_; }
    void lang(std::string_view value);

    // ---------------------------------------------------------------- flag readers
    bool enablePromot() const { return promotFlag.enable_promote_other; }
    void enablePromot(bool on) { promotFlag.enable_promote_other = on; }
    bool enableCashAd_Banner() const;
    bool enableCashAd_Interstitial() const;
    bool enableCashAd_RewardVideo() const;
    bool enableOfferWall() const;
    bool enableMoreGameInterstitial() const;
    bool enableRewardAdInterstitial() const;
    bool CheckAllowInterstitialAd(InterstitialAdPosition position) const;

    bool CheckCanRetryAction(const std::string& action, int limit = -1) const;
    void AddRetryActionRecord(const std::string& action);

    // ---------------------------------------------------------------- lists
    int promotGamesCount() const { return enablePromot() ? static_cast<int>(promotGames.size()) : 0; }
    bool hasLoadPromotGameList() const { return promotGamesCount() > 0; }
    const PromotGame* GetGameInfoFromAllGameList(std::string_view gameId) const;
    using GameListCallback = std::function<void(const PromotGameList*)>;
    std::shared_ptr<GetGameInfoRequest> GetPromotGameInfos(engine::GameObject* item, GameListCallback callback);
    std::shared_ptr<GetGameInfoRequest> GetUnPromotGameInfos(engine::GameObject* item, GameListCallback callback,
                                                             int targetIndex);
    void CheckAndRemoveInstallGames();
    bool IsInstalled(const PromotResponseGameInfo& game) const { return IsInstalled(game.url); }
    bool IsInstalled(std::string_view url) const;
    bool HasReachUnPromotListEnd() const { return unPromotGamesCurrentPage == -1; }
    bool NeedLoadMore(int countHeld, int startIndex, int wantedCount) const {
        return !HasReachUnPromotListEnd() && countHeld < startIndex + wantedCount;
    }
    static bool inActioning();
    bool cullInstalledGames() const { return cullInstalledGames_; }
    void cullInstalledGames(bool value);
    void SetCullInstallFlag(bool value) { cullInstalledGames(value); }
    bool cullEmptyOfferWallReward() const { return cullEmptyOfferWallReward_; }
    void cullEmptyOfferWallReward(bool value);
    static double NowTime();
    static std::string GetCurrentSceneName();

    // ---------------------------------------------------------------- broadcasts
    PromotResponseBroadcastInfo* GetPromotBroadcastInfo(const PromotResponseBroadcastInfo* preShowItem,
                                                        const std::vector<PromotBroadcastType>* types);

    // ---------------------------------------------------------------- readiness
    bool IsPromotBannerReady();
    bool IsPromotInterstitialReady();
    bool IsPromotFullScreenInterstitialReady();
    bool IsPromotVideoReady();
    bool IsPromotResourceReady(std::shared_ptr<PromotResourceReadyInfo>& slot,
                               std::vector<PromotResourceType>& types);
    bool IsPromotResourceReady(int count, const std::vector<PromotResourceType>& types);
    // The picks answer a copy of a game (nothing when none fits), never a reference into a list the next pick
    // rebuilds: the game on show may be passed back as `avoid`.
    std::optional<PromotGame> GetPromotBannerInfo(const PromotGame* avoid, bool requireReady = true);
    std::optional<PromotGame> GetPromotInterstitialInfo(const PromotGame* avoid, bool requireReady = true);
    std::optional<PromotGame> GetPromotFullScreenInterstitialInfo(const PromotGame* avoid, bool requireReady = true);
    std::optional<PromotGame> GetPromotVideoInfo(const PromotGame* avoid, bool requireReady = true);
    std::optional<PromotGame> GetPromotResourceInfo(std::shared_ptr<PromotResourceReadyInfo>& slot,
                                                    std::vector<PromotResourceType>& types, const PromotGame* avoid,
                                                    bool requireReady = true);

    std::shared_ptr<PromotResourceInfoLoader> GetResourceLoader(bool forceLoad, const PromotResponseResourceInfo* info);
    void StartLoadResourceDatas(const std::shared_ptr<PromotResourceInfoLoader>& loader, float delay = 0);
    void StartReLoadFailResourceDatas(const std::shared_ptr<PromotResourceInfoLoader>& loader);
    void StartLoadNextResourceDatas();
    void FreshResourceReadyGameList(bool force);
    void AddNewResourceLoad(PromotResourceType type);

    static bool ContainTargetResourceTypes(const PromotGame& game, const std::vector<PromotResourceType>& types);
    static bool ContainTargetResourceTypes(const std::vector<PromotResponseResourceInfo>& resources,
                                           const std::vector<PromotResourceType>& types);
    static void CullUnMatchResourceTypesGameList(PromotGameList& games, const std::vector<PromotResourceType>& types);
    static bool ContainOneTargetResourceType(const std::set<PromotResourceType>& set,
                                             const std::vector<PromotResourceType>& types);
    static bool CheckSameResourceTypesArray(const std::vector<PromotResourceType>& a,
                                            const std::vector<PromotResourceType>& b);

    // ---------------------------------------------------------------- statistics
    // A click on a promoted game shown with these resources: queues the click record, tries a click batch,
    // records the installed-other, first-click and each-click reports and sends the game's tags.
    void AddClickEvent(const PromotGame& game, const std::vector<std::string>& resourceIds);
    // A show of a promoted game; with sendNow a show batch is tried at once.
    void AddDisplayedEvent(const PromotGame& game, const std::vector<std::string>& resourceIds, bool sendNow = false);
    void SendBroadcastClickEvent(PromotResponseBroadcastInfo& broadcast);
    void SendBroadcastDisplayEvent(const PromotResponseBroadcastInfo& broadcast);
    void SendGameStartEventToServer();
    void SendGameInstalledEventToServer();
    void SendFavoriteTagEventToServer(const PromotGame& game);
    void CheckSendInnerInstallOtherEvent();
    void CheckSendFirstClickAndEachClickEvent();
    void CheckAutoSendDelayEvents();
    void TrySendClickEvents();
    void TrySendDisplayedEvents();

    // ---------------------------------------------------------------- house-ad display
    // The house banner (wanted flag, remembered options, locks held by screens it must not cover), the house
    // interstitials, the tabbed more-games window and the two store pages named by the flag.
    void ShowBannerAd(const PromotBannerShowOptions& options);
    void ShowBannerAd() { ShowBannerAd(preBannerShowOptions); }
    void HideBannerAd();
    void DestroyBannerAd();
    void LoadBanner(const PromotBannerShowOptions& options, bool hide = false);
    static void LockBanner(engine::GameObject* item);
    static void UnLockBanner(engine::GameObject* item);
    bool CheckIsLockBanner();
    static bool bannerLoaded();
    static bool IsInShowingBanner();
    void ShowInterstitialAds();
    void ShowFullScreenInterstitialAds();
    bool InShowingInterstitalTypePromotItem() const;
    bool InShowingPromotMoregames() const;
    // The publisher page named by the flag (true when one opened), or the tabbed more-games window (true).
    bool OpenPromotMoreGames(bool isPublisher);
    // This game's store page named by the flag; true when a page opened.
    bool OpenGameMarketPage();
    static bool CompareShowOptions(const PromotBannerShowOptions& a, const PromotBannerShowOptions& b) {
        return a.Position == b.Position && a.Size == b.Size;
    }
    static void CopyShowOptions(const PromotBannerShowOptions& from, PromotBannerShowOptions& to) {
        to.Position = from.Position;
        to.Size = from.Size;
    }
    static std::string GetOptionsInfo(const PromotBannerShowOptions& options);

    // The configured server (setting "promotion.host"); empty: promotion is off.
    static std::string ServerAddress();
    // The client's log line: "Quillet:\t" + message + " -> Time:" + seconds since start.
    static void QuilletLog(const std::string& message, bool error = false);

    // ---------------------------------------------------------------- requests (public for the test scene)
    void RequestPromotFlagFromServer();
    void RequestPromotListFromServer();
    void RequestUnPromotListFromServer();
    void RequestPromotBroadcastsFromServer();

    // ---------------------------------------------------------------- answer handlers (public for the fuzz harness)
    void OnPromotFlag(const PromotResponseBodyPromotFlag& answer);
    void OnPromotList(const PromotResponseBodyOnPromotGames& answer);
    void OnUnPromotList(const PromotResponseBodyUnPromotGames& answer);
    void OnAdditionResource(const PromotResponseBodyPromotResources& answer);
    void OnBroadcasts(const PromotResponseBodyGameBroadcasts& answer);

private:
    void OnPromotFlagFail(const std::string& text);
    void OnPromotListFail(const std::string& text);
    void RequestAdditionResourceFromServer(const PromotGameList& games);
    void OnAdditionResourceFail(const std::string& text);
    void CullInstalledBroadcasts();
    void ResetStatisticBatches();
    void CheckAddInnerInstallOtherAndClickEvent(const PromotGame& game, const std::string& broadcastId);
    void CheckAddBroadcastClickEvent(const PromotResponseBroadcastInfo& broadcast);
    void SendFirstClick(InnerInstallOtherRecordData record);
    void SendEachClick(InnerInstallOtherRecordData record);
    static void QueueEventRecord(std::vector<PromotEventBodyPromotIDs>& list, const PromotGame& game,
                                 const std::vector<std::string>& resourceIds);
    void AnswerPromotGameInfosRequests();
    void AnswerUnPromotGameInfosRequests();
    void SortBroadcasts();

    // Readiness helpers.
    bool IsResourceReady(bool forceLoad, const PromotResponseResourceInfo* info);
    bool IsGameReady(const PromotGame& game, const std::vector<PromotResourceType>& types, bool forceLoad);
    void FreshReadyList(const PromotGameList& source, PromotGameList& ready,
                        const std::vector<PromotResourceType>& types, int preloadLimit);
    std::optional<PromotGame> Pick(const PromotGameList& source, PromotGameList& ready,
                                   const std::vector<PromotResourceType>& types, int preloadLimit,
                                   const PromotGame* avoid, bool requireReady);
    bool KindReady(const PromotGameList& source, PromotGameList& ready, const std::vector<PromotResourceType>& types,
                   int preloadLimit);
    std::shared_ptr<PromotResourceReadyInfo> FindTypeGroup(std::shared_ptr<PromotResourceReadyInfo>& slot,
                                                           std::vector<PromotResourceType>& types);
    engine::Routine LoadResourceRoutine(std::shared_ptr<PromotResourceInfoLoader> loader, float delay);
    void ClearLoaderQueue(bool forceClearAll);

    std::string country_ = "Unknown";
    std::string lang_ = "Unknown";
    std::string currentSceneName_;
    bool sceneNameKnown_ = false;
    double lastExpiresReInitTime_ = -1e18;
};

}  // namespace Quillet
