#pragma once
// A list of promoted games in a UI scroll view: one game detail view per game, made from an item template under
// the item parent, the scroll content sized from the layout group's rules (horizontal, vertical or grid), filler
// items that keep a short list filling the view, state marks (empty, has items, loading more, drag to load more,
// all loaded) and scrolling by steps. PromotScrollList_PromotGames shows the manager's active promoted games;
// PromotScrollList_UnPromotGames pages through the inactive games, asking for the next page from LoadNextPage.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/scene/instantiate.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "promotion/promot_detail_fill_item.h"
#include "promotion/quillet_managers.h"

namespace Quillet {

// Which scrollbar value is the start of the list.
enum class ScrollbarValueType { ZeroToOne = 0, OneToZero = 1 };

class PromotScrollList : public engine::Component {
    ENGINE_TYPE(PromotScrollList)

public:
    int maxCountLimit = -1;  // most games shown; 0 or less: no limit
    bool showDebugLog = false;
    bool limitMinShowAreaSize = false;  // pad a short list with filler items up to the visible area
    bool isOfferWallRewardItem = false;
    bool cullEmptyOfferWallReward = false;
    std::vector<PromotResourceType> resourceTypes;
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    ScrollbarValueType scrollbarValueType = ScrollbarValueType::OneToZero;
    engine::Ref<engine::ui::RectTransform> itemParent;
    engine::Ref<engine::ui::LayoutGroup> layoutGroup;
    engine::Ref<PromotDetailFillItem> itemPrefab;
    engine::Ref<engine::ui::LayoutElement> layoutElementPreset;
    engine::Ref<engine::ui::RectTransform> minAreaEmptySpaceItemPrefab;
    PromotGameList infos;
    std::vector<engine::Ref<PromotDetailFillItem>> items;
    std::vector<engine::Ref<engine::ui::RectTransform>> minAreaEmptySpaceItems;
    std::vector<engine::Ref<engine::GameObject>> emptyItemFlags;
    std::vector<engine::Ref<engine::GameObject>> hasItemsFlags;
    std::vector<engine::Ref<engine::GameObject>> loadingMoreContentFlags;
    bool hasLoadAllContent = false;
    std::vector<engine::Ref<engine::GameObject>> dragToLoadMoreContentFlags;
    std::vector<engine::Ref<engine::GameObject>> hasLoadAllContentFlags;
    std::vector<engine::Ref<engine::ui::LayoutElement>> additionElements;
    // The last request made to the manager (none: idle).
    std::shared_ptr<GetGameInfoRequest> request;

    void Start() override { Init(); }

    // Fills the items from `infos` and updates the state; the variants also ask the manager for games.
    virtual void Init();
    // The base only updates the state; the inactive-games list asks for its next page.
    virtual void LoadNextPage();

    void SetInfos(const PromotGameList* games);
    void AddInfos(const PromotGameList* games);
    void FillInfos(int startIndex, int endIndex);
    void UpdateScrollSizeState();
    void CaculateScrollContentSize();
    void ScrollToStart();
    void ScrollToEnd();
    void ScrollToPosition(float value);
    void ScrollPageOffset(float pageStep);
    void GetItems();

    // A request is on its way to the manager.
    bool InRequesting() const { return request && request->state == 1; }
    // The scrollbar of the scrolling axis (the vertical one when the view scrolls vertically), or none.
    engine::ui::Scrollbar* ScrollAxisBar() const;

    // Makes, reuses, shows and hides copies of `prefab` so that exactly `count` are active under `parent`.
    template <class T>
    static void MakeItems(std::vector<engine::Ref<T>>& list, T* prefab, int count, engine::Transform* parent);
    // How many elements of `elementSize` fit in `layoutSize` (at least 1).
    static int GetMaxElementCount(float layoutSize, float elementSize, float elementSpace, float layoutPadding,
                                  bool log = false);
    // The size of a short list grown to fill `showArea`, and the filler items that takes (0 without a template).
    static float CaculateEmptySpaceElement(bool hasFillerTemplate, int count, int crossCount, float size,
                                           float showArea, float elementStep, int& fillerCount);
    static float GetMinLayoutSize(int count, float size, float space, float padding) {
        return static_cast<float>(count) * size + static_cast<float>(count - 1) * space + padding;
    }
    // The scrollbar target of a page step from `value` with handle size `handle` (the value itself when the
    // handle fills the track).
    static float PageOffsetTarget(float value, float handle, float pageStep, ScrollbarValueType type);

private:
    void SetContentSize(engine::ui::RectTransform* content, int axis, float size);
    engine::tween::TweenHandle scrollTween_;
};

class PromotScrollList_PromotGames : public PromotScrollList {
    ENGINE_TYPE(PromotScrollList_PromotGames)

public:
    void Init() override;
};

class PromotScrollList_UnPromotGames : public PromotScrollList {
    ENGINE_TYPE(PromotScrollList_UnPromotGames)

public:
    void Init() override;
    void LoadNextPage() override;
};

template <class T>
void PromotScrollList::MakeItems(std::vector<engine::Ref<T>>& list, T* prefab, int count, engine::Transform* parent) {
    std::erase_if(list, [](const engine::Ref<T>& r) { return !r.Get(); });
    if (!prefab) return;
    if (static_cast<int>(list.size()) < count) {
        PromotDetailFillItem::SetActive(prefab->gameObject(), true);
        while (static_cast<int>(list.size()) < count) {
            T* copy = engine::Instantiate(prefab, parent);
            if (!copy) break;
            list.emplace_back(copy);
        }
    }
    engine::GameObject* templateObject = prefab->gameObject();
    if (templateObject->transform()->parent() && templateObject->activeSelf()) templateObject->SetActive(false);
    const engine::Vector3 scale = templateObject->transform()->localScale();
    for (size_t i = 0; i < list.size(); ++i) {
        T* entry = list[i].Get();
        PromotDetailFillItem::SetActive(entry->gameObject(), static_cast<int>(i) < count);
        engine::Transform* t = entry->gameObject()->transform();
        if (parent && t->parent() != parent) t->SetParent(parent, false);
        t->SetLocalScale(scale);
    }
}

}  // namespace Quillet
