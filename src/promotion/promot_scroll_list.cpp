/*
 * Fills a scroll view with promotion games and keeps its content size, status flags and scroll
 * position in step with them. The two variants request games from the manager; the answer goes
 * through SetInfos or AddInfos, which filter it into infos, then FillInfos binds the games to
 * items and UpdateScrollSizeState sets the flags and the content size. infos and items are matched
 * by index. Scrolling works on the scrollbar's value, with ScrollToPosition as the common end of
 * the start, end and page moves.
 */
#include "promotion/promot_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/scrollbar.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_offer_wall.h"

namespace Quillet {

ENGINE_COMPONENT(PromotScrollList, engine::Component)
ENGINE_COMPONENT(PromotScrollList_PromotGames, PromotScrollList)
ENGINE_COMPONENT(PromotScrollList_UnPromotGames, PromotScrollList)

void PromotScrollList::Describe(engine::TypeBuilder<PromotScrollList>& t) {
    t.Field("maxCountLimit", &PromotScrollList::maxCountLimit);
    t.Field("showDebugLog", &PromotScrollList::showDebugLog);
    t.Field("limitMinShowAreaSize", &PromotScrollList::limitMinShowAreaSize);
    t.Field("isOfferWallRewardItem", &PromotScrollList::isOfferWallRewardItem);
    t.Field("cullEmptyOfferWallReward", &PromotScrollList::cullEmptyOfferWallReward);
    t.Field("resourceTypes", &PromotScrollList::resourceTypes);
    t.Field("scrollRect", &PromotScrollList::scrollRect);
    t.Field("scrollbarValueType", &PromotScrollList::scrollbarValueType);
    t.Field("itemParent", &PromotScrollList::itemParent);
    t.Field("layoutGroup", &PromotScrollList::layoutGroup);
    t.Field("itemPrefab", &PromotScrollList::itemPrefab);
    t.Field("layoutElementPreset", &PromotScrollList::layoutElementPreset);
    t.Field("minAreaEmptySpaceItemPrefab", &PromotScrollList::minAreaEmptySpaceItemPrefab);
    t.Field("emptyItemFlags", &PromotScrollList::emptyItemFlags);
    t.Field("hasItemsFlags", &PromotScrollList::hasItemsFlags);
    t.Field("loadingMoreContentFlags", &PromotScrollList::loadingMoreContentFlags);
    t.Field("hasLoadAllContent", &PromotScrollList::hasLoadAllContent);
    t.Field("dragToLoadMoreContentFlags", &PromotScrollList::dragToLoadMoreContentFlags);
    t.Field("hasLoadAllContentFlags", &PromotScrollList::hasLoadAllContentFlags);
    t.Field("additionElements", &PromotScrollList::additionElements);
    t.Method("Init", &PromotScrollList::Init);
    t.Method("LoadNextPage", &PromotScrollList::LoadNextPage);
    t.Method("UpdateScrollSizeState", &PromotScrollList::UpdateScrollSizeState);
    t.Method("CaculateScrollContentSize", &PromotScrollList::CaculateScrollContentSize);
    t.Method("ScrollToStart", &PromotScrollList::ScrollToStart);
    t.Method("ScrollToEnd", &PromotScrollList::ScrollToEnd);
    t.Method("ScrollToPosition", &PromotScrollList::ScrollToPosition);
    t.Method("ScrollPageOffset", &PromotScrollList::ScrollPageOffset);
}
// The variants describe nothing of their own; the shared fields and methods are listed in the
// base's Describe above.
void PromotScrollList_PromotGames::Describe(engine::TypeBuilder<PromotScrollList_PromotGames>&) {}
void PromotScrollList_UnPromotGames::Describe(engine::TypeBuilder<PromotScrollList_UnPromotGames>&) {}

// ---------------------------------------------------------------- games

void PromotScrollList::Init() {
    // One missing reference is enough to run the search, but GetItems fills just the empty ones,
    // so references already set are kept.
    if (!itemParent || !layoutGroup || !scrollRect) GetItems();
    FillInfos(0, -1);
    UpdateScrollSizeState();
}

// The base list has no source of further games, so asking for a page just refreshes flags and
// size.
void PromotScrollList::LoadNextPage() { UpdateScrollSizeState(); }

void PromotScrollList::GetItems() {
    // The order matters: itemParent is found through the scroll view's content, and layoutGroup
    // through itemParent.
    if (!scrollRect) scrollRect = gameObject()->GetComponentInChildren<engine::ui::ScrollRect>();
    if (!itemParent && scrollRect && scrollRect->content) {
        engine::ui::RectTransform* content = scrollRect->content.Get();
        // The first child of the content is taken as the items' parent; a content without children
        // holds the items itself.
        engine::Transform* first = content->childCount() > 0 ? content->GetChild(0) : nullptr;
        itemParent = first ? first->gameObject()->GetComponent<engine::ui::RectTransform>() : content;
    }
    if (!layoutGroup && itemParent) layoutGroup = itemParent->gameObject()->GetComponent<engine::ui::LayoutGroup>();
}

// infos is emptied first because AddInfos appends. The same filters and count limit therefore
// apply to a fresh list and to a further page.
void PromotScrollList::SetInfos(const PromotGameList* games) {
    infos.clear();
    AddInfos(games);
}

void PromotScrollList::AddInfos(const PromotGameList* games) {
    // A null list counts as an empty one. The filters erase from this copy, so the caller's list
    // stays as it was.
    PromotGameList incoming = games ? *games : PromotGameList{};
    // Walks from the back, so an erase does not shift the entries still to be tested.
    if (cullEmptyOfferWallReward)
        for (size_t i = incoming.size(); i-- > 0;)
            if (!PromotOfferWallList::CheckAllowOfferWall(incoming[i])) incoming.erase(incoming.begin() + static_cast<long>(i));
    // An empty resourceTypes means no filter. Otherwise a game without a match is logged and
    // dropped.
    if (!resourceTypes.empty())
        std::erase_if(incoming, [&](const PromotGame& g) {
            if (QuilletManagers::ContainTargetResourceTypes(g, resourceTypes)) return false;
            PromotDebug::LogWarning(g.ToString() + " didn't match require resource types:(" +
                                    std::to_string(resourceTypes.size()) + ")");
            return true;
        });
    // Nothing left after filtering is taken as the end of the content. The flag then keeps
    // PromotScrollList_UnPromotGames::LoadNextPage from sending more requests.
    if (incoming.empty()) {
        hasLoadAllContent = true;
        UpdateScrollSizeState();
        return;
    }
    const int start = static_cast<int>(infos.size());
    const int add = static_cast<int>(incoming.size());
    // A limit of 0 or less means no limit. With a limit of 10, 8 games held and 5 incoming, 13
    // exceeds 10, so keep is 2 and the list counts as complete. Reaching exactly 10 does not set
    // the flag; the next non-empty page does, with keep 0. The max with 0 covers a limit below the
    // number already held.
    if (maxCountLimit > 0 && start + add > maxCountLimit) {
        const int keep = std::max(0, maxCountLimit - start);
        infos.insert(infos.end(), incoming.begin(), incoming.begin() + keep);
        hasLoadAllContent = true;
    } else {
        infos.insert(infos.end(), incoming.begin(), incoming.end());
    }
    // Binding starts at the first new game, so items filled for earlier pages are not filled or
    // reported again.
    FillInfos(start, -1);
    UpdateScrollSizeState();
}

void PromotScrollList::FillInfos(int startIndex, int endIndex) {
    // Asks for items for the whole of infos, not just for the given range, because item i shows
    // game i.
    MakeItems(items, itemPrefab.Get(), static_cast<int>(infos.size()), itemParent.Get());
    // endIndex is inclusive, and a negative one means the last game. The result is also held below
    // both sizes: with 12 games, 10 items and -1 it is min(11, 9) = 9. With no games it is -1 and
    // neither loop runs.
    const int last = std::min<int>(endIndex < 0 ? static_cast<int>(infos.size()) - 1 : endIndex,
                                   static_cast<int>(std::min(infos.size(), items.size())) - 1);
    for (int i = std::max(0, startIndex); i <= last; ++i) {
        PromotDetailFillItem* item = items[static_cast<size_t>(i)].Get();
        if (!item) continue;
        // Set before FillInfo, so the item already has the flag while it is being filled.
        item->isOfferWallRewardItem = isOfferWallRewardItem;
        item->FillInfo(&infos[static_cast<size_t>(i)]);
    }
    // A second pass, so the whole range is filled before the first event goes out. The argument is
    // true just for index last, which marks the end of the batch.
    for (int i = std::max(0, startIndex); i <= last; ++i)
        if (PromotDetailFillItem* item = items[static_cast<size_t>(i)].Get()) item->SendDisplayedPromotEvent(i == last);
}

// ---------------------------------------------------------------- state and size

void PromotScrollList::UpdateScrollSizeState() {
    // Dead references go first, because the loop below uses each entry without a null test.
    std::erase_if(items, [](const engine::Ref<PromotDetailFillItem>& r) { return !r.Get(); });
    bool hasItems = false;
    for (const auto& r : items)
        if (r->gameObject()->activeSelf()) hasItems = true;
    PromotDetailFillItem::SetActive(emptyItemFlags, !hasItems);
    PromotDetailFillItem::SetActive(hasItemsFlags, hasItems);
    const bool requesting = InRequesting();
    // With items shown and more to come, this flag and the drag hint below exclude each other
    // through requesting. Once hasLoadAllContent is set both are off and the completed flag is on.
    PromotDetailFillItem::SetActive(loadingMoreContentFlags, hasItems && requesting && !hasLoadAllContent);
    PromotDetailFillItem::SetActive(dragToLoadMoreContentFlags, hasItems && !requesting && !hasLoadAllContent);
    PromotDetailFillItem::SetActive(hasLoadAllContentFlags, hasLoadAllContent);
    CaculateScrollContentSize();
    // The size is computed at once and again half a second later, to pick up rects that changed in
    // between. The callback goes through a Ref because the list may be gone by then.
    engine::Ref<PromotScrollList> self(this);
    engine::tween::DelayedCall(0.5f, [self] {
        if (PromotScrollList* list = self.Get()) list->CaculateScrollContentSize();
    }, true, this);
}

int PromotScrollList::GetMaxElementCount(float layoutSize, float elementSize, float elementSpace, float layoutPadding,
                                         bool log) {
    const float step = elementSize + elementSpace;
    int count = 1;
    // Written as a negated comparison so that NaN is caught too. The fallback of 1 matters to the
    // grid code, which divides by the result.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(layoutSize)) {
        PromotDebug::LogWarning("GetMaxElementCount: element size plus spacing is " + std::to_string(step) +
                                "; one element per row");
    } else {
        // N elements need N sizes, N - 1 gaps and the padding, so one gap is added back before
        // dividing. For a layout of 500, size 100, spacing 10 and padding 20 this is 490 / 110 =
        // 4.45, so 4; they take 450, and a fifth would need 560.
        const double fit = std::floor((static_cast<double>(layoutSize) - layoutPadding + elementSpace) / step);
        // The result is at least 1, even when not one element fits. The cap of a million keeps the
        // cast within int.
        count = fit < 2 ? 1 : static_cast<int>(std::min(fit, 1.0e6));
    }
    if (log)
        PromotDebug::Log("GetMaxElementCount layoutSize:" + std::to_string(layoutSize) + ", elementSize:" +
                         std::to_string(elementSize) + ", elementSpace:" + std::to_string(elementSpace) +
                         ", layoutPadding:" + std::to_string(layoutPadding) + " -> " + std::to_string(count));
    return count;
}

