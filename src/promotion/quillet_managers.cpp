// The cross-promotion manager: creation, Init, the server requests and their answers, pending game-list
// requests, the installed-game cull and broadcasts. Readiness and the download queue are in
// quillet_managers_resources.cpp.
#include "promotion/quillet_managers.h"

#include <algorithm>
#include <exception>

#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "promotion/json_custom.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_item.h"
#include "promotion/promot_moregames.h"
#include "promotion/promot_offer_wall.h"
#include "promotion/promot_orientation_manager.h"
#include "promotion/promot_platform.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/server_connector.h"

namespace Quillet {

namespace {

// Gives the spelling used in the log lines of this manager; the returned pointers are string
// literals, so callers can keep or concatenate them freely.
const char* BoolText(bool b) { return b ? "True" : "False"; }

// A failed exchange is an error with a server configured; without one (promotion off, the default) every
// request fails at once by design, and the line is only shown with the debug switch on.
void LogRequestFail(const std::string& line) {
    // The host setting is trimmed first, so one that holds nothing but blanks counts as not
    // configured and the failure stays a debug line.
    if (engine::text::Trim(engine::Settings::GetString("promotion.host")).empty()) PromotDebug::Log(line);
    else PromotDebug::LogError(line);
}

// Drops the space character wherever it stands, not just at the ends, and leaves tabs and other
// white space alone: "New York" becomes "NewYork".
std::string RemoveBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Removes every entry with this id, so duplicates go too. The id must not refer to a string inside
// the list itself, because remove_if moves elements while it still compares against it.
void RemoveById(PromotGameList& list, const std::string& id) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const PromotGame& g) { return g.game_id == id; }),
               list.end());
}

}  // namespace

ENGINE_COMPONENT(QuilletManagers, engine::Component)

void QuilletManagers::Describe(engine::TypeBuilder<QuilletManagers>& t) {
    // The strings are the names given to the type description. For three fields they differ from
    // the member, which has a trailing underscore, so renaming a member must leave its string as
    // it is.
    t.Field("bundle", &QuilletManagers::bundle_);
    t.Field("debugFlag", &QuilletManagers::debugFlag);
    t.Field("cullInstalledGames", &QuilletManagers::cullInstalledGames_);
    t.Field("cullEmptyOfferWallReward", &QuilletManagers::cullEmptyOfferWallReward_);
    t.Field("failReconnectDelay", &QuilletManagers::failReconnectDelay);
    t.Field("autoFreshResourceTypeTimeInterval", &QuilletManagers::autoFreshResourceTypeTimeInterval);
    t.Field("maxVideoCacheResourceCount", &QuilletManagers::maxVideoCacheResourceCount);
    t.Field("maxImageCacheResourceCount", &QuilletManagers::maxImageCacheResourceCount);
    t.Field("preLoadPromotInterstitialResourceCount", &QuilletManagers::preLoadPromotInterstitialResourceCount);
    t.Field("maxResourceLoading", &QuilletManagers::maxResourceLoading);
    t.Field("expireErrorCode", &QuilletManagers::expireErrorCode);
    t.Field("expireErrorKeyWord", &QuilletManagers::expireErrorKeyWord);
    t.Field("maxExpiresResourceUrlCount", &QuilletManagers::maxExpiresResourceUrlCount);
    t.Field("minSendEventOffsetTime", &QuilletManagers::minSendEventOffsetTime);
}

// ---------------------------------------------------------------- creation

QuilletManagers* QuilletManagers::Instance() {
    // The usual path: the stored reference is returned at once. A manager already marked for
    // destruction is passed over, so callers do not get an object that is about to disappear.
    if (QuilletManagers* live = instance.Get()) {
        if (!live->IsDestroyPending()) return live;
    }
    // Without a running engine nothing can be found or made. Leaving here keeps firstInit
    // untouched, so a later call can still create the manager.
    if (!engine::Engine::Current()) return nullptr;
    QuilletManagers* found = engine::FindObjectOfType<QuilletManagers>(true);
    if (found && found->IsDestroyPending()) found = nullptr;
    // Creation is allowed only until firstInit is cleared below. Once a manager has been handed
    // out and destroyed, this returns null instead of quietly building a new one, for instance
    // during shutdown; callers must therefore expect null.
    if (!found && !firstInit) return nullptr;
    if (!found && !templateLoaded) {
        // Set before the object is built, so a call to Instance made while the object is being
        // built cannot start a second one.
        templateLoaded = true;
        engine::GameObject* go = nullptr;
        if (engine::Resources::Exists<engine::Template>("QuilletManagers"))
            if (auto tmpl = engine::Resources::Load<engine::Template>("QuilletManagers"))
                go = engine::Instantiate(tmpl);
        // Fallback when the template does not exist or yields no object: a bare object is made,
        // and the component added below runs with its default field values.
        if (!go) go = engine::GameObject::Create("QuilletManagers");
        found = go->GetComponent<QuilletManagers>();
        if (!found) found = go->AddComponent<QuilletManagers>();
        // A bundle id stored in the template is discarded, so bundle() reads it from the settings
        // on first use. A manager found in the scene keeps the id it has.
        if (found && !found->bundle_.empty()) found->bundle_.clear();
    }
    firstInit = false;
    if (!found) return nullptr;
    found->gameObject()->SetName("QuilletManagers");
    instance = found;
    // Called for its effect alone; the result is dropped. The instance is already stored by now,
    // so a call back into Instance() from there returns this manager.
    PromotOrientationManager::Instance();
    return found;
}

// Puts the static members back to their starting values. It only forgets the manager and does not
// destroy it, so the object itself must be disposed of elsewhere. With firstInit true and
// templateLoaded false, the next Instance() call may create one again.
void QuilletManagers::ResetStatics() {
    instance = engine::Ref<QuilletManagers>();
    firstInit = true;
    templateLoaded = false;
    isBannerWantShowNow = false;
    preBannerShowPosition = 1;
    preBannerShowSize = 0;
    tempRandomList.clear();
    tempBroadcastList.clear();
    preBannerShowOptions = {};
}

// Applies the debug switch of this object first, so that later log calls already follow it, then
// keeps the object across scene loads; the lists and pending requests it holds have to outlive a
// scene.
void QuilletManagers::Awake() {
    SetDebug();
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
}

void QuilletManagers::OnDestroy() {
    // Only the registered manager clears the reference. When a surplus second manager is
    // destroyed, the live one stays reachable.
    if (instance.Get() == this) instance = engine::Ref<QuilletManagers>();
    tempRandomList.clear();
    tempBroadcastList.clear();
}

void QuilletManagers::SetDebug() { PromotDebug::SetDebug(debugFlag); }
void QuilletManagers::SetDebug(bool on) { PromotDebug::SetDebug(on); }

std::string QuilletManagers::bundle() {
    // Filled on first use and kept, so a later change of the setting is not noticed while bundle_
    // holds a value.
    if (bundle_.empty()) bundle_ = engine::Settings::GetString("product.bundleId");
    return bundle_;
}

