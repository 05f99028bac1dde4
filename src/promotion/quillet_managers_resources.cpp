// House-ad readiness and the download queue of promotion pictures and videos: per-kind ready lists, the random
// pick that avoids the game on screen, at most maxResourceLoading downloads at once, cached files read back
// from the disk, failed downloads waiting for a view to retry them, expired addresses counted.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/base/random.h"
#include "engine/core/time.h"
#include "platform/http/http.h"
#include "promotion/promot_cache.h"
#include "promotion/promot_debug.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

using LoaderState = PromotResourceInfoLoaderState;

// ---------------------------------------------------------------- list tests

bool QuilletManagers::ContainTargetResourceTypes(const std::vector<PromotResponseResourceInfo>& resources,
                                                 const std::vector<PromotResourceType>& types) {
    // All the listed types must be present: types {A, B} against a game that holds only A gives
    // false. An empty types list gives true, because nothing is missing.
    for (PromotResourceType t : types) {
        const bool has = std::any_of(resources.begin(), resources.end(),
                                     [t](const PromotResponseResourceInfo& r) { return r.resource_type == t; });
        if (!has) return false;
    }
    return true;
}

bool QuilletManagers::ContainTargetResourceTypes(const PromotGame& game, const std::vector<PromotResourceType>& types) {
    return ContainTargetResourceTypes(game.resources, types);
}

// Empty types leave the list untouched, in line with ContainTargetResourceTypes. Otherwise a game
// stays only if it carries a resource of every listed type. Whether those resources are on the
// device plays no part here.
void QuilletManagers::CullUnMatchResourceTypesGameList(PromotGameList& games,
                                                       const std::vector<PromotResourceType>& types) {
    if (types.empty()) return;
    games.erase(std::remove_if(games.begin(), games.end(),
                               [&](const PromotGame& g) { return !ContainTargetResourceTypes(g, types); }),
                games.end());
}

// One shared type is enough, and an empty types list gives false, the reverse of
// ContainTargetResourceTypes.
bool QuilletManagers::ContainOneTargetResourceType(const std::set<PromotResourceType>& set,
                                                   const std::vector<PromotResourceType>& types) {
    return std::any_of(types.begin(), types.end(), [&](PromotResourceType t) { return set.count(t) > 0; });
}

// The comparison depends on order, so {A, B} and {B, A} count as different. FindTypeGroup
// therefore sorts the types before it searches the groups.
bool QuilletManagers::CheckSameResourceTypesArray(const std::vector<PromotResourceType>& a,
                                                  const std::vector<PromotResourceType>& b) {
    return a == b;
}

// ---------------------------------------------------------------- readiness

bool QuilletManagers::IsResourceReady(bool forceLoad, const PromotResponseResourceInfo* info) {
    if (!info) return false;
    auto loader = GetResourceLoader(forceLoad, info);
    return loader && loader->state == LoaderState::Success;
}

bool QuilletManagers::IsGameReady(const PromotGame& game, const std::vector<PromotResourceType>& types,
                                  bool forceLoad) {
    // The loop does not stop at the first missing type, so a game that lacks two resources has
    // both downloads started by one call. With empty types the game counts as ready at once.
    bool ready = true;
    for (PromotResourceType t : types) {  // every type is asked, so every missing one starts loading
        const PromotResponseResourceInfo* r = game.GetResource(t, false);
        if (!r || !IsResourceReady(forceLoad, r)) ready = false;
    }
    return ready;
}

// Rebuilds ready from source, keeping the order of source. Only the two counts are compared for
// the early return, so code that puts other games into source must also empty ready, or the old
// entries are kept when the sizes match.
void QuilletManagers::FreshReadyList(const PromotGameList& source, PromotGameList& ready,
                                     const std::vector<PromotResourceType>& types, int preloadLimit) {
    if (ready.size() == source.size()) return;
    ready.clear();
    // A game may be dropped from the source while a download of it ends: walk a copy.
    const PromotGameList games = source;
    for (size_t i = 0; i < games.size(); ++i) {
        // A limit of zero or less forces loading for every game. With a limit of 5, games 0 to 4
        // may create new loaders, while game 5 and later become ready only through resources that
        // already have one.
        const bool force = preloadLimit <= 0 || static_cast<int>(i) < preloadLimit;
        if (IsGameReady(games[i], types, force)) ready.push_back(games[i]);
    }
}

