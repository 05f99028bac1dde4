/*
 * Switches a bay's progress bar between its looks and sets its fill; empty references are skipped
 * in both methods.
 */
#include "core/park_info.h"

#include <algorithm>

#include "engine/core/game_object.h"

ENGINE_COMPONENT(ParkInfo, engine::Component)
void ParkInfo::Describe(engine::TypeBuilder<ParkInfo>& t) {
    t.Field("bar", &ParkInfo::bar);
    t.Field("parkInfoTypes", &ParkInfo::parkInfoTypes);
    t.Method("SetType", &ParkInfo::SetType);
    t.Method("SetBar", &ParkInfo::SetBar);
}

void ParkInfo::SetType(int typeIndex) {
    if (parkInfoTypes.empty()) return;
    // With three looks, index 5 shows look 2 and index -1 shows look 0.
    const int shown = std::clamp(typeIndex, 0, static_cast<int>(parkInfoTypes.size()) - 1);
    for (int i = 0; i < static_cast<int>(parkInfoTypes.size()); ++i)
        if (engine::ui::Image* look = parkInfoTypes[i].Get()) look->gameObject()->SetActive(i == shown);
}

void ParkInfo::SetBar(float t) {
    if (engine::ui::Image* image = bar.Get()) image->fillAmount = t;
}