PromotPlatformType QuilletManagers::platform() {
    // No iPhone build: the Android store rows apply.
    if (platform_ == PromotPlatformType::Unknown) platform_ = PromotPlatformType::Android;
    return platform_;
}

// Blanks are taken out before the value is stored, so the stored country and language never
// contain a space, whichever caller sets them.
void QuilletManagers::country(std::string_view value) { country_ = RemoveBlanks(value); }
void QuilletManagers::lang(std::string_view value) { lang_ = RemoveBlanks(value); }

// Changes the switch for later passes only. Games already culled are not brought back, and games
// already listed stay until the next answer or the next CheckAndRemoveInstallGames.
void QuilletManagers::cullInstalledGames(bool value) {
    PromotDebug::Log(std::string("Change cullInstalledGames from :") + BoolText(cullInstalledGames_) + " -> To " +
                     BoolText(value));
    cullInstalledGames_ = value;
}

void QuilletManagers::cullEmptyOfferWallReward(bool value) {
    PromotDebug::Log(std::string("Change _cullEmptyOfferWallReward from :") + BoolText(cullEmptyOfferWallReward_) +
                     " -> To " + BoolText(value));
    cullEmptyOfferWallReward_ = value;
}

double QuilletManagers::NowTime() { return engine::Time::unscaledTime; }

// Gives an empty string while there is no active scene, and Update compares that like any other
// name.
std::string QuilletManagers::GetCurrentSceneName() {
    engine::Scene* s = engine::Scenes::ActiveScene();
    return s ? s->name() : std::string();
}

// The busy flag is a static of the connector and not of this manager, which is why Init has to
// reset it by hand after stopping the routines.
bool QuilletManagers::inActioning() { return ServerConnector::inActioning; }

bool QuilletManagers::IsInstalled(std::string_view url) const {
    // Repeats the fallback of platform() instead of calling it, because platform() stores its
    // result and this method is const. The simulated percentage is passed only while
    // simulateInstallInEditor is on; otherwise it is zero.
    const PromotPlatformType p = platform_ == PromotPlatformType::Unknown ? PromotPlatformType::Android : platform_;
    return PromotPlatform::IsInstalled(p, url, simulateInstallInEditor ? simulateInstallPercent : 0.0f);
}

// ---------------------------------------------------------------- flag readers

bool QuilletManagers::enableCashAd_Banner() const {
    // The three cash-ad readers look at their own flag alone and do not depend on enablePromot(),
    // unlike the offer wall and the more-games interstitial below.
    return JsonCustom::StringForceToBool(promotFlag.enable_cash_ad_banner, true);
}
bool QuilletManagers::enableCashAd_Interstitial() const {
    return JsonCustom::StringForceToBool(promotFlag.enable_cash_ad_interstitial, true);
}
bool QuilletManagers::enableCashAd_RewardVideo() const {
    return JsonCustom::StringForceToBool(promotFlag.enable_cash_ad_rewardedvideo, true);
}
bool QuilletManagers::enableOfferWall() const {
    // The promotion switch is tested first, so the offer wall is off whenever promotion is off,
    // whatever its own flag says.
    return enablePromot() && JsonCustom::StringForceToBool(promotFlag.enable_offerwall, true);
}
bool QuilletManagers::enableMoreGameInterstitial() const {
    return enablePromot() && JsonCustom::StringForceToBool(promotFlag.enable_moregame_interstitial, true);
}
bool QuilletManagers::enableRewardAdInterstitial() const {
    // Passes false as the second argument where the other readers pass true, so keep that
    // difference when copying one of these methods.
    return JsonCustom::StringForceToBool(promotFlag.enable_rewardad_interstitial, false);
}
bool QuilletManagers::CheckAllowInterstitialAd(InterstitialAdPosition position) const {
    return promotFlag.CheckAllowInterstitialAd(position);
}

// Tells whether an action may run once more; it does not count the attempt, so the caller must
// also use AddRetryActionRecord. A negative limit selects defaultMaxRetryCount. With a limit of 3,
// recorded counts 1 and 2 pass and 3 is refused. An action without a record always passes, even
// with a limit of 0.
bool QuilletManagers::CheckCanRetryAction(const std::string& action, int limit) const {
    if (limit < 0) limit = defaultMaxRetryCount;
    auto it = retryActionRecord.find(action);
    return it == retryActionRecord.end() || it->second < limit;
}

// A missing entry starts at zero, so the first record gives 1. Init clears the whole table, which
// gives every action its full number of tries again.
void QuilletManagers::AddRetryActionRecord(const std::string& action) { ++retryActionRecord[action]; }

// ---------------------------------------------------------------- Init

void QuilletManagers::Init(std::string locationZone, std::string deviceLanguage) {
    // Printed whatever the debug switch: the start-up chain is read from this line.
    PromotDebug::PrintMessage("QuilletManagers.Init. locationZone:(" + locationZone + "), deviceLanguage:(" + deviceLanguage +
                     "), hasSetCountryAndLang:(" + BoolText(hasSetCountryAndLang) + ")");
    // Must be set before Init(true), since RequestPromotBroadcastsFromServer refuses to run
    // without it. It comes after the log line, which therefore shows whether this was the first
    // call.
    hasSetCountryAndLang = true;
    // An empty country or language is replaced by the word "Unknown", so the requests that follow
    // do not carry an empty value because of a blank argument.
    country(locationZone.empty() ? std::string_view("Unknown") : std::string_view(locationZone));
    lang(deviceLanguage.empty() ? std::string_view("Unknown") : std::string_view(deviceLanguage));
    Init(true);
}