std::optional<PromotGame> QuilletManagers::Pick(const PromotGameList& source, PromotGameList& ready,
                                                const std::vector<PromotResourceType>& types, int preloadLimit,
                                                const PromotGame* avoid, bool requireReady) {
    // `avoid` may be a copy the caller keeps or a game of one of our lists: read it before any list changes.
    const std::string avoidId = avoid ? avoid->game_id : std::string();
    FreshReadyList(source, ready, types, preloadLimit);
    // The unfiltered source is used only when the caller accepts games that are not ready and no
    // game is ready. A single ready game is enough to keep the choice inside the ready list.
    const PromotGameList& list = (!requireReady && ready.empty()) ? source : ready;
    if (list.empty()) return std::nullopt;
    // A lone game is returned even when it is the one to avoid, since repeating it is better than
    // showing nothing.
    if (list.size() == 1) return list[0];
    tempRandomList.clear();
    // Only the first entry with the avoided id is left out. The list holds at least two games
    // here, so at least one candidate remains and the modulo below never divides by zero, even if
    // ids repeat.
    bool skipped = false;
    for (const PromotGame& g : list) {
        if (!skipped && !avoidId.empty() && g.game_id == avoidId) skipped = true;
        else tempRandomList.push_back(&g);
    }
    const int count = static_cast<int>(tempRandomList.size());
    const int r = engine::Random::Range(0, count * 100);
    // The remainder maps the draw to a candidate: with 3 candidates, r = 7 gives index 1. The game
    // is copied out because the candidates are pointers into a list that the next refresh may
    // rebuild.
    PromotGame picked = *tempRandomList[static_cast<size_t>(r % count)];
    tempRandomList.clear();
    return picked;
}

// A non-empty ready list answers at once, without looking at the other games. Otherwise Pick is
// called for its refresh, which also starts the missing downloads; the game it draws is thrown
// away.
bool QuilletManagers::KindReady(const PromotGameList& source, PromotGameList& ready,
                                const std::vector<PromotResourceType>& types, int preloadLimit) {
    if (!enablePromot()) return false;
    if (!ready.empty()) return true;
    return Pick(source, ready, types, preloadLimit, nullptr, true).has_value();
}

// The limit of -1 lets every promoted game load its banner resources, whereas the other kinds
// force loading only for their first preLoadPromotInterstitialResourceCount games.
bool QuilletManagers::IsPromotBannerReady() {
    return KindReady(promotGames, promotBannerResourceReadyGames, promotBannerResourceTypes, -1);
}
bool QuilletManagers::IsPromotInterstitialReady() {
    return KindReady(promotInterstitialGames, promotInterstitialResourceReadyGames, promotInterstitialResourceTypes,
                     preLoadPromotInterstitialResourceCount);
}
bool QuilletManagers::IsPromotFullScreenInterstitialReady() {
    return KindReady(promotFullScreenInterstitialGames, promotFullScreenInterstitialResourceReadyGames,
                     promotFullScreenInterstitialResourceTypes, preLoadPromotInterstitialResourceCount);
}
bool QuilletManagers::IsPromotVideoReady() {
    return KindReady(promotVideoGames, promotVideoResourceReadyGames, promotVideoResourceTypes,
                     preLoadPromotInterstitialResourceCount);
}

std::optional<PromotGame> QuilletManagers::GetPromotBannerInfo(const PromotGame* avoid, bool requireReady) {
    return Pick(promotGames, promotBannerResourceReadyGames, promotBannerResourceTypes, -1, avoid, requireReady);
}
std::optional<PromotGame> QuilletManagers::GetPromotInterstitialInfo(const PromotGame* avoid, bool requireReady) {
    return Pick(promotInterstitialGames, promotInterstitialResourceReadyGames, promotInterstitialResourceTypes,
                preLoadPromotInterstitialResourceCount, avoid, requireReady);
}
std::optional<PromotGame> QuilletManagers::GetPromotFullScreenInterstitialInfo(const PromotGame* avoid, bool requireReady) {
    return Pick(promotFullScreenInterstitialGames, promotFullScreenInterstitialResourceReadyGames,
                promotFullScreenInterstitialResourceTypes, preLoadPromotInterstitialResourceCount, avoid, requireReady);
}
std::optional<PromotGame> QuilletManagers::GetPromotVideoInfo(const PromotGame* avoid, bool requireReady) {
    return Pick(promotVideoGames, promotVideoResourceReadyGames, promotVideoResourceTypes,
                preLoadPromotInterstitialResourceCount, avoid, requireReady);
}

