#pragma once
// A list of strings stored with the scene next to a camera; nothing in the game reads it.
#include <string>
#include <vector>

#include "engine/core/component.h"

class CameraSpcData : public engine::Component {
    ENGINE_TYPE(CameraSpcData)

    std::vector<std::string> list;
};
