#include "vehicles/good_triger.h"

#include "engine/core/transform.h"

ENGINE_COMPONENT(GoodTriger, engine::Component)
void GoodTriger::Describe(engine::TypeBuilder<GoodTriger>& t) {
    t.Field("totleGoods", &GoodTriger::totleGoods);
    t.Field("goods", &GoodTriger::goods);
}