// Brings the manager back to its starting state and begins the request chain again. With true it
// also drops the flag answer and the broadcasts and starts from the flag request. With false it
// keeps the flag answer and goes straight to the game list, as CheckAndRemoveInstallGames does
// when its list runs empty.
void QuilletManagers::Init(bool forceClearAll) {
    // 1. Stop every request and download of this manager (only marked here when called from inside one of
    // them); a stopped busy request would otherwise leave the connector busy for ever.
    StopAllRoutines();
    ServerConnector::inActioning = false;
    // 2-4.
    if (forceClearAll) PromotCache::ClaimCachesDirFiles(maxVideoCacheResourceCount, maxImageCacheResourceCount);
    PromotPlatform::ClearCacheInstalledInfos();
    requireAutoFreshResourceTypes.clear();
    // The countdown starts from a full interval again, so the first automatic refresh after Init
    // does not come early from time left over.
    autoFreshResourceTypeTimeLeft = autoFreshResourceTypeTimeInterval;
    // 5. The views.
    for (engine::Ref<engine::GameObject>* view :
         {&currentPromotBannerItem, &currentPromotInterstital, &currentPromotFullScreenInterstital,
          &currentPromotMoregames}) {
        // A view may already be gone, for example with its scene, so the reference is tested
        // before it is destroyed. All four references are emptied, and the next show call has to
        // make its view anew.
        if (engine::GameObject* go = view->Get()) engine::Destroy(go);
        *view = engine::Ref<engine::GameObject>();
    }
    // 6-7.
    retryActionRecord.clear();
    if (forceClearAll) {
        // The flag answer and its retry mark go together: the mark matters only to a flag request,
        // and a flag request follows below only in this mode.
        promotFlag = PromotResponseBodyPromotFlag{};
        hasRetryRequestPromotFlag = false;
    }
    // 8-9.
    hasRetryRequestPromotList = false;
    // From here on the old game data goes in both modes. The source lists and the ready lists are
    // emptied together, so no ready list can still offer a game that its source list has lost.
    promotGamesInfo = PromotResponseBodyOnPromotGames{};
    for (PromotGameList* list :
         {&promotGames, &promotBannerResourceReadyGames, &promotInterstitialGames, &promotFullScreenInterstitialGames,
          &promotVideoGames, &promotInterstitialResourceReadyGames, &promotFullScreenInterstitialResourceReadyGames,
          &promotVideoResourceReadyGames, &promotGames_Installed, &promotGames_Addition, &unPromotGames})
        list->clear();
    // Only the ready games inside each group are emptied. The groups themselves stay registered,
    // and empty pointers in the list are tolerated.
    for (auto& group : unSpeicalItemResourceReadyInfoList)
        if (group) group->resourceReadyGames.clear();
    // Pages are counted from 1. The element count of -1 means that no page has arrived yet, and
    // AnswerUnPromotGameInfosRequests tests for it before it works out a range.
    unPromotGamesCurrentPage = 1;
    unPromotGamesPageElementCount = -1;
    // 10-11.
    if (forceClearAll) promotBroadcasts = PromotResponseBodyGameBroadcasts{};
    ClearLoaderQueue(forceClearAll);
    // 12. Banner state.
    lockBannerItems.clear();
    // The wish to show a banner is forgotten with its options, so after Init the banner stays away
    // until ShowBannerAd is called again.
    isBannerWantShowNow = false;
    preBannerShowPosition = 1;
    preBannerShowSize = 0;
    preBannerShowOptions = PromotBannerShowOptions{};
    // 13. Pending game-list requests.
    cacheGetPromotGameInfosCallbacks.clear();
    // Waiting requests are dropped without their callbacks being run. A view that still needs
    // games after Init has to ask again.
    cacheGetUnPromotGameInfosCallbacks.clear();
    // The show and click batches start afresh; the click and install reports and their records survive.
    ResetStatisticBatches();
    // 14.
    if (forceClearAll) {
        // Only the flag request is sent here, because OnPromotFlag sends the list and broadcast
        // requests itself once the flag is stored. The other branch still has its flag and can
        // send both at once.
        RequestPromotFlagFromServer();
    } else {
        RequestPromotListFromServer();
        RequestPromotBroadcastsFromServer();
    }
}

// ---------------------------------------------------------------- promote flag

void QuilletManagers::RequestPromotFlagFromServer() {
    PromotDebug::Log("RequestPromotFlagFromServer:");
    // The answer may arrive after the manager has been destroyed. The callbacks therefore hold a
    // reference that is checked on arrival, and not a bare this pointer.
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::RequestGamePromotFlag(
        bundle(), static_cast<int>(platform()),
        [self](const PromotResponseBodyPromotFlag& a) {
            if (QuilletManagers* m = self.Get()) m->OnPromotFlag(a);
        },
        [self](const std::string& text) {
            if (QuilletManagers* m = self.Get()) m->OnPromotFlagFail(text);
        }));
}

void QuilletManagers::OnPromotFlag(const PromotResponseBodyPromotFlag& answer) {
    PromotDebug::Log("RequestPromotFlagSuccess:" + answer.ResponeState());
    // Stored before anything else is sent, since later steps read it: the broadcast request, for
    // one, passes promotFlag.game_id to the server.
    promotFlag = answer;
    SendGameStartEventToServer();
    SendGameInstalledEventToServer();
    RequestPromotListFromServer();
    RequestPromotBroadcastsFromServer();
}

void QuilletManagers::OnPromotFlagFail(const std::string& text) {
    LogRequestFail("RequestPromotFlagFail:" + PromotDebug::Cut(text));
    // Allows a single retry: the first failure sets the mark and asks again, the second one ends
    // here. The chain then stops, as the list and broadcast requests of a full Init are sent only
    // from OnPromotFlag.
    if (hasRetryRequestPromotFlag) return;
    hasRetryRequestPromotFlag = true;
    // A text that contains both "code" and "2001" is not retried. The two are searched for
    // separately anywhere in the text, so they need not stand next to each other. The mark is
    // already set at this point, so this failure uses up the retry as well.
    if (text.find("code") != std::string::npos && text.find("2001") != std::string::npos) return;
    PromotDebug::Log("Retry RequestPromotFlagFromServer");
    RequestPromotFlagFromServer();
}

// ---------------------------------------------------------------- active list

void QuilletManagers::RequestPromotListFromServer() {
    PromotDebug::Log("RequestPromotListFromServer:");
    if (!enablePromot()) {
        // A disabled promotion takes the same path as a failed request. OnPromotListFail tests
        // enablePromot() again before it retries, which keeps the two methods from calling each
        // other without end.
        OnPromotListFail(PromotDebug::HasDisablePromot);
        return;
    }
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::RequestPromotGameList(
        bundle(), static_cast<int>(platform()),
        [self](const PromotResponseBodyOnPromotGames& a) {
            if (QuilletManagers* m = self.Get()) m->OnPromotList(a);
        },
        [self](const std::string& text) {
            if (QuilletManagers* m = self.Get()) m->OnPromotListFail(text);
        },
        promotListResourceTypes));
}

void QuilletManagers::OnPromotListFail(const std::string& text) {
    LogRequestFail("RequestPromotListFail:" + PromotDebug::Cut(text));
    if (enablePromot() && !hasRetryRequestPromotList) {
        // Set before the new request, which can fail at once and come straight back here; the mark
        // then stops a second retry. Only Init clears it.
        hasRetryRequestPromotList = true;
        PromotDebug::Log("Retry RequestPromotListFromServer");
        RequestPromotListFromServer();
    }
}