float PromotScrollList::CaculateEmptySpaceElement(bool hasFillerTemplate, int count, int crossCount, float size,
                                                  float showArea, float elementStep, int& fillerCount) {
    fillerCount = 0;
    // Without a template there is nothing to fill the gap with, so the content is just stretched
    // to the visible area.
    if (!hasFillerTemplate) return showArea;
    if (!(elementStep > 0)) return showArea;
    // Rounds up to whole steps, so the new size may exceed the visible area. With showArea 1000,
    // size 650 and a step of 110, 350 / 110 = 3.18 gives k = 4 and a size of 1090.
    const int k = static_cast<int>(std::ceil((showArea - size) / elementStep));
    if (k <= 0) return size;
    size += static_cast<float>(k) * elementStep;
    // A single line needs one filler per step, and taking this case first keeps a cross count of 0
    // out of the modulo below. Otherwise the fillers complete the last row and then add k full
    // ones: 7 items in rows of 3 with k = 4 need 3 + 12 - 1 = 14, which is 2 to finish the third
    // row and 12 for four more.
    if (crossCount <= 1) fillerCount = k;
    else if (count % crossCount == 0) fillerCount = k * crossCount;
    else fillerCount = crossCount + crossCount * k - count % crossCount;
    return size;
}

void PromotScrollList::SetContentSize(engine::ui::RectTransform* content, int axis, float size) {
    content->SetSizeWithCurrentAnchors(axis == 0 ? engine::ui::Axis::Horizontal : engine::ui::Axis::Vertical, size);
    engine::ui::RectTransform* parent = itemParent.Get();
    // A separate item parent is stretched over the content: anchors at the corners and zero
    // offsets make it follow the new size. The offsets are set last because they are measured from
    // the anchors.
    if (parent && parent != content) {
        parent->SetAnchorMin({0, 0});
        parent->SetAnchorMax({1, 1});
        parent->SetPivot({0.5f, 0.5f});
        parent->SetOffsetMin({0, 0});
        parent->SetOffsetMax({0, 0});
    }
}

