/*
 * Registers the component and its two object references; it has no behaviour.
 */
#include "core/loading_animate.h"

ENGINE_COMPONENT(LoadingAnimate, engine::Component)

void LoadingAnimate::Describe(engine::TypeBuilder<LoadingAnimate>& t) {
    t.Field("loading", &LoadingAnimate::loading);
    t.Field("car", &LoadingAnimate::car);
}
