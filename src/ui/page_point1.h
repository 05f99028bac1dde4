#pragma once
// The page dots of a paged list: 0.1 s after it starts it makes one dot per page of its PageSelect ("point0",
// "point1", ...), places them in a row and every frame shows the chosen sprite on the current page's dot.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"

namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui
class PageSelect;

class PagePoint1 : public engine::Component {
    ENGINE_TYPE(PagePoint1)

    std::shared_ptr<engine::ui::Sprite> choosePoint;    // the current page's dot
    std::shared_ptr<engine::ui::Sprite> noChoosePoint;  // the other dots
    std::vector<engine::Ref<engine::ui::Image>> points;
    float xDistance = 10;
    float yDistance = 0;
    engine::Vector2 positionOffset{0, 0};
    engine::Ref<PageSelect> selector;
    bool freashPositionInRuntime = false;

    // Makes the dots anew, one per page.
    void Creat();
    void FreashPosition();
    // Shows the chosen sprite on the current page's dot (the last dot for a page beyond them).
    void FreashPoint();

    void Start() override;
    void Update() override;
};
