/*
 * Numbers the garage's screens from 0 without gaps and registers one name for each value, in the
 * same order as the values.
 */
#pragma once
// The screens of the garage showroom.
#include <cstdint>

#include "engine/core/type_registry.h"

enum class GarageState : std::int32_t {
    Overview = 0,
    Detail = 1,
    WheelCustom = 2,
    PaintCustom = 3,
    EngineCustom = 4,
    UpgradeCustom = 5,
    DecalCustom = 6,
    CustomMenu = 7,
    BoardCustom = 8,
};

ENGINE_ENUM_NAMES(GarageState, "Overview", "Detail", "WheelCustom", "PaintCustom", "EngineCustom", "UpgradeCustom",
                  "DecalCustom", "CustomMenu", "BoardCustom");
