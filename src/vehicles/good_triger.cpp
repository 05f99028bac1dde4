/*
 * Counts goods by name as their colliders enter and leave a trigger, and announces the new total
 * after each change.
 */
#include "vehicles/good_triger.h"

#include "core/notification_center.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

ENGINE_COMPONENT(GoodTriger, engine::Component)
void GoodTriger::Describe(engine::TypeBuilder<GoodTriger>& t) {
    t.Field("totleGoods", &GoodTriger::totleGoods);
    t.Field("goods", &GoodTriger::goods);
}

bool GoodTriger::IsGood(const engine::Collider& other) { return other.gameObject()->name() == "good"; }

void GoodTriger::Start() {
    // The parent of the hierarchy root puts the goods beside the whole vehicle, so moving the
    // vehicle no longer carries them along.
    engine::Transform* beside = transform()->root()->parent();
    for (auto& r : goods)
        if (engine::Transform* g = r.Get()) g->SetParent(beside, true);
}

void GoodTriger::OnTriggerEnter(engine::Collider& other) {
    if (!IsGood(other)) return;
    // Counted before the post, so a receiver reading totleGoods sees the new number.
    ++totleGoods;
    Post();
}

void GoodTriger::OnTriggerExit(engine::Collider& other) {
    if (!IsGood(other)) return;
    --totleGoods;
    Post();
}

void GoodTriger::Post() {
    if (NotificationCenter* bus = NotificationCenter::DefaultCenter()) bus->PostNotification(this, "GoodChange");
}
