#pragma once
// The loose-goods counter on a truck bed: how many of the level's goods (objects named exactly "good") lie inside
// its trigger. Every change posts "GoodChange" on the default bus with the counter as sender; the level reads
// totleGoods and the length of goods. When it starts, the goods are taken off the vehicle's hierarchy so that they
// ride loose on the bed.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Collider;
class Transform;
}

class GoodTriger : public engine::Component {
    ENGINE_TYPE(GoodTriger)
    int totleGoods = 0;                                  // goods inside the trigger now
    std::vector<engine::Ref<engine::Transform>> goods;   // every loose good of the level

    static bool IsGood(const engine::Collider& other);
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Post();
};