// Finds the group shared by all views that ask for the same set of types, or creates it, and
// remembers it in the caller's slot. The caller's types vector is sorted in place, so its next
// call matches the slot on the first line and skips the search.
std::shared_ptr<PromotResourceReadyInfo> QuilletManagers::FindTypeGroup(std::shared_ptr<PromotResourceReadyInfo>& slot,
                                                                        std::vector<PromotResourceType>& types) {
    if (slot && CheckSameResourceTypesArray(slot->resourceTypes, types)) return slot;
    if (types.size() > 1) std::sort(types.begin(), types.end());
    std::shared_ptr<PromotResourceReadyInfo> match;
    for (const auto& group : unSpeicalItemResourceReadyInfoList)
        if (group && CheckSameResourceTypesArray(group->resourceTypes, types)) match = group;  // the last one wins
    if (!match) {
        match = std::make_shared<PromotResourceReadyInfo>();
        match->resourceTypes = types;
        unSpeicalItemResourceReadyInfoList.push_back(match);
    }
    slot = match;
    return slot;
}

bool QuilletManagers::IsPromotResourceReady(std::shared_ptr<PromotResourceReadyInfo>& slot,
                                            std::vector<PromotResourceType>& types) {
    // Empty types are refused here because IsGameReady would accept every game for them.
    if (!enablePromot() || types.empty()) return false;
    auto group = FindTypeGroup(slot, types);
    if (!group->resourceReadyGames.empty()) return true;
    return Pick(promotGames, group->resourceReadyGames, group->resourceTypes, preLoadPromotInterstitialResourceCount,
                nullptr, true)
        .has_value();
}

std::optional<PromotGame> QuilletManagers::GetPromotResourceInfo(std::shared_ptr<PromotResourceReadyInfo>& slot,
                                                         std::vector<PromotResourceType>& types,
                                                         const PromotGame* avoid, bool requireReady) {
    auto group = FindTypeGroup(slot, types);
    return Pick(promotGames, group->resourceReadyGames, group->resourceTypes, preLoadPromotInterstitialResourceCount,
                avoid, requireReady);
}

// Counts games whose resources are all ready and stops once count is reached. Loading is forced
// without a preload limit, so while too few are ready, each call asks for the resources of the
// whole list.
bool QuilletManagers::IsPromotResourceReady(int count, const std::vector<PromotResourceType>& types) {
    if (count <= 0) return true;
    int ready = 0;
    const PromotGameList games = promotGames;
    for (const auto& g : games)
        if (IsGameReady(g, types, true) && ++ready >= count) return true;
    return false;
}

// ---------------------------------------------------------------- refresh

void QuilletManagers::AddNewResourceLoad(PromotResourceType type) { requireAutoFreshResourceTypes.insert(type); }

void QuilletManagers::FreshResourceReadyGameList(bool force) {
    if (force) {
        IsPromotBannerReady();
        IsPromotInterstitialReady();
        IsPromotFullScreenInterstitialReady();
        IsPromotVideoReady();
    } else {
        // The copy gives all four tests the same set of newly arrived types. A kind is checked
        // again only if one of its types is among them; for example, a new Icon wakes just the
        // kinds that list Icon.
        const auto set = requireAutoFreshResourceTypes;
        if (ContainOneTargetResourceType(set, promotBannerResourceTypes)) IsPromotBannerReady();
        if (ContainOneTargetResourceType(set, promotInterstitialResourceTypes)) IsPromotInterstitialReady();
        if (ContainOneTargetResourceType(set, promotFullScreenInterstitialResourceTypes))
            IsPromotFullScreenInterstitialReady();
        if (ContainOneTargetResourceType(set, promotVideoResourceTypes)) IsPromotVideoReady();
    }
    requireAutoFreshResourceTypes.clear();
}

// ---------------------------------------------------------------- loaders and queue

std::shared_ptr<PromotResourceInfoLoader> QuilletManagers::GetResourceLoader(bool forceLoad,
                                                                             const PromotResponseResourceInfo* info) {
    if (!info) return nullptr;
    auto& list = PromotResourceInfoLoaderArray::GetLoaders(items, info->resource_type);
    const int index = PromotResourceInfoLoader::IndexOf(list, *info);
    if (index >= 0) {
        std::shared_ptr<PromotResourceInfoLoader> loader = list[static_cast<size_t>(index)];
        // The changed info is applied before the state is read below, so the choice between an
        // immediate start and a delayed retry rests on the state after the reset.
        if (loader->resourceInfo && loader->resourceInfo->md5 != info->md5) loader->ResetInfo(*info);
        // A failed download is offered again only after the retry delay, so a dead address is not fetched
        // every time a view asks for it.
        if (loader->state == LoaderState::Failed)
            StartLoadResourceDatas(loader, static_cast<float>(failReconnectDelay));
        else
            StartLoadResourceDatas(loader, 0);
        return loader;
    }
    if (!forceLoad) return nullptr;
    auto loader = std::make_shared<PromotResourceInfoLoader>(*info);
    // The loader is registered before it starts, so later requests for the same resource can find
    // it instead of creating a second download.
    list.push_back(loader);
    StartLoadResourceDatas(loader, 0);
    return loader;
}