// Works from the number of games and the preset's minimum size, not from the rects of the live
// items. If the view, its content, the layout group or the preset is missing, it returns and
// leaves the size alone.
void PromotScrollList::CaculateScrollContentSize() {
    if (!layoutElementPreset && itemPrefab)
        layoutElementPreset = itemPrefab->gameObject()->GetComponent<engine::ui::LayoutElement>();
    if (!layoutGroup && itemParent) layoutGroup = itemParent->gameObject()->GetComponent<engine::ui::LayoutGroup>();
    engine::ui::ScrollRect* view = scrollRect.Get();
    engine::ui::LayoutGroup* group = layoutGroup.Get();
    engine::ui::LayoutElement* element = layoutElementPreset.Get();
    if (!view || !group || !element || !view->content) return;
    engine::ui::RectTransform* content = view->content.Get();
    auto* viewRect = view->gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!viewRect) return;
    const engine::Vector2 showArea{viewRect->rect().width, viewRect->rect().height};
    const int n = static_cast<int>(infos.size());
    // A negative minimum counts as zero, so it cannot shrink the content.
    const engine::Vector2 item{std::max(0.0f, element->minWidth), std::max(0.0f, element->minHeight)};
    const engine::ui::RectOffset pad = group->padding;
    // Sums the active extra elements in both directions; only the part along the scroll axis is
    // added later. An empty slot is logged and skipped.
    engine::Vector2 addition{0, 0};
    for (size_t i = 0; i < additionElements.size(); ++i) {
        engine::ui::LayoutElement* e = additionElements[i].Get();
        if (!e) {
            PromotDebug::LogError(gameObject()->name() + " additionElements[" + std::to_string(i) + "] is null!");
            continue;
        }
        if (!e->gameObject()->activeSelf()) continue;
        if (auto* r = e->gameObject()->GetComponent<engine::ui::RectTransform>())
            addition = addition + engine::Vector2{r->rect().width, r->rect().height};
    }
    const bool filler = minAreaEmptySpaceItemPrefab.Get() != nullptr;
    int fillerCount = 0;
    // Stays -1 for a layout group that is neither a grid nor a line, and the function then ends
    // before changing fillers or content.
    int axis = -1;
    float size = 0;
    if (auto* grid = dynamic_cast<engine::ui::GridLayoutGroup*>(group)) {
        // A grid expects exactly one scroll direction. Other settings are logged and the work goes
        // on: both on is treated as horizontal, both off as vertical.
        if (view->horizontal == view->vertical)
            PromotDebug::LogError(view->gameObject()->name() + "Error ScrollRect Dicretion Config. ");
        // The grid takes over the preset's size, so its real cells agree with the size computed
        // here.
        grid->cellSize = item;
        engine::ui::RectTransform* parent = itemParent ? itemParent.Get() : content;
        if (view->horizontal) {
            // A grid that scrolls sideways fills its height first: the parent's height gives the
            // rows, and the rows give the columns that set the width.
            const int rows = GetMaxElementCount(parent->rect().height, item.y, grid->spacing.y,
                                                static_cast<float>(pad.vertical()), showDebugLog);
            // Integer division rounded up: 7 games in 3 rows give 9 / 3 = 3 columns, and no games
            // give 2 / 3 = 0. rows is at least 1, so the division is defined.
            const int columns = (n + rows - 1) / rows;
            size = GetMinLayoutSize(columns, item.x, grid->spacing.x, static_cast<float>(pad.horizontal())) + addition.x;
            if (limitMinShowAreaSize && size < showArea.x)
                size = CaculateEmptySpaceElement(filler, n, rows, size, showArea.x, item.x + grid->spacing.x, fillerCount);
            axis = 0;
        } else {
            // The same calculation with the axes swapped: the parent's width gives the elements
            // per row, and the rows set the height.
            const int perRow = GetMaxElementCount(parent->rect().width, item.x, grid->spacing.x,
                                                  static_cast<float>(pad.horizontal()), showDebugLog);
            const int rows = (n + perRow - 1) / perRow;
            size = GetMinLayoutSize(rows, item.y, grid->spacing.y, static_cast<float>(pad.vertical())) + addition.y;
            if (limitMinShowAreaSize && size < showArea.y)
                size = CaculateEmptySpaceElement(filler, n, perRow, size, showArea.y, item.y + grid->spacing.y, fillerCount);
            axis = 1;
        }
    } else if (auto* line = dynamic_cast<engine::ui::HorizontalOrVerticalLayoutGroup*>(group)) {
        // Here the direction comes from the type of the layout group, not from the scroll view's
        // flags.
        const bool horizontal = dynamic_cast<engine::ui::HorizontalLayoutGroup*>(group) != nullptr;
        axis = horizontal ? 0 : 1;
        const float itemSize = horizontal ? item.x : item.y;
        const float padding = static_cast<float>(horizontal ? pad.horizontal() : pad.vertical());
        const float area = horizontal ? showArea.x : showArea.y;
        size = GetMinLayoutSize(n, itemSize, line->spacing, padding) + (horizontal ? addition.x : addition.y);
        // A line has one element per step, hence the cross count of 1 and one filler for each
        // missing step.
        if (limitMinShowAreaSize && size < area)
            size = CaculateEmptySpaceElement(filler, n, 1, size, area, itemSize + line->spacing, fillerCount);
    }
    if (axis < 0) return;
    if (filler) {
        if (showDebugLog) PromotDebug::Log("emptySpaceInfo  requireEmptyCount:" + std::to_string(fillerCount));
        // Called with a count of 0 as well, so MakeItems also learns that fillers from an earlier
        // pass are no longer needed.
        MakeItems(minAreaEmptySpaceItems, minAreaEmptySpaceItemPrefab.Get(), fillerCount,
                  itemParent ? static_cast<engine::Transform*>(itemParent.Get()) : content);
        // Layout groups place children in sibling order, so the fillers are moved behind the real
        // items, including items added since the last pass.
        if (fillerCount > 0)
            for (const auto& f : minAreaEmptySpaceItems)
                if (f && f->gameObject()->activeSelf()) f->SetAsLastSibling();
    }
    SetContentSize(content, axis, size);
}