void QuilletManagers::OnPromotList(const PromotResponseBodyOnPromotGames& answer) {
    // Exceptions stop here and are logged, so a bad answer does not throw through the connector
    // that runs this callback. Steps after the throwing one are skipped.
    try {
        promotGamesInfo = answer;
        promotGames.clear();
        promotGames_Installed.clear();
        // The count in the log is taken before the cull, so it can be larger than the number of
        // games that remain in promotGames.
        const int count = answer.SetPromotGameList(promotGames);
        PromotDebug::Log("RequestPromotListSuccess:" + answer.ResponeState() + ", game count:" + std::to_string(count));
        if (cullInstalledGames_) {
            PromotGameList kept;
            // Splits the answer in its order: installed games go to promotGames_Installed, the
            // others are kept. The length of the installed list later tells OnUnPromotList how
            // many replacements to look for.
            for (auto& g : promotGames) (IsInstalled(g) ? promotGames_Installed : kept).push_back(g);
            promotGames = std::move(kept);
        }
        promotInterstitialGames.clear();
        for (const auto& g : promotGames)
            if (g.interstitial) promotInterstitialGames.push_back(g);
        // When no game is marked for interstitials, all of them are taken as candidates instead of
        // leaving the interstitial and video lists empty.
        if (promotInterstitialGames.empty()) promotInterstitialGames = promotGames;
        // Both copies are made before the culls below, so each list is filtered by its own
        // resource types from the same candidates and not from what an earlier filter left over.
        promotFullScreenInterstitialGames = promotInterstitialGames;
        promotVideoGames = promotInterstitialGames;
        CullUnMatchResourceTypesGameList(promotInterstitialGames, promotInterstitialResourceTypes);
        CullUnMatchResourceTypesGameList(promotFullScreenInterstitialGames, promotFullScreenInterstitialResourceTypes);
        CullUnMatchResourceTypesGameList(promotVideoGames, promotVideoResourceTypes);
        // The ready lists are emptied before they are filled again, so games from the previous
        // answer cannot remain in them.
        promotBannerResourceReadyGames.clear();
        promotInterstitialResourceReadyGames.clear();
        promotFullScreenInterstitialResourceReadyGames.clear();
        promotVideoResourceReadyGames.clear();
        FreshResourceReadyGameList(true);
        // The inactive pages are asked for only now, because their handler draws replacements for
        // promotGames_Installed, which has to be complete by then.
        RequestUnPromotListFromServer();
    } catch (const std::exception& ex) {
        PromotDebug::LogError(std::string("Callback Excute Error:") + ex.what());
    }
}

// ---------------------------------------------------------------- inactive pages

void QuilletManagers::RequestUnPromotListFromServer() {
    PromotDebug::Log("RequestUnPromotListFromServer : target Page " + std::to_string(unPromotGamesCurrentPage));
    // Captures nothing, so it can run even when the manager no longer exists. It only logs: the
    // page number is not advanced on failure, and the next request asks for the same page.
    auto fail = [](const std::string& text) {
        LogRequestFail("RequestUnPromotListFail:" + PromotDebug::Cut(text));
    };
    if (!enablePromot()) {
        fail(PromotDebug::HasDisablePromot);
        return;
    }
    if (HasReachUnPromotListEnd()) {
        fail(PromotDebug::HasReachTheEnd);
        return;
    }
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::RequestUnPromotGameList(
        bundle(), static_cast<int>(platform()), unPromotGamesCurrentPage,
        [self](const PromotResponseBodyUnPromotGames& a) {
            if (QuilletManagers* m = self.Get()) m->OnUnPromotList(a);
        },
        fail, unPromotResourceTypes));
}

void QuilletManagers::OnUnPromotList(const PromotResponseBodyUnPromotGames& answer) {
    try {
        // Works on a copy, since the culls and the choice of replacements below take games out of
        // it while the answer is const.
        PromotGameList page = answer.games;
        PromotDebug::Log("GetUnPromotListSuccess:" + answer.ResponeState() + ", current page :" +
                         std::to_string(unPromotGamesCurrentPage) + ", game Count :" + std::to_string(page.size()));
        if (page.empty()) {
            PromotDebug::Log("RequestUnPromotListSuccess Reach End page :" + std::to_string(unPromotGamesCurrentPage));
            // An empty answer ends the inactive list, and -1 takes the place of the page number to
            // mark that end. The test is made before the culls, so a page whose games are all
            // culled does not count as the end.
            unPromotGamesCurrentPage = -1;
        } else {
            // Taken once, from the first page and before the culls, so it is the page length of
            // the server. After the culls fewer games may remain: a page of 10 with 3 installed
            // adds 7, while the length stays 10.
            if (unPromotGamesPageElementCount == -1) unPromotGamesPageElementCount = static_cast<int>(page.size());
            ++unPromotGamesCurrentPage;
            CullUnMatchResourceTypesGameList(page, unPromotResourceTypes);
            if (cullInstalledGames_)
                page.erase(std::remove_if(page.begin(), page.end(), [this](const PromotGame& g) { return IsInstalled(g); }),
                           page.end());
        }
        // Replacements for the installed games of the active list.
        if (promotGames_Installed.size() > promotGames_Addition.size() && !page.empty()) {
            // Replacements already chosen and still waiting for their resources are counted first.
            // With 3 installed games and 1 such replacement, start is 1, and at most the first two
            // games of the page are looked at.
            const size_t start = promotGames_Addition.size();
            PromotGameList replacements;
            std::vector<size_t> taken;
            for (size_t i = 0; start + i < promotGames_Installed.size() && i < page.size(); ++i) {
                try {
                    if (!cullInstalledGames_ || IsInstalled(page[i])) continue;
                    PromotDebug::Log("Replace Promot Target :" + promotGames_Installed[start + i].name +
                                     " with :" + page[i].name);
                    promotGames_Addition.push_back(page[i]);
                    replacements.push_back(page[i]);
                    // Only the index is noted here. Erasing from the page inside the loop would
                    // shift the games that are still to be looked at.
                    taken.push_back(i);
                } catch (const std::exception& ex) {
                    PromotDebug::LogError("Deal Addition Game Error At " + page[i].name + ", Error:" + ex.what());
                }
            }
            // Erased from the highest index down, so the remaining indices stay valid: for 0 and
            // 2, game 2 goes first and game 0 is still in its place.
            for (auto it = taken.rbegin(); it != taken.rend(); ++it) page.erase(page.begin() + static_cast<long>(*it));
            // With replacements on their way, the waiting requests for active games are left until
            // OnAdditionResource has extended the list. Without any, nothing more is to come and
            // they are answered now.
            if (!replacements.empty())
                RequestAdditionResourceFromServer(replacements);
            else
                AnswerPromotGameInfosRequests();
        } else {
            AnswerPromotGameInfosRequests();
        }
        // What remains is appended in page order, because requests address the inactive games by
        // their index in this list. Games taken as replacements are not in it.
        unPromotGames.insert(unPromotGames.end(), page.begin(), page.end());
        PromotOfferWallList::CheckUpdateErrorRewardValue();
        AnswerUnPromotGameInfosRequests();
        // Goes on to the next page when this one left nothing over, or when requests are still
        // waiting for more games. Culled pages are shorter than the page length, so one request
        // may need several pages.
        if (page.empty() || !cacheGetUnPromotGameInfosCallbacks.empty()) RequestUnPromotListFromServer();
    } catch (const std::exception& ex) {
        PromotDebug::LogError(std::string("RequestUnPromotListSuccess Error:") + ex.what());
    }
}

// ---------------------------------------------------------------- replacement resources

