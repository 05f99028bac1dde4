#pragma once
// Marks a city's root object to survive scene loads (when dontDestoy).
#include "engine/core/component.h"

class CityScene : public engine::Component {
    ENGINE_TYPE(CityScene)

    bool dontDestoy = false;

    // With dontDestoy, keeps its object across scene loads.
    void Start() override;
};
