#pragma once
// Lays the active items onto slots every frame: the k-th item whose own active flag is set takes the k-th
// slot's place, anchors, anchored position and pivot. Items beyond the slots stay where they are.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine::ui {
class RectTransform;
}

class ApplyLayout : public engine::Component {
    ENGINE_TYPE(ApplyLayout)

    std::vector<engine::Ref<engine::GameObject>> items;
    std::vector<engine::Ref<engine::ui::RectTransform>> layouts;

    void Update() override;
};
