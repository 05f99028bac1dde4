/*
 * Builds a paged grid of level buttons by copying a button template, with a background copy for
 * the pages. MakeList makes the copies, has FreashPosition place them and then destroys both
 * templates; Awake runs it when autoMaker is set, otherwise a caller must. The list member keeps
 * the buttons in level order, and a button's index alone decides its page, row and column.
 */
#include "core/level_list_maker.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"

ENGINE_COMPONENT(LevelListMaker, engine::Component)

void LevelListMaker::Describe(engine::TypeBuilder<LevelListMaker>& t) {
    t.Field("copyLevel", &LevelListMaker::copyLevel);
    t.Field("pagebg", &LevelListMaker::pagebg);
    t.Field("tileX", &LevelListMaker::tileX);
    t.Field("tileY", &LevelListMaker::tileY);
    t.Field("tileXDistance", &LevelListMaker::tileXDistance);
    t.Field("tileYDistance", &LevelListMaker::tileYDistance);
    t.Field("pageDistance", &LevelListMaker::pageDistance);
    t.Field("makeNumber", &LevelListMaker::makeNumber);
    t.Field("positionOffset", &LevelListMaker::positionOffset);
    t.Field("useYDir", &LevelListMaker::useYDir);
    t.Field("useHor", &LevelListMaker::useHor);
    t.Field("autoMaker", &LevelListMaker::autoMaker);
    t.Field("freashPosition", &LevelListMaker::freashPosition);
    t.Field("list", &LevelListMaker::list);
}

namespace {

// A copy of `original` under the original's parent, keeping its local scale, named "<name>_<index>".
engine::GameObject* CloneBeside(engine::GameObject* original, int index) {
    engine::GameObject* copy = engine::Instantiate(original, original->transform()->parent());
    if (copy) copy->SetName(original->name() + "_" + std::to_string(index));
    return copy;
}

void SetAnchored(engine::GameObject* go, engine::Vector2 position) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(go->transform())) rect->SetAnchoredPosition(position);
    else go->transform()->SetLocalPosition({position.x, position.y, go->transform()->localPosition().z});
}

}  // namespace

int LevelListMaker::GetPageCountPer() const { return tileX * tileY; }

// Levels count from 1, hence the subtraction: with 10 per page, level 10 gives 9 / 10 = page 0 and
// level 11 gives 10 / 10 = page 1.
int LevelListMaker::GetLevelPage(int level) const {
    const int per = GetPageCountPer();
    if (per <= 0) {
        engine::LogError("LevelListMaker: tileX x tileY is " + std::to_string(per) + "; every level is on page 0", this);
        return 0;
    }
    return (level - 1) / per;
}

void LevelListMaker::DestroyTemplates() {
    if (engine::GameObject* t = copyLevel.Get()) engine::Destroy(t);
    if (engine::GameObject* t = pagebg.Get()) engine::Destroy(t);
}

// Uses up the templates on every path, even when nothing is made, so the list can be built only
// once from them. They must survive until the loop ends because each copy is taken from them.
std::vector<engine::Ref<engine::GameObject>> LevelListMaker::MakeList(int number) {
    list.clear();
    engine::GameObject* button = copyLevel.Get();
    if (number <= 0 || !button) {
        if (number > 0) engine::LogError("LevelListMaker: no button template to copy", this);
        DestroyTemplates();
        return list;
    }
    const int per = GetPageCountPer();
    if (per <= 0) engine::LogError("LevelListMaker: tileX x tileY is " + std::to_string(per) + "; no pages", this);
    int page = 0;
    for (int i = 0; i < number; ++i) {
        if (engine::GameObject* copy = CloneBeside(button, i)) list.emplace_back(copy);
        const int made = static_cast<int>(list.size());
        // Leaving before the background step avoids an empty page after a full last one. With 10
        // per page and 20 levels, backgrounds are made at 1 and 10 buttons, and the loop ends at
        // 20 with two pages.
        if (made == number) break;
        engine::GameObject* bg = pagebg.Get();
        if (bg && per > 0 && page == made / per) {
            if (engine::GameObject* pageCopy = CloneBeside(bg, page)) {
                const float offset = pageDistance * static_cast<float>(page);
                SetAnchored(pageCopy, useYDir ? engine::Vector2(0, offset) : engine::Vector2(offset, 0));
                // First place among the siblings makes the background draw behind the buttons.
                pageCopy->transform()->SetAsFirstSibling();
            }
            ++page;
        }
    }
    FreashPosition();
    DestroyTemplates();
    return list;
}

void LevelListMaker::FreashPosition() {
    if (!useHor) return;
    const int per = GetPageCountPer();
    // tileY is tested as well because two negative tile counts would give a positive product.
    if (per <= 0 || tileY <= 0) return;
    for (size_t n = 0; n < list.size(); ++n) {
        engine::GameObject* go = list[n].Get();
        if (!go) continue;
        // With tileX 5 and tileY 2, index 17 gives a = 7, so row 1, column 2, page 1. Its x is the
        // offset plus two tileXDistance plus one pageDistance, and its y the offset plus one
        // tileYDistance. Destroyed buttons are skipped but keep their slot.
        const int i = static_cast<int>(n);
        const int a = i % per;
        // Reading order: a page fills row by row, so the numbers run left to right, then down.
        const int row = a / std::max(1, tileX);
        const int column = a % std::max(1, tileX);
        const int page = i / per;
        SetAnchored(go, {positionOffset.x + tileXDistance * static_cast<float>(column) +
                             pageDistance * static_cast<float>(page),
                         positionOffset.y + tileYDistance * static_cast<float>(row)});
    }
}

void LevelListMaker::Awake() {
    if (autoMaker) MakeList(makeNumber);
}

void LevelListMaker::Update() {
    // Placing the buttons again each frame lets spacing changes show while running.
    if (freashPosition && !list.empty()) FreashPosition();
}
