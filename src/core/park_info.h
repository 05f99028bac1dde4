#pragma once
// The progress bar shown over a parking bay: a fill image and one look per bay type.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/image.h"

class ParkInfo : public engine::Component {
    ENGINE_TYPE(ParkInfo)
    // The image whose fill amount shows the progress.
    engine::Ref<engine::ui::Image> bar;
    // One look per bay type; exactly one is shown.
    std::vector<engine::Ref<engine::ui::Image>> parkInfoTypes;

    // Shows the look of that type (index clamped to the list) and hides the others.
    void SetType(int typeIndex);
    // Sets the bar's fill amount.
    void SetBar(float t);
};