void QuilletManagers::StartLoadResourceDatas(const std::shared_ptr<PromotResourceInfoLoader>& loader, float delay) {
    if (!loader || loader->state == LoaderState::Success) return;
    // The state alone does not show that a routine is running: DelayInRequesting is set both for a
    // loader queued without a slot and for one sitting out its retry delay. Membership in the
    // requesting list tells them apart and prevents a second routine for one loader.
    if (loader->InRequesting() && PromotResourceInfoLoader::Contains(inRequestingInfoLoaderList, *loader)) return;
    // Zero or less means no limit. With a limit of 5, a loader starts while 4 are running and is
    // queued while 5 are. The slot is taken before the routine begins, so a retry holds it during
    // its delay too.
    if (maxResourceLoading <= 0 || static_cast<int>(inRequestingInfoLoaderList.size()) < maxResourceLoading) {
        PromotResourceInfoLoader::RemoveWithCheck(waitingInfoLoaderList, *loader);
        PromotResourceInfoLoader::AddWithCheck(inRequestingInfoLoaderList, loader);
        StartRoutine(LoadResourceRoutine(loader, delay));
    } else {
        loader->state = LoaderState::DelayInRequesting;
        PromotResourceInfoLoader::AddWithCheck(waitingInfoLoaderList, loader);
    }
}

void QuilletManagers::StartReLoadFailResourceDatas(const std::shared_ptr<PromotResourceInfoLoader>& loader) {
    StartLoadResourceDatas(loader, static_cast<float>(failReconnectDelay));
}

void QuilletManagers::StartLoadNextResourceDatas() {
    std::lock_guard<std::mutex> lock(loaderListLock);
    if (waitingInfoLoaderList.empty()) return;
    if (maxResourceLoading > 0 && static_cast<int>(inRequestingInfoLoaderList.size()) >= maxResourceLoading) return;
    // Failed loaders are put at the front of the queue, so one may stand before loaders that never
    // had a turn. The rotation sends it to the back: failed A, B, C becomes B, C, A, and B starts.
    if (waitingInfoLoaderList.size() > 1 && waitingInfoLoaderList[0]->state == LoaderState::Failed &&
        waitingInfoLoaderList[1]->state != LoaderState::Failed)
        std::rotate(waitingInfoLoaderList.begin(), waitingInfoLoaderList.begin() + 1, waitingInfoLoaderList.end());
    std::shared_ptr<PromotResourceInfoLoader> next = waitingInfoLoaderList[0];
    if (next->state == LoaderState::Failed) return;  // failed ones are restarted by the views that need them
    // Starting a download never finishes it in the same call (it waits at least one frame), so the lock is
    // not taken again from here.
    StartLoadResourceDatas(next, 0);
}

// Empties the queues for Init. Without forceClearAll, finished loaders stay, so their resources
// need no new download. Unfinished ones are dropped, and GetResourceLoader creates them again when
// a view or refresh forces loading.
void QuilletManagers::ClearLoaderQueue(bool forceClearAll) {
    std::lock_guard<std::mutex> lock(loaderListLock);
    inRequestingInfoLoaderList.clear();
    waitingInfoLoaderList.clear();
    expiresUrlInfoLoaderList.clear();
    if (forceClearAll) {
        items.clear();
        return;
    }
    for (auto& array : items)
        array.loaders.erase(std::remove_if(array.loaders.begin(), array.loaders.end(),
                                           [](const std::shared_ptr<PromotResourceInfoLoader>& l) {
                                               return !l || l->state != LoaderState::Success;
                                           }),
                            array.loaders.end());
}