void QuilletManagers::RequestAdditionResourceFromServer(const PromotGameList& games) {
    PromotDebug::Log("RequestAdditionResourceFromServer:");
    if (!enablePromot()) {
        OnAdditionResourceFail(PromotDebug::HasDisablePromot);
        return;
    }
    std::vector<PromotRequestBodyGameIDResourceType> ids;
    for (const auto& g : games) {
        PromotRequestBodyGameIDResourceType entry;
        entry.game_id = g.game_id;
        // Every replacement asks for the same set of resource types as the active list request, so
        // that it can stand in for an installed game in any of the places the list feeds.
        PromotRequestBodyResourceType::SetResourceTypesJson(entry.resource_type, promotListResourceTypes);
        ids.push_back(std::move(entry));
    }
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::RequestGamePromotResources(
        [self](const PromotResponseBodyPromotResources& a) {
            if (QuilletManagers* m = self.Get()) m->OnAdditionResource(a);
        },
        [self](const std::string& text) {
            if (QuilletManagers* m = self.Get()) m->OnAdditionResourceFail(text);
        },
        ids));
}

void QuilletManagers::OnAdditionResource(const PromotResponseBodyPromotResources& answer) {
    try {
        PromotDebug::Log("RequestAdditionResourceSuccess: result count " + std::to_string(answer.results.size()) +
                         " old Promot Game Count " + std::to_string(promotGames.size()));
        for (const auto& result : answer.results) {
            // Each result has its own try block, so one faulty entry is logged and the others are
            // still handled.
            try {
                // Results are matched by game id and not by their position. An id that was not
                // asked for, or was already handled, is logged and skipped.
                auto it = std::find_if(promotGames_Addition.begin(), promotGames_Addition.end(),
                                       [&](const PromotGame& g) { return g.game_id == result.game_id; });
                if (it == promotGames_Addition.end()) {
                    PromotDebug::LogError("Unknown Addition Game Id:" + PromotDebug::Cut(result.game_id));
                    continue;
                }
                // The replacement and the installed game at the same index are treated as a pair.
                // The index is worked out before the erase below, which makes the iterator
                // invalid.
                const size_t index = static_cast<size_t>(it - promotGames_Addition.begin());
                const std::string installedName =
                    index < promotGames_Installed.size() ? promotGames_Installed[index].name : std::string();
                // The set needed for acceptance is a different list from the one that was
                // requested. A game that does not satisfy it goes back to the inactive list and is
                // not lost.
                if (ContainTargetResourceTypes(result.resources, promotListReplaceRequireResourceTypes)) {
                    it->resources = result.resources;
                    promotGames.push_back(*it);
                    PromotDebug::Log("Replace Promot Success :" + installedName + " with :" + it->name);
                } else {
                    PromotDebug::LogError(
                        "Replace Promot Fail, Un Contain Promot Resource Type return back to unPromot " + it->name);
                    unPromotGames.push_back(*it);
                }
                // The game was copied into one of the two lists above, so it can leave the waiting
                // list now. Its installed partner is removed with it, so that pair is not counted
                // again when the next page looks for replacements.
                promotGames_Addition.erase(it);
                if (index < promotGames_Installed.size())
                    promotGames_Installed.erase(promotGames_Installed.begin() + static_cast<long>(index));
            } catch (const std::exception& ex) {
                PromotDebug::LogError("Error Deal Addition Game Id:" + result.game_id + "->" + ex.what());
            }
        }
        // The active list may have grown, so the ready lists are rebuilt first and the waiting
        // requests are answered after that, from the extended list.
        FreshResourceReadyGameList(true);
        AnswerPromotGameInfosRequests();
    } catch (const std::exception& ex) {
        PromotDebug::LogError(std::string("RequestAdditionResourceSuccess exception:") + ex.what());
    }
}

void QuilletManagers::OnAdditionResourceFail(const std::string& text) {
    LogRequestFail("RequestAdditionResourceFail:" + PromotDebug::Cut(text));
    unPromotGames.insert(unPromotGames.begin(), promotGames_Addition.begin(), promotGames_Addition.end());
    // Emptied so that these games no longer count as replacements in progress. The installed games
    // are still listed, and a later inactive page can offer new candidates for them.
    promotGames_Addition.clear();
}

// ---------------------------------------------------------------- pending game-list requests

const PromotGame* QuilletManagers::GetGameInfoFromAllGameList(std::string_view gameId) const {
    // Active games come first, so they win if an id is in both lists. The pointer refers into the
    // list itself and is valid only until that list is changed; callers must not keep it across an
    // answer or an Init.
    for (const auto& g : promotGames)
        if (g.game_id == gameId) return &g;
    for (const auto& g : unPromotGames)
        if (g.game_id == gameId) return &g;
    return nullptr;
}

std::shared_ptr<GetGameInfoRequest> QuilletManagers::GetPromotGameInfos(engine::GameObject* item,
                                                                        GameListCallback callback) {
    auto request = std::make_shared<GetGameInfoRequest>();
    request->item = item;
    // Remembers that a view was given at all. Later an empty reference can then mean either a view
    // that has been destroyed, whose request is dropped, or a request made without a view, which
    // stays.
    request->hasItem = item != nullptr;
    request->callback = std::move(callback);
    request->targetIndex = 0;
    cacheGetPromotGameInfosCallbacks.push_back(request);
    // Tried at once, so the callback may already have run before the caller receives the request
    // object. Otherwise the request stays in the list for a later pass.
    AnswerPromotGameInfosRequests();
    return request;
}

std::shared_ptr<GetGameInfoRequest> QuilletManagers::GetUnPromotGameInfos(engine::GameObject* item,
                                                                          GameListCallback callback, int targetIndex) {
    auto request = std::make_shared<GetGameInfoRequest>();
    request->item = item;
    request->hasItem = item != nullptr;
    request->callback = std::move(callback);
    request->targetIndex = targetIndex;
    cacheGetUnPromotGameInfosCallbacks.push_back(request);
    // Asks for a page ahead of need when the list cannot fill the range. With a page length of 10
    // and a targetIndex of 20, anything below 30 games triggers it. It waits while the connector
    // is busy, after the end, and until the first page has set the length.
    if (!inActioning() && !HasReachUnPromotListEnd() && unPromotGamesPageElementCount >= 0 &&
        static_cast<long>(unPromotGames.size()) < static_cast<long>(targetIndex) + unPromotGamesPageElementCount)
        RequestUnPromotListFromServer();
    AnswerUnPromotGameInfosRequests();
    return request;
}

namespace {
// Runs `answer` over a snapshot of the list (callbacks may queue new requests) and drops the requests it
// reports answered and those whose view is gone.
template <class F>
void AnswerPass(std::vector<std::shared_ptr<GetGameInfoRequest>>& list, F&& answer) {
    const auto snapshot = list;
    for (const auto& request : snapshot) {
        const bool drop = (request->hasItem && !request->item.Get()) || answer(*request);
        // Erased by value and not by position, because a callback may have added requests or
        // cleared the list in the meantime. The snapshot shares ownership, so the request stays
        // alive even when the list has lost it.
        if (drop) list.erase(std::remove(list.begin(), list.end(), request), list.end());
    }
}
}  // namespace

