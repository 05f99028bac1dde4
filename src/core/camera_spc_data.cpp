/*
 * Registers a list of strings as a field of the component.
 */
#include "core/camera_spc_data.h"

ENGINE_COMPONENT(CameraSpcData, engine::Component)

void CameraSpcData::Describe(engine::TypeBuilder<CameraSpcData>& t) { t.Field("list", &CameraSpcData::list); }
