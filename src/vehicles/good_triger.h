#pragma once
// The loose-goods counter on a truck bed: how many of the level's goods lie inside its trigger. The level reads
// totleGoods and the length of goods when it posts "GoodChange". This version holds the counts only.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

class GoodTriger : public engine::Component {
    ENGINE_TYPE(GoodTriger)
    int totleGoods = 0;                                  // goods inside the trigger now
    std::vector<engine::Ref<engine::Transform>> goods;   // every loose good of the level
};
