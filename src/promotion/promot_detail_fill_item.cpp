/*
 * Binds one game to the widgets of a view and keeps its pictures and video up to date while they
 * load. FillInfo copies the game, fetches a loader for each resource entry, collects the ids for
 * reports and writes the texts. Loaders may finish later, so Update polls them through CheckInfos
 * and each entry applies its result once ready. A display report is not sent at once but parked in
 * waitForSendDisplayAction until Update finds the in-screen check satisfied; click reports go out
 * directly. Both send gameInfo and resource_ids.
 */
#include "promotion/promot_detail_fill_item.h"

#include <exception>

#include "engine/base/random.h"
#include "engine/core/record_registry.h"
#include "engine/core/type_registry.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_offer_wall.h"
#include "promotion/promot_platform.h"

namespace Quillet {

ENGINE_COMPONENT(PromotDetailFillItem, engine::Component)

using PlatformFlags = PromotDetailFillItem::PromotPlatformTypeFlags;
using ImageInfo = PromotDetailFillItem::ImageInfo;
using VideoInfo = PromotDetailFillItem::VideoInfo;
ENGINE_RECORD(PlatformFlags)
ENGINE_RECORD(ImageInfo)
ENGINE_RECORD(VideoInfo)

void PlatformFlags::Describe(engine::RecordBuilder<PlatformFlags>& r) {
    r.Field("platformType", &PlatformFlags::platformType);
    r.Field("platformFlags", &PlatformFlags::platformFlags);
}
void ImageInfo::Describe(engine::RecordBuilder<ImageInfo>& r) {
    // resourceType is inherited, so its plain member pointer belongs to the base struct; the cast
    // turns it into one of ImageInfo.
    r.Field("resourceType", static_cast<PromotResourceType ImageInfo::*>(&ImageInfo::resourceType));
    r.Field("image", &ImageInfo::image);
}
void VideoInfo::Describe(engine::RecordBuilder<VideoInfo>& r) {
    r.Field("resourceType", static_cast<PromotResourceType VideoInfo::*>(&VideoInfo::resourceType));
    r.Property("stateChangeEvent", &VideoInfo::stateChangeEventBinding, &VideoInfo::SetStateChangeEventBinding);
}

void PromotDetailFillItem::Describe(engine::TypeBuilder<PromotDetailFillItem>& t) {
    t.Field("isOfferWallRewardItem", &PromotDetailFillItem::isOfferWallRewardItem);
    t.Field("inScreenChecker", &PromotDetailFillItem::inScreenChecker);
    t.Field("platformFlags", &PromotDetailFillItem::platformFlags);
    t.Field("randomShowItems", &PromotDetailFillItem::randomShowItems);
    t.Field("imageInfos", &PromotDetailFillItem::imageInfos);
    t.Field("videoInfos", &PromotDetailFillItem::videoInfos);
    t.Field("rating_value", &PromotDetailFillItem::rating_value);
    t.Field("gameName", &PromotDetailFillItem::gameName);
    t.Field("rating_ValueText", &PromotDetailFillItem::rating_ValueText);
    t.Field("rating_Count", &PromotDetailFillItem::rating_Count);
    t.Field("install", &PromotDetailFillItem::install);
    t.Field("price", &PromotDetailFillItem::price);
    t.Field("offerWallReward", &PromotDetailFillItem::offerWallReward);
    t.Field("offerWallDescription", &PromotDetailFillItem::offerWallDescription);
    t.Field("payforDownLoadButtons", &PromotDetailFillItem::payforDownLoadButtons);
    t.Field("freeFlags", &PromotDetailFillItem::freeFlags);
    t.Field("freeDownLoadButtons", &PromotDetailFillItem::freeDownLoadButtons);
    t.Method("SendDisplayedPromotEvent", static_cast<void (PromotDetailFillItem::*)()>(
                                             &PromotDetailFillItem::SendDisplayedPromotEvent));
    t.Method("SendClickPromotEvent", &PromotDetailFillItem::SendClickPromotEvent);
    t.Method("OpenPromotItem", &PromotDetailFillItem::OpenPromotItem);
    t.Method("InvokeClickEvent", &PromotDetailFillItem::InvokeClickEvent);
    t.Method("ReFillInfo", &PromotDetailFillItem::ReFillInfo);
    t.Method("ClearInfo", &PromotDetailFillItem::ClearInfo);
}

// ---------------------------------------------------------------- resource entries

namespace {
// True means the data is loaded. A failed loader is handed back to the manager for another try
// after failReconnectDelay, so polling an entry is also what drives its retries.
bool BaseCheck(std::shared_ptr<PromotResourceInfoLoader>& loader) {
    if (!loader) return false;
    if (loader->state == PromotResourceInfoLoaderState::Failed) {
        if (QuilletManagers* m = QuilletManagers::Instance())
            m->StartLoadResourceDatas(loader, static_cast<float>(m->failReconnectDelay));
        return false;
    }
    return loader->state == PromotResourceInfoLoaderState::Success;
}
}  // namespace

bool PromotDetailFillItem::DetailResourceInfo::CheckInfo() { return BaseCheck(infoLoader); }

bool ImageInfo::CheckInfo() {
    engine::ui::Image* img = image.Get();
    // An entry without a picture widget stops here, so it never asks for a retry. Without a loader
    // the widget keeps the sprite it had, also after ClearInfo.
    if (!img || !infoLoader) return false;
    if (infoLoader->state == PromotResourceInfoLoaderState::Failed) {
        BaseCheck(infoLoader);
        return false;
    }
    if (infoLoader->state != PromotResourceInfoLoaderState::Success) return false;
    auto sprite = infoLoader->GetSprite();
    // This runs each frame, so the sprite is assigned when it differs, and a null sprite does not
    // wipe the current one.
    if (sprite && img->sprite != sprite) img->sprite = sprite;
    return true;
}

bool VideoInfo::CheckInfo() {
    const bool ok = DetailResourceInfo::CheckInfo();
    nowVideo = ok ? infoLoader->GetFilePath() : std::string();
    // Fires when the path changes, and once on the very first check even if the path is empty.
    // With no video yet, both strings are empty but hasInited is false, so the listener still
    // learns that there is nothing to play.
    if (nowVideo != preVideo || !hasInited) {
        // Recorded before the call, so a listener that throws is not called again each frame with
        // the same path.
        preVideo = nowVideo;
        hasInited = true;
        try {
            stateChangeEvent.Invoke(owner.Get(), nowVideo);
        } catch (const std::exception& ex) {
            PromotDebug::LogError("Invoke VideoStateChageEvent :" + nowVideo + " -> exception :" + ex.what());
        }
    }
    return ok;
}

// ---------------------------------------------------------------- filling

void PromotDetailFillItem::FillInfo(const PromotGame* game) {
    // The view keeps its own copy, so the caller's game need not outlive this call.
    if (game) gameInfo = *game;
    else gameInfo.reset();
    // Either an id or a name is enough to go on; with neither, the widgets are left as they were.
    if (!game || (game->game_id.empty() && game->name.empty())) {
        PromotDebug::LogError("Null Game Info");
        return;
    }
    QuilletManagers* m = QuilletManagers::Instance();
    auto loaderFor = [&](PromotResourceType type) -> std::shared_ptr<PromotResourceInfoLoader> {
        const PromotResponseResourceInfo* res = gameInfo->GetResource(type, false);
        // Without a matching resource or a manager the entry gets a null loader, which also drops
        // the loader of the game shown before.
        return res && m ? m->GetResourceLoader(true, res) : nullptr;
    };
    for (auto& e : imageInfos) e.infoLoader = loaderFor(e.resourceType);
    for (auto& e : videoInfos) {
        e.owner = this;
        e.infoLoader = loaderFor(e.resourceType);
    }
    // Needs the loaders assigned above, since the ids are read from them. CheckInfos then shows
    // already loaded resources at once instead of on the next Update.
    UpdateResourceIds();
    CheckInfos();
    const PromotGame& g = *gameInfo;
    // Turns a rating out of 5 into a fill fraction: 4.5 gives 0.9.
    if (auto* r = rating_value.Get()) r->fillAmount = g.rating_value / 5.0f;
    if (auto* t = rating_ValueText.Get()) t->SetText(g.GetRatingValueShowString());
    if (auto* t = gameName.Get()) t->SetText(g.name);
    if (auto* t = rating_Count.Get()) t->SetText(g.GetRatingCountShowString());
    if (auto* t = install.Get()) t->SetText(g.GetInstallCountShowString());
    if (auto* t = price.Get()) t->SetText(g.price);
    if (auto* t = offerWallReward.Get()) t->SetText(g.gtoken);
    if (auto* t = offerWallDescription.Get()) t->SetText(g.gtoken_desc);
    // All buttons go off before one is picked, so a refill does not leave the earlier pick showing
    // beside the new one. An empty list yields null, which SetActive ignores.
    if (!g.IsFreeDownload()) {
        SetActive(payforDownLoadButtons, false);
        SetActive(freeFlags, false);
        SetActive(freeDownLoadButtons, false);
        SetActive(GetRandomButton(payforDownLoadButtons), true);
    } else {
        SetActive(payforDownLoadButtons, false);
        SetActive(freeDownLoadButtons, false);
        SetActive(freeFlags, true);
        SetActive(GetRandomButton(freeDownLoadButtons), true);
    }
    const PromotPlatformType platform = m ? m->platform() : PromotPlatform::GetTargetPromotPlatform();
    for (const auto& f : platformFlags) SetActive(f.platformFlags, f.platformType == platform);
    if (!randomShowItems.empty()) {
        const int count = static_cast<int>(randomShowItems.size());
        // The remainder keeps the pick inside the list: with 3 items a draw of 200 gives 200 % 3 =
        // 2, the last one.
        const int pick = engine::Random::Range(0, count * 100) % count;
        for (int i = 0; i < count; ++i) SetActive(randomShowItems[static_cast<size_t>(i)].Get(), i == pick);
    }
}

void PromotDetailFillItem::ReFillInfo() {
    if (gameInfo) {
        // Passes a separate copy, so FillInfo does not assign gameInfo from itself. The random
        // button and item are drawn anew.
        PromotGame copy = *gameInfo;
        FillInfo(&copy);
    } else {
        FillInfo(nullptr);
    }
}

// Drops the game and its loaders but leaves texts and sprites standing. The closing check tells
// video listeners the path is now empty, and a parked display report sends nothing while gameInfo
// is unset.
void PromotDetailFillItem::ClearInfo() {
    gameInfo.reset();
    for (auto& e : imageInfos) e.infoLoader.reset();
    for (auto& e : videoInfos) e.infoLoader.reset();
    CheckInfos();
}

void PromotDetailFillItem::CheckInfos() {
    for (auto& e : imageInfos) e.CheckInfo();
    for (auto& e : videoInfos) {
        e.owner = this;
        e.CheckInfo();
    }
}

// Lists the resources to name in reports. Up to and including the first short video each id is
// taken; after it, icons and further short videos alone. A short video, an icon and another
// picture give the first two ids, while without the video both pictures are listed. An entry
// counts as soon as its loader has resource info, loaded or not.
void PromotDetailFillItem::UpdateResourceIds() {
    resource_ids.clear();
    bool metVideo = false;
    auto walk = [&](DetailResourceInfo& e) {
        if (!e.infoLoader || !e.infoLoader->resourceInfo) return;
        const PromotResponseResourceInfo& r = *e.infoLoader->resourceInfo;
        if (!metVideo) {
            resource_ids.push_back(r.resource_id);
            if (r.resource_type == PromotResourceType::ShortVideo) metVideo = true;
        } else if (r.resource_type == PromotResourceType::Icon || r.resource_type == PromotResourceType::ShortVideo) {
            resource_ids.push_back(r.resource_id);
        }
    };
    // Videos must come first, or pictures walked before the short video would escape the filter.
    for (auto& e : videoInfos) walk(e);
    for (auto& e : imageInfos) walk(e);
}

// ---------------------------------------------------------------- reports and clicks

void PromotDetailFillItem::SendDisplayedPromotEvent(bool checkSendCondition) {
    // Restarts the on-screen time, so the report needs a full showing of its own rather than time
    // gathered earlier.
    if (PromotInScreenChecker* c = inScreenChecker.Get(); c && !c->checkPointList.empty())
        PromotInScreenChecker::ResetCheckInScreen(c);
    engine::Ref<PromotDetailFillItem> self(this);
    // A second call before sending replaces the first, so at most one report is parked. The game
    // and ids are read when the action runs, so a refill in between reports the new game.
    waitForSendDisplayAction = [self, checkSendCondition] {
        PromotDetailFillItem* item = self.Get();
        QuilletManagers* m = QuilletManagers::Instance();
        if (item && m && item->gameInfo) m->AddDisplayedEvent(*item->gameInfo, item->resource_ids, checkSendCondition);
    };
}

void PromotDetailFillItem::SendClickPromotEvent() {
    QuilletManagers* m = QuilletManagers::Instance();
    if (!m || !gameInfo) return;
    m->AddClickEvent(*gameInfo, resource_ids);
    PromotOfferWallList::AddOfferWallItem(this);
}

// Opens the page without reporting a click; SendClickPromotEvent reports without opening, so a
// button that needs both must call both.
void PromotDetailFillItem::OpenPromotItem() {
    if (gameInfo) PromotPlatform::OpenMarketPage(gameInfo->url);
}

void PromotDetailFillItem::InvokeClickEvent() { onClickEvent.Invoke(this, this); }

void PromotDetailFillItem::Update() {
    CheckInfos();
    if (waitForSendDisplayAction && PromotInScreenChecker::HasDisplayedInScreen(inScreenChecker.Get())) {
        // Taken out and cleared before the call, so a report parked during the action is not wiped
        // afterwards and the same one is not sent twice.
        auto action = std::move(waitForSendDisplayAction);
        waitForSendDisplayAction = nullptr;
        action();
    }
}

// ---------------------------------------------------------------- activation helpers

void PromotDetailFillItem::SetActive(engine::GameObject* go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

void PromotDetailFillItem::SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool active) {
    for (const auto& r : list) SetActive(r.Get(), active);
}

void PromotDetailFillItem::SetEnable(engine::Component* c, bool on) {
    if (c && c->enabled() != on) c->SetEnabled(on);
}

void PromotDetailFillItem::SetEnable(const std::vector<engine::Component*>& list, bool on) {
    for (auto* c : list) SetEnable(c, on);
}

engine::GameObject* PromotDetailFillItem::GetRandomButton(const std::vector<engine::Ref<engine::GameObject>>& list) {
    // Also guards the remainder below against division by zero.
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    return list[static_cast<size_t>(engine::Random::Range(0, count * 100) % count)].Get();
}

}  // namespace Quillet
