#pragma once
// The level screen's minimap: a small map in a corner that a tap opens, with an animation on unscaled time, into a
// big map the player drags and zooms; a close button shrinks it back. World (x, z) maps to
// ((x + centeroffset.x) * scale, (z + centeroffset.y) * scale) on the city picture. Markers (`MiniMapPoint`) and
// area blocks (`MiniMapKuai`) are components on world objects that register while enabled. Each state's zoom is
// kept in the key-value store under the minimap's object path followed by "-> Open Map Scle" (big) or
// "-> Close Map Scale" (small).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"
#include "engine/ui/event_data.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
}  // namespace engine::ui
class MiniMapPoint;
class MiniMapKuai;

enum class MiniPointType : int { Player = 0, Other = 1, Npc = 2, Item = 3 };
enum class PointRotationType : int { WorldItemForward = 0, AlwayKeepUp = 1 };

// Zoom range, step and buttons of one state of the minimap.
struct MiniMapScaleZoomConfiguration {
    engine::Vector2 scaleZoomRange{0.2f, 2.0f};
    float stepValue = 0.2f;
    std::vector<engine::Ref<engine::ui::Button>> zoomInButtons;
    std::vector<engine::Ref<engine::ui::Button>> zoomOutButtons;
    static void Describe(engine::RecordBuilder<MiniMapScaleZoomConfiguration>& r);
    // Zoom-in buttons are interactable below the largest zoom less 0.01, zoom-out ones above the smallest plus 0.01.
    void FreshButtonState(float scale) const;
};

class MiniMap : public engine::Component, public engine::ui::IPointerDownHandler {
    ENGINE_TYPE(MiniMap)
public:
    using ScaleZoomConfiguration = MiniMapScaleZoomConfiguration;

    std::vector<MiniMapPoint*> points;
    std::vector<engine::Ref<engine::Transform>> limits;  // top, bottom, left, right edge markers of the big map
    std::vector<engine::Ref<engine::ui::RectTransform>> presetGroupParents;
    engine::Ref<engine::ui::RectTransform> mapImageRoot;
    engine::Ref<engine::ui::RectTransform> map;
    engine::Ref<engine::ui::RectTransform> center;
    engine::Ref<engine::ui::ScrollRect> drager;
    float scale = 1;
    bool saveZoomScale = true;
    bool toggleable = true;
    std::vector<engine::Ref<engine::GameObject>> toggleableFlags;
    float closeMapScale = 0.5f;
    ScaleZoomConfiguration closeMapScaleZoomConfiguration;
    engine::Vector2 closeMapSize{160, 160};
    engine::Vector2 closeMapAnchorPosition{90, -90};
    float openMapScale = 1;
    ScaleZoomConfiguration openMapScaleZoomConfiguration;
    engine::Vector2 openMapSize{600, 350};
    engine::Vector2 openMapAnchorPosition{400, -240};
    engine::Vector2 centeroffset{0, 0};
    bool followPlayer = false;
    bool isAngleFollowPlayer = false;
    bool oldAngleFollowPlayer = false;
    float tweenDuration = 0.5f;
    bool inTweening = false;
    bool setTimeScale = false;
    static inline engine::Ref<MiniMap> single;
    bool useRange = false;
    float range = 1;
    engine::Ref<engine::Transform> rangePoint;
    engine::Ref<engine::ui::Button> closeButton;
    std::vector<engine::Ref<engine::GameObject>> closeFlags;
    engine::Ref<engine::ui::Button> openButton;
    std::vector<engine::Ref<engine::GameObject>> openFlags;
    bool isOpen = false;
    bool isInitMapScale = true;
    float tempSizeScale = -1;
    bool tempDragerState = false;

    bool isInTweening() const { return inTweening; }
    bool IsInOpen() const { return isOpen; }
    engine::ui::RectTransform* GetRectTransform() const;
    engine::ui::RectTransform* dragerRectTransform() const;

    void Awake() override;
    void Start() override;
    void Update() override { FreashPoints(); }
    void OnDestroy() override;

    void OnPointerDown(const engine::ui::PointerEventData& e) override;
    void OpenBigMap();
    virtual void CloseBigMap();
    void OnClose() { CloseBigMap(); }
    void OpenOver();
    void CloseBigMapOver();
    void ZoomBigMap(int step);
    void ZoomCloseMap(int step);
    void ZoomScale(int step);
    std::string ZoomScalePrefsKey(bool bigMap) const;
    void ToggleMapState(bool openStateFalg);
    void ToggleOpenFlag(bool flag);
    void ToggleCloseFlag(bool flag);
    static void ToggleButton(engine::GameObject* item, bool flag);
    static void ToggleScale(const std::vector<engine::Ref<engine::GameObject>>& items, bool flag);

    engine::Vector3 WorldToMapPosition(engine::Vector3 world) const { return WorldToMapPosition(world, scale); }
    engine::Vector3 WorldToMapPosition(engine::Vector3 world, float s) const;
    void WorldToMapPosition(engine::Vector3 world, engine::Vector2& out) const { WorldToMapPosition(world, scale, out); }
    void WorldToMapPosition(engine::Vector3 world, float s, engine::Vector2& out) const;
    static engine::Vector3 WorldForwardToMapEulerAngle(const engine::Transform* t);
    static void WorldForwardToMapUp(engine::Transform* item, engine::Vector3 direction);

    virtual void FreashPoints();
    void FreshMapPanelSize() { FreshMapPanelSize(scale); }
    void FreshMapPanelSize(float t);
    void FreshRange();
    virtual void AddPoint(MiniMapPoint* p);
    void RemovePoint(MiniMapPoint* p);
    void AddMapKuai(MiniMapKuai* k);
    engine::ui::RectTransform* GetGroupItemParent(const std::string& name);
    engine::ui::RectTransform* NavigationItemParent() { return GetGroupItemParent("NavigationItemGroup"); }
    engine::ui::RectTransform* MissionItemParent() { return GetGroupItemParent("MissionItemGroup"); }
    // The city picture, its offset and zoom; the zoom applies only when no small-map zoom is stored.
    void ChangeMap(std::shared_ptr<engine::ui::Sprite> picture, engine::Vector2 offset, float zoom);

private:
    mutable engine::Ref<engine::ui::RectTransform> _rectTransform;
    std::map<std::string, engine::Ref<engine::ui::RectTransform>> _groupParents;
    bool frozeTime_ = false;
    void StopTweens();
    void TweenRect(engine::Vector2 size, engine::Vector2 position, bool opening);
    void TweenCenterRotation(float z);
};

// A marker on the minimap for the world object it sits on.
class MiniMapPoint : public engine::Component {
    ENGINE_TYPE(MiniMapPoint)
    MiniPointType type = MiniPointType::Other;
    PointRotationType pointRotationType = PointRotationType::WorldItemForward;
    std::shared_ptr<engine::ui::Sprite> pointSptite;
    engine::Ref<engine::ui::Image> inMiniMapUI;
    engine::Color uiColor{1, 1, 1, 1};
    bool alwaysShow = true;
    float width = 32, height = 32;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

// A fixed square block on the minimap.
class MiniMapKuai : public engine::Component {
    ENGINE_TYPE(MiniMapKuai)
    float size = 130;
    engine::Ref<engine::ui::Image> inMiniMapUI;
    engine::Color uiColor{1, 1, 1, 1};
    std::shared_ptr<engine::ui::Sprite> mapSprite;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

ENGINE_ENUM_NAMES(MiniPointType, "Player", "Other", "Npc", "Item");
ENGINE_ENUM_NAMES(PointRotationType, "WorldItemForward", "AlwayKeepUp");