void QuilletManagers::AnswerPromotGameInfosRequests() {
    // An empty active list does not count as an answer: the requests keep waiting until games
    // arrive.
    if (promotGames.empty()) return;
    AnswerPass(cacheGetPromotGameInfosCallbacks, [this](GetGameInfoRequest& r) {
        if (!r.callback) return false;
        r.state = 2;
        // Moved out of the request before it is run. A callback that asks for games again starts a
        // nested pass over the same list, which finds this request without a callback and does not
        // run it twice.
        auto callback = std::move(r.callback);
        r.callback = nullptr;
        // The callback gets its own copy, because it may cause promotGames to change while it
        // reads. The pointer is valid only during the call.
        const PromotGameList copy = promotGames;
        try {
            callback(&copy);
        } catch (const std::exception& ex) {
            PromotDebug::LogError(std::string("Invoke PromotGameInfosCallback Error:") + ex.what());
        }
        // Reported as answered even if the callback threw, so a failing callback is not run again
        // in every later pass.
        return true;
    });
}

void QuilletManagers::AnswerUnPromotGameInfosRequests() {
    // Waits while there are no games and the end is not reached. Once it is reached, the pass runs
    // with an empty list too, so that requests do not wait for ever.
    if (unPromotGames.empty() && !HasReachUnPromotListEnd()) return;
    AnswerPass(cacheGetUnPromotGameInfosCallbacks, [this](GetGameInfoRequest& r) {
        if (r.targetIndex < 0 || !r.callback) return false;
        const long size = static_cast<long>(unPromotGames.size());
        const long pageLength = unPromotGamesPageElementCount;
        const bool end = HasReachUnPromotListEnd();
        // An inactive list that ended before any game arrived answers with nothing and the end mark.
        if (pageLength < 0 && !end) return false;
        // Before the end only a full range is answered: index 20 with a page length of 10 needs 30
        // games. After the end a shorter range will do.
        if (pageLength >= 0 && size < r.targetIndex + pageLength && !end) return false;
        const long from = std::min<long>(r.targetIndex, size);
        // Clamped so that the range stays inside the list. At the end with 25 games, index 20 and
        // length 10 give from 20 and count 5; index 40 gives from 25 and count 0, an empty range.
        const long count = pageLength < 0 ? 0 : std::max<long>(0, std::min<long>(size - from, pageLength));
        const PromotGameList range(unPromotGames.begin() + from, unPromotGames.begin() + from + count);
        auto callback = std::move(r.callback);
        r.callback = nullptr;
        r.state = 2;
        try {
            callback(&range);
            // A second call with null tells the receiver that nothing follows. It is made only
            // when this range reaches the last game and the server has no more pages, so callbacks
            // must be ready to run twice and to get a null pointer.
            if (from + count >= size && end) callback(nullptr);
        } catch (const std::exception& ex) {
            PromotDebug::LogError(std::string("Invoke UnPromotGameInfosCallBack Error:") + ex.what());
        }
        return true;
    });
}

// ---------------------------------------------------------------- installed-game cull

void QuilletManagers::CheckAndRemoveInstallGames() {
    // Recorded before any early return, so that Update sees a scene change once and does not run
    // this check in every frame.
    currentSceneName_ = GetCurrentSceneName();
    sceneNameKnown_ = true;
    // Comes before the tests below, since broadcasts are held apart from the active games and have
    // to be culled even when promotion is off or the list is empty. It checks the cull switch
    // itself.
    CullInstalledBroadcasts();
    if (!cullInstalledGames_) return;
    if (!enablePromot() || promotGames.empty()) {
        PromotDebug::Log(std::string("CheckAndRemoveInstallGameCount :  enablePromot -> ") + BoolText(enablePromot()) +
                         " -> promotGames count -> " + std::to_string(promotGames.size()));
        return;
    }
    // The ids are copied out first, because the loop below erases from promotGames, the list being
    // scanned here.
    std::vector<std::string> ids;
    for (const auto& g : promotGames)
        if (IsInstalled(g)) ids.push_back(g.game_id);
    // Simulated installs count for one scan only. The switch is turned off after the ids are
    // collected, so the next pass looks at real installs.
    simulateInstallInEditor = false;
    PromotDebug::Log("CheckAndRemoveInstallGames : promotGames.count:(" + std::to_string(promotGames.size()) +
                     "), target Remove Count:(" + std::to_string(ids.size()) + ")");
    // The game is taken out of all eight lists, source and ready alike, so that no ad type can
    // still pick it. It is not added to promotGames_Installed, so this pass asks for no
    // replacement.
    for (const auto& id : ids)
        for (PromotGameList* list : {&promotGames, &promotBannerResourceReadyGames, &promotInterstitialGames,
                                     &promotInterstitialResourceReadyGames, &promotFullScreenInterstitialGames,
                                     &promotFullScreenInterstitialResourceReadyGames, &promotVideoGames,
                                     &promotVideoResourceReadyGames})
            RemoveById(*list, id);
    // Starts over only when this very pass emptied the list. The stored flag is kept, and
    // Init(false) fetches a new game list and the broadcasts.
    if (!ids.empty() && promotGames.empty()) {
        PromotDebug::LogError("CheckAndRemoveInstallGames : Empty Game List -->  Init :");
        Init(false);
    }
}

// ---------------------------------------------------------------- broadcasts

void QuilletManagers::RequestPromotBroadcastsFromServer() {
    PromotDebug::Log(std::string("RequestPromotBroadcastsFromServer. hasSetCountryAndLang(") +
                     BoolText(hasSetCountryAndLang) + "). ");
    // The language is part of the request, so it is refused until the Init with country and
    // language has run.
    if (!hasSetCountryAndLang) {
        PromotDebug::LogError(
            "Require  Call  SetCountryAndLang Method to set require infos. before call RequestPromotBroadcastsFromServer");
        return;
    }
    engine::Ref<QuilletManagers> self(this);
    StartRoutine(ServerConnector::RequestGameBroadcastList(
        promotFlag.game_id, lang_,
        [self](const PromotResponseBodyGameBroadcasts& a) {
            if (QuilletManagers* m = self.Get()) m->OnBroadcasts(a);
        },
        [](const std::string& text) { LogRequestFail("RequestPromotBroadcastsFail:" + PromotDebug::Cut(text)); }));
}

void QuilletManagers::OnBroadcasts(const PromotResponseBodyGameBroadcasts& answer) {
    PromotDebug::Log("RequestPromotBroadcastsSuccess:" + answer.ResponeState());
    // This list holds pointers into the broadcast answer, so it is emptied before that answer is
    // replaced.
    tempBroadcastList.clear();
    promotBroadcasts = answer;
    auto& list = promotBroadcasts->result;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const PromotResponseBroadcastInfo& b) {
                                  // Finds an entry that promotes the running game itself. The id
                                  // must not be empty, otherwise an entry without an id would
                                  // match a flag answer that has none either.
                                  const bool own = b.type_bool() && b.game && !b.game->game_id.empty() &&
                                                   b.game->game_id == promotFlag.game_id;
                                  if (own)
                                      PromotDebug::LogWarning("Cull target Broadcast Game is current runing game:" +
                                                              b.game->name);
                                  return own;
                              }),
               list.end());
    // Culling comes before sorting and selection, so that neither handles entries that are about
    // to go. The pointers collected by the last call are then taken from the final order.
    CullInstalledBroadcasts();
    SortBroadcasts();
    GetPromotBroadcastInfo(nullptr, nullptr);
}

