/*
 * Opts its object out of scene unloading once, at start, and only if the flag is set.
 */
#include "core/city_scene.h"

#include "engine/scene/scenes.h"

ENGINE_COMPONENT(CityScene, engine::Component)

void CityScene::Describe(engine::TypeBuilder<CityScene>& t) { t.Field("dontDestoy", &CityScene::dontDestoy); }

void CityScene::Start() {
    if (dontDestoy) engine::Scenes::KeepAcrossLoads(gameObject());
}
