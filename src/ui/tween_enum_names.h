#pragma once
// Names of the tween library's ease and loop kinds, so templates can write "OutQuad" or "Yoyo" for fields of
// these types. Include this (rather than spelling the names again) from every game component with such fields.
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

ENGINE_ENUM_NAMES(engine::tween::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
                  "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint",
                  "InOutQuint", "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InElastic",
                  "OutElastic", "InOutElastic", "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce",
                  "InOutBounce", "Flash", "InFlash", "OutFlash", "InOutFlash", "Curve");
ENGINE_ENUM_NAMES(engine::tween::LoopType, "Restart", "Yoyo", "Incremental");