void QuilletManagers::SortBroadcasts() {
    if (!promotBroadcasts) return;
    auto& list = promotBroadcasts->result;
    // The stable sort keeps the order of the server for entries with an equal sort value; smaller
    // values come first.
    std::stable_sort(list.begin(), list.end(),
                     [](const PromotResponseBroadcastInfo& a, const PromotResponseBroadcastInfo& b) {
                         return a.sort < b.sort;
                     });
}

void QuilletManagers::CullInstalledBroadcasts() {
    if (!cullInstalledGames_ || !promotBroadcasts) return;
    // Erasing moves the entries that the collected pointers refer to, so the pointers are dropped
    // before it.
    tempBroadcastList.clear();
    auto& list = promotBroadcasts->result;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const PromotResponseBroadcastInfo& b) {
                                  const bool installed = b.type_bool() && b.game && IsInstalled(b.game->url);
                                  if (installed) PromotDebug::LogWarning("Cull installed Broadcast Game " + b.game->name);
                                  return installed;
                              }),
               list.end());
}

// Picks the broadcast to show after preShowItem, going round in sort order. With A, B and C
// available, B leads to C and C leads back to A; a null or no longer listed item gives A. The item
// is compared by address only, and the result points into the stored answer, so it must not be
// kept once that answer is culled, sorted or replaced.
PromotResponseBroadcastInfo* QuilletManagers::GetPromotBroadcastInfo(const PromotResponseBroadcastInfo* preShowItem,
                                                                     const std::vector<PromotBroadcastType>* types) {
    if (!promotBroadcasts) {
        PromotDebug::LogError("error: null promotBroadcasts");
        return nullptr;
    }
    if (!promotBroadcasts->ExplainedValueFlag) return nullptr;
    tempBroadcastList.clear();
    for (auto& b : promotBroadcasts->result) {
        const PromotBroadcastType kind = b.CheckBroadcastType();
        if (!PromotResponseBroadcastInfo::CheckContainInDisplayTypes(types, kind)) continue;
        // Only entries of this kind depend on a loaded resource, and they are left out until it is
        // ready. The image decides if there is one; the video is looked at only without an image.
        if (kind == PromotBroadcastType::MediaOnly) {
            const PromotResponseResourceInfo* image = b.imageResourceInfo();
            const bool loaded = image ? IsResourceReady(true, image) : IsResourceReady(true, b.videoResourceInfo());
            if (!loaded) continue;
        }
        tempBroadcastList.push_back(&b);
    }
    if (tempBroadcastList.empty()) return nullptr;
    if (tempBroadcastList.size() == 1) return tempBroadcastList[0];
    auto it = std::find(tempBroadcastList.begin(), tempBroadcastList.end(), preShowItem);
    if (it == tempBroadcastList.end()) return tempBroadcastList[0];
    ++it;
    return it == tempBroadcastList.end() ? tempBroadcastList[0] : *it;
}

// ---------------------------------------------------------------- per frame

void QuilletManagers::Update() {
    // Registers a manager that runs in the scene without having been fetched through Instance(),
    // so the static methods, which go through this reference, can find it.
    if (!instance.Get()) instance = this;
    const std::string scene = GetCurrentSceneName();
    if (!sceneNameKnown_) {
        // The first frame only records the scene name, as there is no earlier one to compare with
        // and so no change to act on.
        currentSceneName_ = scene;
        sceneNameKnown_ = true;
    } else if (scene != currentSceneName_) {
        CheckAndRemoveInstallGames();
        CheckSendInnerInstallOtherEvent();
    }
    if (!requireAutoFreshResourceTypes.empty()) {
        // The countdown runs only while resource types are waiting for a refresh, and in unscaled
        // time, so a changed time scale does not affect it. It restarts from the full interval,
        // and any overshoot of the last frame is dropped.
        autoFreshResourceTypeTimeLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
        if (autoFreshResourceTypeTimeLeft <= 0) {
            autoFreshResourceTypeTimeLeft = autoFreshResourceTypeTimeInterval;
            FreshResourceReadyGameList(false);
        }
    }
    CheckAutoSendDelayEvents();
    CheckSendFirstClickAndEachClickEvent();
}

void QuilletManagers::OnApplicationFocus(bool focus) {
    // Makes the same check as a scene change, and only when focus is gained, not when it is lost.
    if (focus) CheckSendInnerInstallOtherEvent();
}


// ---------------------------------------------------------------- house-ad display

std::string QuilletManagers::GetOptionsInfo(const PromotBannerShowOptions& options) {
    return std::string(options.Position == PromotBannerPosition::Top ? "Top" : "Botton") + "," +
           PromotBannerTypeName(options.Size);
}

void QuilletManagers::ShowBannerAd(const PromotBannerShowOptions& options) {
    // Set even if the banner ends up hidden below, since UnLockBanner reads it to decide whether
    // to bring the banner back.
    isBannerWantShowNow = true;
    engine::GameObject* view = currentPromotBannerItem.Get();
    // The existing view is used again only if it is loaded and the options match the remembered
    // ones. In all other cases the options are remembered and the banner is loaded again.
    if (view && bannerLoaded() && CompareShowOptions(options, preBannerShowOptions)) {
        // The same place and size: shown again (it refreshes its game) and laid out.
        if (PromotBanner* b = PromotItem::Display<PromotBanner>(currentPromotBannerItem))
            b->SetToTargetLayout(options.Size, options.Position);
    } else {
        const PromotBannerShowOptions copy = options;  // `options` may be the remembered ones
        CopyShowOptions(copy, preBannerShowOptions);
        PromotBanner::Load(currentPromotBannerItem, copy.Size, copy.Position);
    }
    // Checked last, after the view and its options are set up. A locked banner is prepared but
    // kept out of sight, and UnLockBanner can show it later with the same options.
    if (CheckIsLockBanner() || !enablePromot()) PromotItem::Hide(currentPromotBannerItem.Get());
}

void QuilletManagers::HideBannerAd() {
    // Clearing the wish matters as much as hiding the view: otherwise the release of the last lock
    // would show the banner again.
    isBannerWantShowNow = false;
    PromotItem::Hide(currentPromotBannerItem.Get());
}

void QuilletManagers::DestroyBannerAd() {
    isBannerWantShowNow = false;
    PromotItem::Destroy(currentPromotBannerItem);
}

void QuilletManagers::LoadBanner(const PromotBannerShowOptions& options, bool hide) {
    // Goes through the normal show path so that the view is made and the options are remembered.
    // Hiding it afterwards also withdraws the wish to show it.
    ShowBannerAd(options);
    if (hide) HideBannerAd();
}

