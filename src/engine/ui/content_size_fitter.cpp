/*
 * Resizes a rect to the minimum or preferred size that LayoutUtility reports for it, as chosen for
 * each axis.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"

namespace engine::ui {

ENGINE_COMPONENT(ContentSizeFitter, engine::Component)

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& t) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Handles one axis per call, so a full fit takes a call for each. Axis 0 is horizontal and any
// other value is treated as vertical.
void ContentSizeFitter::SetLayout(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) {
        LogErrorLimited("ContentSizeFitter", "ContentSizeFitter needs a RectTransform on " + name(), this);
        return;
    }
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // Returning here leaves the size on this axis as it was.
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
}

}  // namespace engine::ui