engine::Routine QuilletManagers::LoadResourceRoutine(std::shared_ptr<PromotResourceInfoLoader> loader, float delay) {
    if (delay > 0) {
        loader->state = LoaderState::DelayInRequesting;
        co_await engine::WaitForRealSeconds{delay};
    }
    loader->state = LoaderState::InRequesting;
    // This is a copy because GetResourceLoader may reset the loader's info while the routine is
    // suspended; the address and type used below must belong to the same resource throughout.
    const PromotResponseResourceInfo info = loader->resourceInfo.value_or(PromotResponseResourceInfo{});
    const std::string cachedPath = loader->GetCachesDirFilePath();
    std::string address;
    platform::http::Result result;
    if (!cachedPath.empty()) {
        // A cached file is read straight from the disk, never through the HTTP client.
        address = PromotCache::filePathHead + cachedPath;
        std::ifstream in(cachedPath, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        co_await engine::NextFrame{};  // never end in the call that started the download
        // A file that cannot be opened also yields no bytes, so the empty test covers a missing
        // file. The Failed state set here is temporary: it is turned back into InRequesting below
        // and the resource is fetched from its address.
        if (in.bad() || bytes.empty()) {
            PromotDebug::LogError("Failed Load" + loader->ToString() + ". Request.error :cannot read the cached file" +
                                  " --> url " + address);
            loader->state = LoaderState::Failed;
            PromotCache::ResetCacheToSelf();
        } else {
            loader->SetDataFromCache(std::move(bytes));
        }
        // A stale cached file was deleted by the loader: fetch the resource again from its address.
        if (loader->state == LoaderState::Failed) loader->state = LoaderState::InRequesting;
    }
    // Skipped when the cached file was accepted. In that case result keeps its empty error text,
    // so the expiry test further down cannot match.
    if (loader->state == LoaderState::InRequesting) {
        address = info.url;
        const bool video = info.resource_type == PromotResourceType::ShortVideo ||
                           info.resource_type == PromotResourceType::BroadcastVideo;
        platform::http::Pending pending = platform::http::Send(platform::http::Request::Get(
            address, video ? platform::http::kMaxVideoBytes : platform::http::kMaxImageBytes));
        // The lambda refers to pending, which lives in the suspended routine's frame and so stays
        // valid for the whole wait.
        co_await engine::WaitUntil{[&pending] { return pending.done(); }};
        result = pending.result();
        if (result.error.empty() && !result.body.empty()) {
            loader->SetData(std::vector<std::uint8_t>(result.body.begin(), result.body.end()));
        } else {
            PromotDebug::LogError("Failed Load" + loader->ToString() + ". Request.error :" +
                                  PromotDebug::Cut(result.error) + " --> url " + PromotDebug::Cut(address));
            loader->SetData(std::nullopt);
            loader->state = LoaderState::Failed;
        }
    }
    // Notes the type so that the next unforced FreshResourceReadyGameList checks the kinds that
    // use it.
    if (loader->state == LoaderState::Success) AddNewResourceLoad(info.resource_type);
    // The block ends the lock's scope before Init or StartLoadNextResourceDatas runs. The latter
    // takes the same mutex, which cannot be locked twice by one thread. The slot is also released
    // here, so the next waiting loader finds room.
    if (loader->state == LoaderState::Success || loader->state == LoaderState::Failed) {
        std::lock_guard<std::mutex> lock(loaderListLock);
        if (loader->state == LoaderState::Failed &&
            !PromotResourceInfoLoader::Contains(waitingInfoLoaderList, *loader))
            waitingInfoLoaderList.insert(waitingInfoLoaderList.begin(), loader);
        PromotResourceInfoLoader::RemoveWithCheck(inRequestingInfoLoaderList, *loader);
    }
    // Both signs are required: the code in the error text and the key word in the body, by default
    // 403 and <Expires>. A plain 403 is treated as an ordinary failure, and clearing either
    // setting turns the check off.
    if (!expireErrorCode.empty() && result.error.find(expireErrorCode) != std::string::npos &&
        !expireErrorKeyWord.empty() && result.body.find(expireErrorKeyWord) != std::string::npos) {
        expiresUrlInfoLoaderList.push_back(loader);
        const double now = NowTime();
        // With the default count of 0, the first expired address is enough; with 3, the third one
        // triggers. The interval then holds back repeats: after a restart at second 100, one at
        // 130 is refused and one at 160 allowed by the default 60. A refused one just continues
        // with the queue.
        if (static_cast<int>(expiresUrlInfoLoaderList.size()) >= maxExpiresResourceUrlCount &&
            now - lastExpiresReInitTime_ >= expiresReInitInterval) {
            lastExpiresReInitTime_ = now;
            Init(false);  // stops this routine too; nothing of this manager is touched after it
            co_return;
        }
    }
    StartLoadNextResourceDatas();
}

}  // namespace Quillet