void QuilletManagers::LockBanner(engine::GameObject* item) {
    QuilletManagers* m = instance.Get();
    if (!m || !item) return;
    // An object holds at most one lock however often it asks, so a single UnLockBanner call
    // releases it. Locks of different objects add up.
    for (const auto& r : m->lockBannerItems)
        if (r.Get() == item) return;
    // Hides the view directly and not through HideBannerAd, which would also clear
    // isBannerWantShowNow and so prevent the return of the banner on unlock.
    PromotItem::Hide(m->currentPromotBannerItem.Get());
    m->lockBannerItems.emplace_back(item);
}

void QuilletManagers::UnLockBanner(engine::GameObject* item) {
    QuilletManagers* m = instance.Get();
    if (!m || !item) return;
    auto it = std::find_if(m->lockBannerItems.begin(), m->lockBannerItems.end(),
                           [item](const engine::Ref<engine::GameObject>& r) { return r.Get() == item; });
    // An object without a lock changes nothing; without this return, a stray call would show the
    // banner again.
    if (it == m->lockBannerItems.end()) return;
    m->lockBannerItems.erase(it);
    // The banner returns only when the last lock is gone and it is still wanted, with the options
    // of the last ShowBannerAd call.
    if (isBannerWantShowNow && !m->CheckIsLockBanner()) m->ShowBannerAd(preBannerShowOptions);
}

bool QuilletManagers::CheckIsLockBanner() {
    // Locks whose object has been destroyed without unlocking are removed here, so that they do
    // not hide the banner for ever. The method therefore changes the list and is more than a plain
    // query.
    std::erase_if(lockBannerItems, [](const engine::Ref<engine::GameObject>& r) { return !r.Get(); });
    return !lockBannerItems.empty();
}

bool QuilletManagers::bannerLoaded() {
    QuilletManagers* m = instance.Get();
    return m && m->IsPromotBannerReady();
}

bool QuilletManagers::IsInShowingBanner() {
    QuilletManagers* m = instance.Get();
    // All conditions must hold together: the banner is wanted, ready, not locked and has a live
    // view. Being wanted alone is not enough, as a lock leaves that flag set.
    return m && isBannerWantShowNow && bannerLoaded() && !m->CheckIsLockBanner() && m->currentPromotBannerItem.Get();
}

bool QuilletManagers::InShowingInterstitalTypePromotItem() const {
    // Covers the normal and the full-screen interstitial. A view that exists but is inactive does
    // not count as showing.
    for (const engine::GameObject* go : {currentPromotInterstital.Get(), currentPromotFullScreenInterstital.Get()})
        if (go && go->activeSelf()) return true;
    return false;
}

bool QuilletManagers::InShowingPromotMoregames() const {
    const engine::GameObject* go = currentPromotMoregames.Get();
    return go && go->activeSelf();
}

void QuilletManagers::ShowInterstitialAds() {
    const bool ready = IsPromotInterstitialReady();
    PromotDebug::Log(std::string("enablePromot") + BoolText(enablePromot()) +
                     " --> IsPromotInterstitialReady:" + BoolText(ready));
    // Nothing happens when promotion is off or no game is ready, and the caller is not told; the
    // log line above shows which of the two it was.
    if (enablePromot() && ready) PromotItem::Display<PromotInterstital>(currentPromotInterstital);
}

void QuilletManagers::ShowFullScreenInterstitialAds() {
    const bool ready = IsPromotFullScreenInterstitialReady();
    PromotDebug::Log(std::string("enablePromot") + BoolText(enablePromot()) +
                     " --> IsPromotFullScreenInterstitialReady:" + BoolText(ready));
    if (enablePromot() && ready) PromotItem::Display<PromotFullScreenInterstital>(currentPromotFullScreenInterstital);
}

namespace {
// The window of the more-games template, made once and kept across scene loads.
engine::GameObject* MakeMoregamesWindow(engine::Ref<engine::GameObject>& item) {
    // An existing window is returned as it is, so opening it a second time does not build another
    // one.
    if (item.Get()) return item.Get();
    std::shared_ptr<engine::Template> tmpl;
    if (engine::Resources::Exists<engine::Template>("PromotMoregames"))
        tmpl = engine::Resources::Load<engine::Template>("PromotMoregames");
    engine::GameObject* go = tmpl ? engine::Instantiate(tmpl) : nullptr;
    // An object without the PromotMoregames component cannot serve as the window. It is destroyed
    // again, so no useless copy is left in the scene.
    if (!go || !go->GetComponent<PromotMoregames>()) {
        PromotDebug::LogError("Can't find target item:(PromotMoregames). (the resource is missing)");
        if (go) engine::Destroy(go);
        return nullptr;
    }
    go->SetName("PromotMoregames");
    engine::Scenes::KeepAcrossLoads(go);
    // Stored only after every check has passed. After a failure the reference stays empty, and the
    // next call tries again.
    item = go;
    return go;
}
}  // namespace

bool QuilletManagers::OpenPromotMoreGames(bool isPublisher) {
    bool result = false;
    if (isPublisher) {
        // The publisher page needs an address from the flag answer. Before that answer arrives, or
        // when the address is empty, the result is false and no page is opened.
        result = !promotFlag.account_url.empty() && PromotPlatform::OpenMarketPage(promotFlag.account_url);
    } else if (engine::GameObject* go = MakeMoregamesWindow(currentPromotMoregames)) {
        PromotDetailFillItem::SetActive(go, true);
        result = true;
    }
    PromotDebug::Log(std::string("Open Promot MoreGames : isPublisher") + BoolText(isPublisher) + " -> result :" +
                     BoolText(result));
    return result;
}

bool QuilletManagers::OpenGameMarketPage() {
    // The empty address is tested first, so the platform call is made only with a value from the
    // flag answer.
    const bool opened = !promotFlag.game_url.empty() && PromotPlatform::OpenMarketPage(promotFlag.game_url);
    PromotDebug::Log(std::string("OpenGameMarketPage -> result :") + BoolText(opened));
    return opened;
}

std::string QuilletManagers::ServerAddress() { return engine::Settings::GetString("promotion.host"); }

void QuilletManagers::QuilletLog(const std::string& message, bool error) {
    if (error) PromotDebug::LogError(message);
    else PromotDebug::PrintMessage(message);
}

}  // namespace Quillet

namespace {
// A test world starts like a fresh run: no manager, no template loaded.
const engine::EngineModuleRegistrar kQuilletManagersReset({"promotion manager", 62,
    [](engine::Engine& e) {
        // Both callbacks reset the statics, and only in a test world, so no state passes from one
        // test to the next. In a normal run the statics are left as they are.
        if (e.isTestWorld()) Quillet::QuilletManagers::ResetStatics();
    },
    [](engine::Engine& e) {
        if (e.isTestWorld()) Quillet::QuilletManagers::ResetStatics();
    }});
}  // namespace
