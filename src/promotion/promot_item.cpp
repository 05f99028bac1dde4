/*
 * Creates promoted-game views on demand, refills them over time and places the banner on its
 * canvas. Display, in the header, goes through CheckAndCreate to CheckInfoState, which asks the
 * variant's two overrides whether a game is ready and which one, then hands the pick to
 * DisplayInfo for the detail views. Update calls CheckInfoState again, steered by waitToShow and
 * updateTimeLeft, which CheckInfoState itself sets on every pass. The variants differ in the
 * manager query they make; the banner adds a layout step, run once its view exists.
 */
#include "promotion/promot_item.h"

#include "engine/core/record_registry.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_orientation_manager.h"

namespace Quillet {

ENGINE_COMPONENT(PromotItem, engine::Component)
ENGINE_COMPONENT(PromotBanner, PromotItem)
ENGINE_COMPONENT(PromotInterstital, PromotItem)
ENGINE_COMPONENT(PromotFullScreenInterstital, PromotItem)
ENGINE_COMPONENT(PromotVideo, PromotItem)
ENGINE_COMPONENT(PromotItem_UnSpecialItem, PromotItem)

using BannerPreset = PromotBanner::PromotBannerSizePreset;
ENGINE_RECORD(BannerPreset)

void BannerPreset::Describe(engine::RecordBuilder<BannerPreset>& r) {
    r.Field("type", &BannerPreset::type);
    r.Field("lengthRation", &BannerPreset::lengthRation);
    r.Field("heightPreset", &BannerPreset::heightPreset);
}

void PromotItem::Describe(engine::TypeBuilder<PromotItem>& t) {
    t.Field("ignoreCheckSameInfo", &PromotItem::ignoreCheckSameInfo);
    t.Field("isOfferWallRewardItem", &PromotItem::isOfferWallRewardItem);
    t.Field("waitToShow", &PromotItem::waitToShow);
    t.Field("itemRoot", &PromotItem::itemRoot);
    t.Field("updateTimeInterval", &PromotItem::updateTimeInterval);
    t.Field("updateTimeLeft", &PromotItem::updateTimeLeft);
    t.Field("detailItem", &PromotItem::detailItem);
    t.Field("additionDetailItems", &PromotItem::additionDetailItems);
    t.Method("CheckInfoState", &PromotItem::CheckInfoState);
}
void PromotBanner::Describe(engine::TypeBuilder<PromotBanner>& t) {
    t.Field("_canvasScaler", &PromotBanner::_canvasScaler);
    t.Field("nowType", &PromotBanner::nowType);
    t.Field("nowPosition", &PromotBanner::nowPosition);
    t.Field("bannerSizeLandscapePreset", &PromotBanner::bannerSizeLandscapePreset);
    t.Field("bannerSizePortraitPreset", &PromotBanner::bannerSizePortraitPreset);
    t.Method("FreshLayout", &PromotBanner::FreshLayout);
}
void PromotInterstital::Describe(engine::TypeBuilder<PromotInterstital>& t) {
    t.Method("Close", &PromotInterstital::Close);
}
void PromotFullScreenInterstital::Describe(engine::TypeBuilder<PromotFullScreenInterstital>& t) {
    t.Method("Close", &PromotFullScreenInterstital::Close);
}
void PromotVideo::Describe(engine::TypeBuilder<PromotVideo>&) {}
void PromotItem_UnSpecialItem::Describe(engine::TypeBuilder<PromotItem_UnSpecialItem>& t) {
    t.Field("resourceTypes", &PromotItem_UnSpecialItem::resourceTypes);
}

// ---------------------------------------------------------------- making, showing, hiding

engine::GameObject* PromotItem::CheckAndCreate(engine::Ref<engine::GameObject>& item, const std::string& className,
                                               bool autoShow) {
    // A live view is reused without comparing it with className, so a caller needs a separate
    // reference for each view class.
    if (!item.Get()) {
        std::shared_ptr<engine::Template> tmpl;
        if (engine::Resources::Exists<engine::Template>(className))
            tmpl = engine::Resources::Load<engine::Template>(className);
        if (!tmpl) {
            PromotDebug::LogError("Can't find target item:(" + className + "). (the resource is missing)");
            return nullptr;
        }
        engine::GameObject* go = engine::Instantiate(tmpl);
        if (!go) {
            PromotDebug::LogError("Can't find target item:(" + className + "). (the resource is missing)");
            return nullptr;
        }
        bool hasView = false;
        // The run-time type name has to equal className: a template named PromotBanner that
        // carries a PromotVideo is refused, although both are PromotItem.
        for (engine::Component* c : go->GetComponents<PromotItem>())
            if (c->GetType().name() == className) hasView = true;
        if (!hasView) {
            PromotDebug::LogError("Can't find target item:(" + className + "). (the resource has no " + className +
                                  " component)");
            engine::Destroy(go);
            return nullptr;
        }
        go->SetName(className);
        engine::Scenes::KeepAcrossLoads(go);
        // item is set only after the checks above have passed; a failed call leaves it empty and
        // the next call starts over.
        item = go;
    }
    if (autoShow) PromotDetailFillItem::SetActive(item.Get(), true);
    return item.Get();
}

void PromotItem::Destroy(engine::Ref<engine::GameObject>& item) {
    if (engine::GameObject* go = item.Get()) engine::Destroy(go);
    // Clearing the reference makes the next CheckAndCreate build a new view instead of returning
    // the destroyed one.
    item = engine::Ref<engine::GameObject>();
}

// ---------------------------------------------------------------- refresh

void PromotItem::CheckInfoState() {
    const bool ready = IsPromotInfoReady();
    if (ready) {
        PromotDetailFillItem* d = detailItem.Get();
        // shown points into the detail view itself, so it is used only before DisplayInfo refills
        // that view.
        const PromotGame* shown = d && d->gameInfo ? &*d->gameInfo : nullptr;
        std::optional<PromotGame> pick = GetPromotInfo(shown);
        // The same game (by id) is not refilled, so its impression is not reported again.
        const bool differs = (pick.has_value() != (shown != nullptr)) || (pick && shown && pick->game_id != shown->game_id);
        // With game 7 on display and 7 picked again nothing is refilled; a pick of 9, or a change
        // between a game and none, is. ignoreCheckSameInfo overrides this for a single fill and is
        // then cleared.
        if (ignoreCheckSameInfo || differs) {
            DisplayInfo(pick ? &*pick : nullptr);
            ignoreCheckSameInfo = false;
        }
        waitToShow = false;
    } else {
        // Switches Update to frame-based polling. ignoreCheckSameInfo keeps its value here, so a
        // forced refill still happens once a game is ready.
        waitToShow = true;
        DisplayInfo(nullptr);
    }
    // The countdown restarts on every check, ready or not, so a direct call to CheckInfoState also
    // postpones the next timed one.
    updateTimeLeft = updateTimeInterval;
    PromotDetailFillItem::SetActive(itemRoot.Get(), ready);
}

void PromotItem::DisplayInfo(const PromotGame* game) {
    DisplayInfo(detailItem.Get(), game);
    // Each extra view shows the same game and makes its own SendDisplayedPromotEvent call: a main
    // view with two extras makes three.
    for (const auto& d : additionDetailItems) DisplayInfo(d.Get(), game);
}

void PromotItem::DisplayInfo(PromotDetailFillItem* detail, const PromotGame* game) {
    if (!detail) return;
    if (!game) {
        detail->ClearInfo();
        return;
    }
    detail->FillInfo(game);
    detail->SendDisplayedPromotEvent(true);
}

void PromotItem::SetOfferWallRewardItemFlag() {
    if (auto* d = detailItem.Get()) d->isOfferWallRewardItem = isOfferWallRewardItem;
    for (const auto& r : additionDetailItems)
        if (auto* d = r.Get()) d->isOfferWallRewardItem = isOfferWallRewardItem;
}

// After being disabled the view refills even an unchanged game, so showing it again reports a new
// display.
void PromotItem::OnDisable() { ignoreCheckSameInfo = true; }

void PromotItem::Start() { SetOfferWallRewardItemFlag(); }

void PromotItem::Update() {
    // At most one check runs per frame. While waiting, the countdown also runs on the frames
    // between polls, but a poll resets it: at 60 frames a second polls come every half second,
    // well before the default 20 seconds are up.
    if (waitToShow && engine::Time::frameCount % 30 == 0) {
        CheckInfoState();
    } else if (updateTimeLeft <= 0 && updateTimeInterval > 0) {
        // An interval of zero or less turns the timed change off; the polling above still works.
        CheckInfoState();
    } else if (updateTimeInterval > 0) {
        updateTimeLeft -= static_cast<float>(engine::Time::unscaledDeltaTime);
    }
}

// ---------------------------------------------------------------- variants

namespace {
// The overrides test this for null, so without a manager a variant is not ready and picks nothing.
QuilletManagers* Manager() { return QuilletManagers::Instance(); }
}  // namespace

bool PromotBanner::IsPromotInfoReady() { return Manager() && Manager()->IsPromotBannerReady(); }
std::optional<PromotGame> PromotBanner::GetPromotInfo(const PromotGame* cull) {
    return Manager() ? Manager()->GetPromotBannerInfo(cull, true) : std::nullopt;
}
bool PromotInterstital::IsPromotInfoReady() { return Manager() && Manager()->IsPromotInterstitialReady(); }
std::optional<PromotGame> PromotInterstital::GetPromotInfo(const PromotGame* cull) {
    return Manager() ? Manager()->GetPromotInterstitialInfo(cull, true) : std::nullopt;
}
bool PromotFullScreenInterstital::IsPromotInfoReady() {
    return Manager() && Manager()->IsPromotFullScreenInterstitialReady();
}
std::optional<PromotGame> PromotFullScreenInterstital::GetPromotInfo(const PromotGame* cull) {
    return Manager() ? Manager()->GetPromotFullScreenInterstitialInfo(cull, true) : std::nullopt;
}
bool PromotVideo::IsPromotInfoReady() { return Manager() && Manager()->IsPromotVideoReady(); }
std::optional<PromotGame> PromotVideo::GetPromotInfo(const PromotGame* cull) {
    return Manager() ? Manager()->GetPromotVideoInfo(cull, true) : std::nullopt;
}
bool PromotItem_UnSpecialItem::IsPromotInfoReady() {
    // targetGroup is not among the described fields, so code has to set it. GetPromotInfo passes
    // the same group and kinds, which keeps the pick in line with this answer.
    return Manager() && Manager()->IsPromotResourceReady(targetGroup, resourceTypes);
}
std::optional<PromotGame> PromotItem_UnSpecialItem::GetPromotInfo(const PromotGame* cull) {
    return Manager() ? Manager()->GetPromotResourceInfo(targetGroup, resourceTypes, cull, true) : std::nullopt;
}

// ---------------------------------------------------------------- banner layout

PromotBanner* PromotBanner::Load(engine::Ref<engine::GameObject>& item, ::PromotBannerType type,
                                 PromotBannerPosition position) {
    PromotBanner* b = Display<PromotBanner>(item);
    // Applied to a reused view as well, so one reference can be moved between top and bottom or
    // given another banner type.
    if (b) b->SetToTargetLayout(type, position);
    return b;
}

void PromotBanner::SetToTargetLayout(::PromotBannerType type, PromotBannerPosition position) {
    nowType = type;
    nowPosition = position;
    FreshLayout();
}

const BannerPreset* PromotBanner::GetSizePreset(const std::vector<BannerPreset>& list, ::PromotBannerType type) {
    // The first entry of a type wins. The pointer leads into the list and is valid only while the
    // list is unchanged.
    for (const auto& p : list)
        if (p.type == type) return &p;
    return nullptr;
}

void PromotBanner::FreshLayout() {
    const bool landscape = PromotOrientationManager::screenDirection() == ScreenOrientation::LandscapeLeft;
    const BannerPreset* preset = GetSizePreset(landscape ? bannerSizeLandscapePreset : bannerSizePortraitPreset, nowType);
    PromotDebug::Log(std::string("Type ") + PromotBannerTypeName(nowType) + ", Position " +
                     (nowPosition == PromotBannerPosition::Top ? "Top" : "Botton"));
    if (!preset) {
        PromotDebug::Log(std::string("Not Such Type Banner:") + PromotBannerTypeName(nowType));
        return;
    }
    if (!_canvasScaler.Get()) _canvasScaler = GetComponentInParent<engine::ui::CanvasScaler>();
    engine::ui::CanvasScaler* scaler = _canvasScaler.Get();
    PromotDetailFillItem* d = detailItem.Get();
    auto* rect = d ? d->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!scaler || !rect) return;
    // The width is a share of the reference resolution, not of the physical screen: 1280 wide with
    // a ratio of 0.6 gives 768, and the height is the preset's fixed value.
    const engine::Vector2 size = preset->GetBannerSize(scaler->referenceResolution.x);
    // The half-height offset at the end relies on this centred pivot.
    rect->SetPivot({0.5f, 0.5f});
    PromotDebug::Log(d->gameObject()->name() + " -> banner size :(" + std::to_string(size.x) + ", " +
                     std::to_string(size.y) + ")");
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, size.y);
    const bool top = nowPosition == PromotBannerPosition::Top;
    const engine::Vector2 anchor{0.5f, top ? 1.0f : 0.0f};
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    // Both anchors sit on the middle of the top or bottom edge. A height of 100 moves the centre
    // by 50 into the canvas, so the banner's outer side lies on that edge.
    rect->SetAnchoredPosition({0, top ? -size.y / 2 : size.y / 2});
}

}  // namespace Quillet
