/*
 * Registers two clipping components by macro and exposes the single setting between them.
 */
#include "engine/ui/mask.h"

namespace engine::ui {

ENGINE_COMPONENT(Mask, engine::Component)
ENGINE_COMPONENT_NO_FIELDS(RectMask2D, engine::Component)

void Mask::Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace engine::ui
