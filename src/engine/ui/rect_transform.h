#pragma once
// A transform with a rectangle, placed by the anchor model: the rect spans the parent's anchored region
// (anchorMin..anchorMax, normalised in the parent's rect) grown by sizeDelta; the pivot (normalised in the own
// rect) sits at the anchor reference point plus anchoredPosition. On overlay canvases world units are screen
// pixels with the origin at the bottom-left. Create UI objects with GameObject::CreateWithTransform<RectTransform>.
#include <array>

#include "engine/base/math.h"
#include "engine/core/transform.h"

namespace engine::ui {

enum class Axis { Horizontal, Vertical };

class RectTransform : public Transform {
    ENGINE_TYPE(RectTransform)

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    // Normalised point of the own rect the position refers to.
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    // The pivot's offset from the anchor reference point.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    // anchoredPosition with the local z.
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    // Size added to the anchored region (the whole size when anchorMin == anchorMax).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Offset of the lower-left / upper-right corner from the lower-left / upper-right anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rect in local space (x, y = lower-left relative to the pivot).
    Rect rect() const;
    // The size of the parent's rect (zero when the parent is no rect transform).
    Vector2 ParentSize() const;
    // Sets sizeDelta on one axis so the rect has that size with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Local corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    // World corners in the same order (screen pixels for overlay canvases).
    std::array<Vector3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners, in screen pixels.
    Rect ScreenRect() const;
    // Converts a screen point to the local plane (z = 0); false when the transform is degenerate.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    // True when the screen point lies inside the rect.
    bool ContainsScreenPoint(Vector2 screen) const;

protected:
    void OnParentChanged() override;
    void OnPoseChanged() override;

private:
    Vector2 AnchorReference() const;  // the anchor reference point in the parent's local space
    void Resync();                    // local position from anchoredPosition, then the children

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector3 syncedLocal_{0, 0, 0};
    bool syncing_ = false;
};

}  // namespace engine::ui
