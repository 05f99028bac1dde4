#pragma once
// The level screen's minimap (small in a corner, opened to a big map). Not drawn yet: it holds its zoom settings
// and logs what it is asked.
#include "engine/core/component.h"

class MiniMap : public engine::Component {
    ENGINE_TYPE(MiniMap)
    float scale = 1;             // current zoom: map units per world metre
    bool saveZoomScale = true;
    bool toggleable = true;
    float closeMapScale = 0.5f;  // zoom of the small map
    float openMapScale = 1;      // zoom of the big map
    bool isOpen = false;

    // Opens or closes the big map.
    void ToggleMap(bool open);
};