// ---------------------------------------------------------------- scrolling

engine::ui::Scrollbar* PromotScrollList::ScrollAxisBar() const {
    engine::ui::ScrollRect* view = scrollRect.Get();
    if (!view) return nullptr;
    // The vertical bar is chosen when both directions are on. The result may be null, and the
    // callers then do nothing.
    return view->vertical ? view->verticalScrollbar.Get() : view->horizontalScrollbar.Get();
}

void PromotScrollList::ScrollToPosition(float value) {
    engine::ui::Scrollbar* bar = ScrollAxisBar();
    if (!bar) return;
    // Stops the previous move first, so two tweens do not write different values to the same bar.
    scrollTween_.Kill();
    // Held as a Ref because the bar can be destroyed during the half second; the getter then
    // reports 0 and the setter does nothing.
    engine::Ref<engine::ui::Scrollbar> target(bar);
    scrollTween_ = engine::tween::Float(
        [target] { return target ? target->value() : 0.0f; },
        [target](float v) {
            if (engine::ui::Scrollbar* b = target.Get()) b->SetValue(v);
        },
        value, 0.5f, {}, bar);
    scrollTween_.SetUpdate(true);
}

// With OneToZero the bar reads 1 at the start of the list and 0 at its end; otherwise it is the
// other way round.
void PromotScrollList::ScrollToStart() { ScrollToPosition(scrollbarValueType == ScrollbarValueType::OneToZero ? 1.0f : 0.0f); }
void PromotScrollList::ScrollToEnd() { ScrollToPosition(scrollbarValueType == ScrollbarValueType::OneToZero ? 0.0f : 1.0f); }

