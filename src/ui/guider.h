#pragma once
// A tutorial hint with one action button. Only one lives at a time: a new one destroys the older one. Its button
// runs the action it was given and closes the hint.
#include <functional>

#include "engine/core/component.h"

class Guider : public engine::Component {
    ENGINE_TYPE(Guider)

    static inline engine::Ref<Guider> instance;
    std::function<void()> backAction;

    void SetAction(std::function<void()> action) { backAction = std::move(action); }
    void OnActionButtonClicked();

    void Awake() override;
};
