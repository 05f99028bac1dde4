#pragma once
// Fades and gates a subtree: alpha multiplies every graphic below, interactable off disables selectables below,
// blocksRaycasts off lets pointer events through to what lies beneath. Nested groups multiply / AND unless a
// group ignores its parent groups.
#include "engine/core/component.h"

namespace engine::ui {

class CanvasGroup : public Component {
    ENGINE_TYPE(CanvasGroup)
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined state of the enabled groups on and above `go` (alpha product, interactable and blocks AND).
    struct State { float alpha = 1; bool interactable = true; bool blocksRaycasts = true; };
    static State Combined(const GameObject* go);
};

}  // namespace engine::ui