float PromotScrollList::PageOffsetTarget(float value, float handle, float pageStep, ScrollbarValueType type) {
    // A handle of 1 would make the divisor below zero. The negated test also catches NaN, and the
    // bar keeps its value.
    if (!(handle < 1) || !std::isfinite(handle) || !std::isfinite(pageStep)) {
        PromotDebug::LogWarning("ScrollPageOffset: the handle fills the track; no move");
        return value;
    }
    const float step = type == ScrollbarValueType::OneToZero ? -pageStep : pageStep;
    // The handle is the visible share of the content, so one page is handle / (1 - handle) of the
    // bar's range. With a handle of 0.25 a page is 0.25 / 0.75 = 0.33: one step from 0.5 leads to
    // 0.83, or to 0.17 with OneToZero. Two steps would pass the end and are clamped to 1 or 0.
    return std::clamp(value + handle / (1 - handle) * step, 0.0f, 1.0f);
}

void PromotScrollList::ScrollPageOffset(float pageStep) {
    engine::ui::Scrollbar* bar = ScrollAxisBar();
    if (!bar) return;
    // Counts from the bar's present value, so a call during a running move starts from the point
    // reached, not from that move's target.
    ScrollToPosition(PageOffsetTarget(bar->value(), bar->size(), pageStep, scrollbarValueType));
}

