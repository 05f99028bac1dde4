/*
 * Builds one dot per page under its own transform and keeps the current page's dot marked. Start
 * schedules Creat, which reads the page count from the selector, fills the shared points list and
 * hands over to FreashPosition. Update then polls the selector's current page through FreashPoint
 * each frame, so page changes need no event. The page count is read only in Creat, which has to
 * run again when it changes.
 */
#include "ui/page_point1.h"

#include <algorithm>
#include <string>

#include "core/page_select.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

ENGINE_COMPONENT(PagePoint1, engine::Component)

void PagePoint1::Describe(engine::TypeBuilder<PagePoint1>& t) {
    t.Field("choosePoint", &PagePoint1::choosePoint);
    t.Field("noChoosePoint", &PagePoint1::noChoosePoint);
    t.Field("points", &PagePoint1::points);
    t.Field("xDistance", &PagePoint1::xDistance);
    t.Field("yDistance", &PagePoint1::yDistance);
    t.Field("positionOffset", &PagePoint1::positionOffset);
    t.Field("selector", &PagePoint1::selector);
    t.Field("freashPositionInRuntime", &PagePoint1::freashPositionInRuntime);
    t.Method("Creat", &PagePoint1::Creat);
    t.Method("FreashPosition", &PagePoint1::FreashPosition);
    t.Method("FreashPoint", &PagePoint1::FreashPoint);
}

void PagePoint1::Start() {
    // Entries already listed are dropped here, not destroyed, while Creat destroys whatever the
    // list still holds.
    points.clear();
    Invoke([this] { Creat(); }, 0.1f, "Creat");
}

void PagePoint1::Creat() {
    for (const auto& p : points)
        if (engine::ui::Image* img = p.Get()) engine::Destroy(img->gameObject());
    points.clear();
    // Without a selector the count is 0: the old dots go and no new ones are made.
    const int pages = selector ? selector.Get()->maxPage : 0;
    for (int p = 0; p < pages; ++p) {
        engine::GameObject* dot =
            engine::GameObject::CreateWithTransform<engine::ui::RectTransform>("point" + std::to_string(p), transform());
        auto* rect = static_cast<engine::ui::RectTransform*>(dot->transform());
        // The size stays zero until FreashPoint assigns a sprite and calls SetNativeSize.
        rect->SetSizeDelta({0, 0});
        rect->SetLocalScale({1, 1, 1});
        points.emplace_back(dot->AddComponent<engine::ui::Image>());
    }
    FreashPosition();
}

void PagePoint1::FreashPosition() {
    for (size_t i = 0; i < points.size(); ++i) {
        engine::ui::Image* img = points[i].Get();
        if (!img || !img->rectTransform()) continue;
        const float f = static_cast<float>(i);
        // With xDistance 10, yDistance 0 and an offset of (5, 0), the first three dots sit at x 5,
        // 15 and 25.
        img->rectTransform()->SetAnchoredPosition({xDistance * f + positionOffset.x, yDistance * f + positionOffset.y});
    }
}

void PagePoint1::FreashPoint() {
    // Update already runs before the delayed Creat; with no dots, last would be -1 and the clamp
    // below would get an upper bound under its lower one.
    if (points.empty()) return;
    for (const auto& p : points)
        if (engine::ui::Image* img = p.Get()) {
            // Resetting every dot first means the previously marked page need not be remembered.
            img->sprite = noChoosePoint;
            img->SetNativeSize();
        }
    // A page beyond the dots (a list longer than the dots made) marks the nearest dot.
    const int last = static_cast<int>(points.size()) - 1;
    // With 5 dots, page 7 marks dot 4 and page -1 marks dot 0.
    const int page = std::clamp(selector ? selector.Get()->nowPage : 0, 0, last);
    if (engine::ui::Image* img = points[static_cast<size_t>(page)].Get()) {
        img->sprite = choosePoint;
        img->SetNativeSize();
    }
}

void PagePoint1::Update() {
    if (freashPositionInRuntime) FreashPosition();
    FreashPoint();
}
