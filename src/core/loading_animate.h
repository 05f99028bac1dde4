#pragma once
// The loading screen's animated pieces (the spinner and the car); it holds the references and does nothing.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class LoadingAnimate : public engine::Component {
    ENGINE_TYPE(LoadingAnimate)

    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> car;
};
