#pragma once
// Clones a button template into a paged grid under the template's parent: `tileX` columns by `tileY` rows per
// page, pages `pageDistance` apart (side by side, or stacked with useYDir), each page that holds a button
// backed by a clone of the page template drawn behind the buttons. Buttons fill each page row by row (reading
// order) and are named after the template with "_<index>"; both templates are destroyed once the list is built.
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class LevelListMaker : public engine::Component {
    ENGINE_TYPE(LevelListMaker)

    engine::Ref<engine::GameObject> copyLevel;  // the button template
    engine::Ref<engine::GameObject> pagebg;     // the page background template (optional)
    int tileX = 5;                              // columns per page
    int tileY = 2;                              // rows per page
    float tileXDistance = 10;
    float tileYDistance = 10;
    float pageDistance = 1280;                  // page width (height with useYDir)
    int makeNumber = 30;                        // buttons made when created with autoMaker
    engine::Vector2 positionOffset{0, 0};
    bool useYDir = false;                       // pages stacked vertically
    bool useHor = false;                        // lay the buttons out
    bool autoMaker = false;                     // build makeNumber buttons when created
    bool freashPosition = false;                // lay out again every frame
    std::vector<engine::Ref<engine::GameObject>> list;  // the buttons made

    // Builds `number` buttons (none for 0 or less) and returns them.
    std::vector<engine::Ref<engine::GameObject>> MakeList(int number);
    // Buttons per page.
    int GetPageCountPer() const;
    // The page (from 0) that shows the level numbered from 1.
    int GetLevelPage(int level) const;
    // Places every button at its page, column and row (only with useHor).
    void FreashPosition();

    void Awake() override;
    void Update() override;

private:
    void DestroyTemplates();
};