// ---------------------------------------------------------------- variants

void PromotScrollList_PromotGames::Init() {
    // Runs first, so the references are found and games already held are shown while the request
    // is under way.
    PromotScrollList::Init();
    if (InRequesting()) {
        PromotDebug::Log("In Requesting");
        return;
    }
    QuilletManagers* m = QuilletManagers::Instance();
    if (!m) return;
    engine::Ref<PromotScrollList> self(this);
    // The answer replaces the list through SetInfos, so infos needs no clearing beforehand. The
    // Ref covers an answer that comes after the list is gone.
    request = m->GetPromotGameInfos(gameObject(), [self](const PromotGameList* games) {
        if (PromotScrollList* list = self.Get()) list->SetInfos(games);
    });
}

void PromotScrollList_UnPromotGames::Init() {
    PromotScrollList::Init();
    if (InRequesting()) {
        PromotDebug::Log("In Requesting");
        return;
    }
    QuilletManagers* m = QuilletManagers::Instance();
    if (!m) return;
    // Cleared before asking because the answer is appended by AddInfos; otherwise a second Init
    // would put the first page behind the old games. The flag is reset so that paging can start
    // again.
    infos.clear();
    hasLoadAllContent = false;
    engine::Ref<PromotScrollList> self(this);
    request = m->GetUnPromotGameInfos(gameObject(), [self](const PromotGameList* games) {
        if (PromotScrollList* list = self.Get()) list->AddInfos(games);
    }, 0);
    // The base Init set the flags before this request existed, so they are refreshed now that it
    // has been made.
    UpdateScrollSizeState();
}

void PromotScrollList_UnPromotGames::LoadNextPage() {
    if (!hasLoadAllContent) {
        if (InRequesting()) {
            PromotDebug::Log("In Requesting");
        } else if (QuilletManagers* m = QuilletManagers::Instance()) {
            engine::Ref<PromotScrollList> self(this);
            // Passes the number of games held, where Init passes 0: with 20 in infos the request
            // carries 20. The answer is appended behind them.
            request = m->GetUnPromotGameInfos(gameObject(), [self](const PromotGameList* games) {
                if (PromotScrollList* list = self.Get()) list->AddInfos(games);
            }, static_cast<int>(infos.size()));
        }
    }
    // Runs on each path, so the flags are right whether a request was sent, one was pending or the
    // list was complete.
    UpdateScrollSizeState();
}

}  // namespace Quillet
