#pragma once
// Names of the font layout enums for fields set by name ("UpperLeft", "Wrap", "Truncate").
#include "engine/core/type_registry.h"
#include "engine/font/text_layout.h"

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_ENUM_NAMES(engine::HorizontalWrapMode, "Wrap", "Overflow");
ENGINE_ENUM_NAMES(engine::VerticalWrapMode, "Truncate", "Overflow");
