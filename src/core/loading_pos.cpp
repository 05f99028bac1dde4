/*
 * Carries the value of the followed Loading over to a rectangle and an image on each Update. The
 * two capture methods store the ends of the path, and Update interpolates between them; without a
 * followed screen nothing moves.
 */
#include "core/loading_pos.h"

#include "core/loading.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

ENGINE_COMPONENT(LoadingPos, engine::Component)

void LoadingPos::Describe(engine::TypeBuilder<LoadingPos>& t) {
    t.Field("loadvulae", &LoadingPos::loadvulae);
    t.Field("rectpos", &LoadingPos::rectpos);
    t.Field("MinPos", &LoadingPos::MinPos);
    t.Field("MaxPos", &LoadingPos::MaxPos);
    t.Field("schledule", &LoadingPos::schledule);
    t.Method("GetCurrentPos", &LoadingPos::GetCurrentPos);
    t.Method("GetCurrentPos2", &LoadingPos::GetCurrentPos2);
}

void LoadingPos::GetCurrentPos() {
    if (engine::ui::RectTransform* r = rectpos.Get()) MinPos = r->anchoredPosition().x;
}

void LoadingPos::GetCurrentPos2() {
    if (engine::ui::RectTransform* r = rectpos.Get()) MaxPos = r->anchoredPosition().x;
}

void LoadingPos::Update() {
    Loading* loading = loadvulae.Get();
    if (!loading) return;
    const float v = loading->value;
    if (engine::ui::RectTransform* r = rectpos.Get()) {
        engine::Vector2 p = r->anchoredPosition();
        // Not clamped: from -300 to 300, value 0.25 gives -300 + 600 * 0.25 = -150. The y read
        // above is kept.
        p.x = MinPos + (MaxPos - MinPos) * v;
        r->SetAnchoredPosition(p);
    }
    if (engine::ui::Image* img = schledule.Get()) img->fillAmount = v;
}
