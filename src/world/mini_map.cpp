/*
 * Draws and steers a minimap whose Update calls FreashPoints each frame: it scales the picture,
 * places the UI image of each registered marker and, while following, shifts the map opposite to
 * the player. Markers and blocks reach the map through the static `single`, which Awake sets.
 * OpenBigMap and CloseBigMap start tweens and raise inTweening; OpenOver or CloseBigMapOver lowers
 * it when the position tween ends, and until then another toggle is refused. The field `scale`
 * ties the parts together: the tweens, ZoomScale and ChangeMap write it, and the next refresh
 * reads it.
 */
#include "world/mini_map.h"

#include <algorithm>
#include <cmath>

#include "core/morvel_method.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/data/prefs.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/value_tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

ENGINE_COMPONENT(MiniMap, engine::Component)
ENGINE_COMPONENT(MiniMapPoint, engine::Component)
ENGINE_COMPONENT(MiniMapKuai, engine::Component)
ENGINE_RECORD(MiniMapScaleZoomConfiguration)

using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

namespace {

// AddPoint appends "Group" to this text to find the marker's parent, so Npc leads to "NpcGroup".
// Preset parents are matched by that same object name, so a changed string here would no longer
// find them.
const char* TypeName(MiniPointType t) {
    switch (t) {
        case MiniPointType::Player: return "Player";
        case MiniPointType::Other: return "Other";
        case MiniPointType::Npc: return "Npc";
        case MiniPointType::Item: return "Item";
    }
    return "Other";
}

// Yaw in degrees about the vertical axis. A null transform counts as heading 0, so callers need no
// check of their own.
float Heading(const engine::Transform* t) { return t ? t->eulerAngles().y : 0.0f; }

RectTransform* NewUiObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWithTransform<RectTransform>(name, parent);
    return static_cast<RectTransform*>(go->transform());
}

}  // namespace

void MiniMapScaleZoomConfiguration::Describe(engine::RecordBuilder<MiniMapScaleZoomConfiguration>& r) {
    r.Field("scaleZoomRange", &MiniMapScaleZoomConfiguration::scaleZoomRange);
    r.Field("stepValue", &MiniMapScaleZoomConfiguration::stepValue);
    r.Field("zoomInButtons", &MiniMapScaleZoomConfiguration::zoomInButtons);
    r.Field("zoomOutButtons", &MiniMapScaleZoomConfiguration::zoomOutButtons);
}

// The 0.01 margin absorbs rounding from repeated steps: with the default range of 0.2 to 2.0, a
// zoom of 1.9999 already counts as the top, so the zoom-in buttons go dead although the value is
// not exactly 2.0.
void MiniMapScaleZoomConfiguration::FreshButtonState(float s) const {
    for (const auto& b : zoomInButtons)
        if (b) b->interactable = s < scaleZoomRange.y - 0.01f;
    for (const auto& b : zoomOutButtons)
        if (b) b->interactable = s > scaleZoomRange.x + 0.01f;
}

// The strings are the names content uses for these members, and they may differ from the C++ name,
// as pointType does for MiniMapPoint. Renaming a member therefore leaves its string as it is.
void MiniMap::Describe(engine::TypeBuilder<MiniMap>& t) {
    t.Field("limits", &MiniMap::limits);
    t.Field("presetGroupParents", &MiniMap::presetGroupParents);
    t.Field("mapImageRoot", &MiniMap::mapImageRoot);
    t.Field("map", &MiniMap::map);
    t.Field("center", &MiniMap::center);
    t.Field("drager", &MiniMap::drager);
    t.Field("scale", &MiniMap::scale);
    t.Field("saveZoomScale", &MiniMap::saveZoomScale);
    t.Field("toggleable", &MiniMap::toggleable);
    t.Field("toggleableFlags", &MiniMap::toggleableFlags);
    t.Field("closeMapScale", &MiniMap::closeMapScale);
    t.Field("closeMapScaleZoomConfiguration", &MiniMap::closeMapScaleZoomConfiguration);
    t.Field("closeMapSize", &MiniMap::closeMapSize);
    t.Field("closeMapAnchorPosition", &MiniMap::closeMapAnchorPosition);
    t.Field("openMapScale", &MiniMap::openMapScale);
    t.Field("openMapScaleZoomConfiguration", &MiniMap::openMapScaleZoomConfiguration);
    t.Field("openMapSize", &MiniMap::openMapSize);
    t.Field("openMapAnchorPosition", &MiniMap::openMapAnchorPosition);
    t.Field("centeroffset", &MiniMap::centeroffset);
    t.Field("followPlayer", &MiniMap::followPlayer);
    t.Field("isAngleFollowPlayer", &MiniMap::isAngleFollowPlayer);
    t.Field("tweenDuration", &MiniMap::tweenDuration);
    t.Field("setTimeScale", &MiniMap::setTimeScale);
    t.Field("useRange", &MiniMap::useRange);
    t.Field("range", &MiniMap::range);
    t.Field("rangePoint", &MiniMap::rangePoint);
    t.Field("closeButton", &MiniMap::closeButton);
    t.Field("closeFlags", &MiniMap::closeFlags);
    t.Field("openButton", &MiniMap::openButton);
    t.Field("openFlags", &MiniMap::openFlags);
    t.Field("isInitMapScale", &MiniMap::isInitMapScale);
    t.Method("OpenBigMap", &MiniMap::OpenBigMap);
    t.Method("CloseBigMap", &MiniMap::CloseBigMap);
    t.Method("OnClose", &MiniMap::OnClose);
    t.Method("ZoomBigMap", &MiniMap::ZoomBigMap);
    t.Method("ZoomCloseMap", &MiniMap::ZoomCloseMap);
    t.Method("ToggleMapState", &MiniMap::ToggleMapState);
}

// Looked up once and kept in a mutable reference, which is how a const method can fill it. On an
// object whose transform is not a RectTransform the result is null, and callers check for that.
RectTransform* MiniMap::GetRectTransform() const {
    if (!_rectTransform) _rectTransform = dynamic_cast<RectTransform*>(transform());
    return _rectTransform.Get();
}

RectTransform* MiniMap::dragerRectTransform() const {
    return drager ? dynamic_cast<RectTransform*>(drager->transform()) : nullptr;
}

void MiniMap::Awake() {
    GetRectTransform();
    single = this;
    if (drager) drager->SetEnabled(false);
    if (closeButton) {
        closeButton->onClick.AddListener([this] { OnClose(); });
        closeButton->gameObject()->SetActive(false);
    }
    // Stored zooms replace the configured ones before `scale` is taken from closeMapScale below;
    // in the other order the map would start at the configured zoom. A missing key leaves the
    // configured value, which is passed as the default.
    if (saveZoomScale) {
        openMapScale = engine::Prefs::GetFloat(ZoomScalePrefsKey(true), openMapScale);
        closeMapScale = engine::Prefs::GetFloat(ZoomScalePrefsKey(false), closeMapScale);
    }
    scale = closeMapScale;
    // The small state is whatever the panel looks like at this moment. It overwrites the
    // configured closeMapSize and closeMapAnchorPosition, and CloseBigMap later tweens back to it.
    if (RectTransform* r = GetRectTransform()) {
        closeMapSize = r->sizeDelta();
        closeMapAnchorPosition = r->anchoredPosition();
    }
    // Alpha 0 keeps the added image invisible. An image that is already on the map is left
    // untouched.
    if (map && !map->gameObject()->GetComponent<engine::ui::Image>()) {
        auto* img = map->gameObject()->AddComponent<engine::ui::Image>();
        img->color = engine::Color(1, 1, 1, 0);
    }
    // Groups are filed under their object name for GetGroupItemParent. Null entries are logged and
    // skipped, and of two groups with the same name the first one stays.
    for (const auto& g : presetGroupParents) {
        if (!g) {
            engine::LogError("Null Preset Group Item", this);
            continue;
        }
        const std::string& name = g->gameObject()->name();
        if (_groupParents.count(name)) {
            engine::LogError("already exists the target group name", this);
            continue;
        }
        _groupParents[name] = g.Get();
    }
}

// Puts the flags and buttons in the closed state. The panel is first sized for the big zoom; if
// `scale` differs, the next FreashPoints sizes it again, because the remembered zoom no longer
// matches.
void MiniMap::Start() {
    FreshRange();
    if (isInitMapScale) {
        FreshMapPanelSize(openMapScale);
        ToggleCloseFlag(false);
        ToggleOpenFlag(true);
    }
    ToggleScale(toggleableFlags, toggleable);
}

void MiniMap::OnDestroy() {
    StopTweens();
    // A map destroyed while it holds the time lock has to give it back, or game time would stay
    // frozen with nobody left to release it.
    if (frozeTime_) TimeManager::UnFreezeTime(gameObject());
    // Cleared only if it still points here: when another minimap has woken in the meantime and
    // taken the slot, its registration survives this one's destruction.
    if (single.Get() == this) single = nullptr;
}

// The object's path keeps the zooms of differently placed minimaps apart. Suffixes are part of the
// stored key exactly as spelt, so altering one, or moving or renaming the object, makes zooms
// already saved unreachable.
std::string MiniMap::ZoomScalePrefsKey(bool bigMap) const {
    return MorvelMethod::GetPath(transform(), true) + (bigMap ? "-> Open Map Scle" : "-> Close Map Scale");
}

// Presses on the open map are left alone. During the closing animation isOpen is already false,
// but OpenBigMap then refuses because inTweening is still set.
void MiniMap::OnPointerDown(const engine::ui::PointerEventData&) {
    if (!isOpen) OpenBigMap();
}

void MiniMap::StopTweens() {
    if (center) engine::tween::KillTweensOf(center.Get());
    engine::tween::KillTweensOf(this);
}

// Size and position run side by side for the same duration, so the completion callback hangs on
// the position tween alone. The lambdas hold a checked reference, so a destroyed panel is neither
// read nor written. Unscaled updates are essential: opening may freeze game time, and a scaled
// tween would then never finish.
void MiniMap::TweenRect(Vector2 size, Vector2 position, bool opening) {
    RectTransform* r = GetRectTransform();
    if (!r) return;
    engine::Ref<RectTransform> ref(r);
    engine::tween::To<Vector2>([ref] { return ref ? ref->sizeDelta() : Vector2(0.0f); },
                               [ref](Vector2 v) { if (ref) ref->SetSizeDelta(v); }, size, tweenDuration)
        .SetTarget(gameObject())
        .SetUpdate(true);
    engine::tween::To<Vector2>([ref] { return ref ? ref->anchoredPosition() : Vector2(0.0f); },
                               [ref](Vector2 v) { if (ref) ref->SetAnchoredPosition(v); }, position, tweenDuration)
        .SetTarget(gameObject())
        .SetUpdate(true)
        .OnComplete([this, opening] { opening ? OpenOver() : CloseBigMapOver(); });
}

void MiniMap::TweenCenterRotation(float z) {
    if (!center) return;
    engine::tween::LocalRotate(center.Get(), Vector3(0, 0, z), tweenDuration).SetUpdate(true);
}

// Each precondition matters: a second call during an animation would store the already cleared
// isAngleFollowPlayer as the old value, and closing would then lose the setting.
void MiniMap::OpenBigMap() {
    if (inTweening || !toggleable) return;
    inTweening = true;
    StopTweens();
    // Only the number is animated here; FreashPoints turns it into the picture's scale, the panel
    // size and the marker positions on each frame.
    engine::tween::To<float>([this] { return scale; }, [this](float v) { scale = v; }, openMapScale, tweenDuration)
        .SetTarget(gameObject())
        .SetUpdate(true);
    isOpen = true;
    // Following the player's angle is suspended while the map is open, so the centre can turn to 0
    // and stay there. CloseBigMap puts the saved value back.
    oldAngleFollowPlayer = isAngleFollowPlayer;
    isAngleFollowPlayer = false;
    if (map) map->SetAnchoredPosition(Vector2(0.0f));
    if (center) center->SetAnchoredPosition(Vector2(0.0f));
    TweenCenterRotation(0);
    if (drager) drager->SetEnabled(true);
    TweenRect(openMapSize, openMapAnchorPosition, true);
    // The lock is keyed to this object, and frozeTime_ records that it is held so that OnDestroy
    // can release it.
    if (setTimeScale) {
        TimeManager::FreezeTime(gameObject());
        frozeTime_ = true;
    }
    ToggleCloseFlag(true);
    ToggleOpenFlag(false);
}

void MiniMap::OpenOver() {
    inTweening = false;
    // Following ends only here, so a map that followed the player keeps him centred throughout the
    // animation. From now on the map's position belongs to dragging and to the correction in
    // ZoomScale.
    followPlayer = false;
    if (closeButton) closeButton->gameObject()->SetActive(true);
    if (setTimeScale) {
        TimeManager::FreezeTime(gameObject());  // a lock already held is not added twice
        frozeTime_ = true;
    }
}

// Restores the saved angle setting before anything reads it, since it decides below which rotation
// the centre turns to. isOpen drops at the start, so zooming and marker clamping follow the small
// map's rules during the animation too.
void MiniMap::CloseBigMap() {
    if (inTweening || !toggleable) return;
    inTweening = true;
    StopTweens();
    engine::tween::To<float>([this] { return scale; }, [this](float v) { scale = v; }, closeMapScale, tweenDuration)
        .SetTarget(gameObject())
        .SetUpdate(true);
    isAngleFollowPlayer = oldAngleFollowPlayer;
    if (drager) drager->SetEnabled(false);
    isOpen = false;
    TweenRect(closeMapSize, closeMapAnchorPosition, false);
    if (map) map->SetAnchoredPosition(Vector2(0.0f));
    if (center) center->SetAnchoredPosition(Vector2(0.0f));
    if (isAngleFollowPlayer) {
        float z = 0;
        // The target is the negated angle of the player's icon, the same value FreashPoints gives
        // the centre, so an icon at z = -90 leads to 90. With several player markers the last one
        // that has an image decides; with none it is 0.
        for (MiniMapPoint* p : points)
            if (p->type == MiniPointType::Player && p->inMiniMapUI)
                z = -p->inMiniMapUI->transform()->localEulerAngles().z;
        TweenCenterRotation(z);
    } else {
        TweenCenterRotation(0);
    }
    // Turned on whatever it was before the map opened, so a map that has been closed once follows
    // the player.
    followPlayer = true;
    if (closeButton) closeButton->gameObject()->SetActive(false);
    if (setTimeScale) {
        // Time resumes as the closing animation starts, not when it ends.
        TimeManager::UnFreezeTime(gameObject());
        frozeTime_ = false;
    }
    ToggleCloseFlag(false);
}

// The open button and flags wait for the end of the animation, whereas CloseBigMap hides the close
// ones at once. In between neither set is shown.
void MiniMap::CloseBigMapOver() {
    inTweening = false;
    ToggleOpenFlag(true);
}

// Works only on the open map, as ZoomCloseMap works only on the small one, so the zoom buttons of
// one state have no effect in the other.
void MiniMap::ZoomBigMap(int step) {
    if (step != 0 && isOpen) ZoomScale(step);
}

void MiniMap::ZoomCloseMap(int step) {
    if (step != 0 && !isOpen) ZoomScale(step);
}

// Adds whole steps and clamps to the current state's range: with the default step of 0.2, one step
// from 0.5 gives 0.7, and one from 1.9 stops at 2.0.
void MiniMap::ZoomScale(int step) {
    if (step == 0) return;
    const ScaleZoomConfiguration& conf = isOpen ? openMapScaleZoomConfiguration : closeMapScaleZoomConfiguration;
    const float old = scale;
    const float now = std::clamp(scale + conf.stepValue * static_cast<float>(step), conf.scaleZoomRange.x,
                                 conf.scaleZoomRange.y);
    scale = now;
    // Scaling the offset with the zoom keeps the same spot of the city in the middle: at (100,
    // 40), going from 1 to 1.2 moves the map to (120, 48). While following, the next refresh sets
    // the position anyway. The test for 0 avoids a division by zero.
    if (!followPlayer && map && old != 0) map->SetAnchoredPosition(map->anchoredPosition() * (now / old));
    // The field is updated along with the stored value, so the next opening or closing returns to
    // this zoom. With saving off, the field stays put and the next toggle goes back to the
    // configured zoom.
    if (saveZoomScale) {
        (isOpen ? openMapScale : closeMapScale) = now;
        engine::Prefs::SetFloat(ZoomScalePrefsKey(isOpen), now);
    }
    conf.FreshButtonState(now);
}

// Switches only buttons and flags. The panel, isOpen and the time lock stay as they are.
void MiniMap::ToggleMapState(bool openStateFalg) {
    ToggleCloseFlag(openStateFalg);
    ToggleOpenFlag(!openStateFalg);
}

void MiniMap::ToggleOpenFlag(bool flag) {
    if (openButton) ToggleButton(openButton->gameObject(), flag);
    for (const auto& g : openFlags) ToggleButton(g.Get(), flag);
}

void MiniMap::ToggleCloseFlag(bool flag) {
    if (closeButton) ToggleButton(closeButton->gameObject(), flag);
    for (const auto& g : closeFlags) ToggleButton(g.Get(), flag);
}

// Null entries are tolerated, and SetActive is skipped when the state already matches, so objects
// are not activated twice.
void MiniMap::ToggleButton(engine::GameObject* item, bool flag) {
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}

// Hides by a scale of zero and leaves the active state alone, unlike ToggleButton.
void MiniMap::ToggleScale(const std::vector<engine::Ref<engine::GameObject>>& items, bool flag) {
    const Vector3 s = flag ? Vector3(1.0f) : Vector3(0.0f);
    for (const auto& g : items)
        if (g && g->transform()->localScale() != s) g->transform()->SetLocalScale(s);
}

// The offset is in world units because it is added before the zoom: world x 10, z 20 with offset
// (5, -5) and zoom 2 gives (30, 30). World height is dropped.
Vector3 MiniMap::WorldToMapPosition(Vector3 world, float s) const {
    return Vector3((world.x + centeroffset.x) * s, (world.z + centeroffset.y) * s, 0);
}

void MiniMap::WorldToMapPosition(Vector3 world, float s, Vector2& out) const {
    out = Vector2((world.x + centeroffset.x) * s, (world.z + centeroffset.y) * s);
}

// The sign flips because yaw turns from north towards east, while a positive UI angle turns from
// up towards the left. A heading of 90, facing +x, becomes -90, so the icon points right.
Vector3 MiniMap::WorldForwardToMapEulerAngle(const engine::Transform* t) { return Vector3(0, 0, -Heading(t)); }

// Setting the forward first lets the engine derive the yaw, which is read back and replaces the
// whole rotation with a flat one. A near-zero direction skips that step, so the item's current
// heading is used.
void MiniMap::WorldForwardToMapUp(engine::Transform* item, Vector3 direction) {
    if (!item) return;
    const float len = glm::length(direction);
    const Vector3 d = len <= 1e-5f ? Vector3(0.0f) : direction / len;
    if (d != Vector3(0.0f)) item->SetForward(d);
    item->SetLocalEulerAngles(Vector3(0, 0, -Heading(item)));
}

// The radius is the height of rangePoint above this object, both in world units, so it matches the
// world distances FreashPoints compares it with.
void MiniMap::FreshRange() {
    if (useRange && rangePoint) range = rangePoint->position().y - transform()->position().y;
}

// With dragging on, the viewport's size is added so that the picture's edges can be scrolled to
// the middle: a 1000 x 800 picture at zoom 0.5 in a 600 x 350 viewport gives 1100 x 750. The zoom
// and drag state of the last resize are remembered to skip repeats, but only after a real one, so
// a call made without map or picture is tried again.
void MiniMap::FreshMapPanelSize(float t) {
    const bool dragging = drager && drager->enabled();
    if (t == tempSizeScale && dragging == tempDragerState) return;
    if (!map || !mapImageRoot) return;
    Vector2 extra(0.0f);
    if (dragging)
        if (RectTransform* d = dragerRectTransform()) extra = Vector2(d->rect().width, d->rect().height);
    const Vector2 picture(mapImageRoot->rect().width, mapImageRoot->rect().height);
    map->SetSizeDelta(extra + picture * t);
    tempSizeScale = t;
    tempDragerState = dragging;
}

void MiniMap::FreashPoints() {
    // Marker groups are created beside the picture, not under it, so this scale does not enlarge
    // the markers. That is why their positions have to be multiplied by the zoom separately.
    if (mapImageRoot) mapImageRoot->SetLocalScale(Vector3(scale, scale, scale));
    FreshMapPanelSize(scale);
    if (useRange && !isOpen) FreshRange();
    for (MiniMapPoint* p : points) {
        if (!p || !p->inMiniMapUI) continue;
        auto* img = dynamic_cast<RectTransform*>(p->inMiniMapUI->transform());
        if (!img) continue;
        Vector2 at;
        WorldToMapPosition(p->transform()->position(), at);
        img->SetAnchoredPosition(at);
        // Undoing the centre's rotation keeps such a marker upright while the map turns. The
        // player is excluded because the code below and CloseBigMap read the heading from its
        // icon.
        if (p->pointRotationType == PointRotationType::AlwayKeepUp && p->type != MiniPointType::Player && center)
            img->SetLocalRotation(glm::inverse(center->localRotation()));
        else
            img->SetLocalEulerAngles(WorldForwardToMapEulerAngle(p->transform()));
        // Clamping works on the world position, so it must come after the anchored position and
        // rotation are set. Markers without alwaysShow may leave the visible area.
        if (p->alwaysShow) {
            Vector3 w = img->position();
            if (!useRange || isOpen) {
                if (limits.size() >= 4 && limits[0] && limits[1] && limits[2] && limits[3]) {
                    w.y = std::min(w.y, limits[0]->position().y);
                    w.y = std::max(w.y, limits[1]->position().y);
                    w.x = std::max(w.x, limits[2]->position().x);
                    w.x = std::min(w.x, limits[3]->position().x);
                }
            } else if (center) {
                // On the small map a marker beyond the radius is pulled back along its own
                // direction: with range 80, one 200 to the right ends 80 to the right. The length
                // test keeps a near-zero vector from being divided.
                const Vector3 c = center->position();
                const Vector3 d = w - c;
                const float len = glm::length(d);
                if (len > range) w = c + (len <= 1e-5f ? Vector3(0.0f) : d / len) * range;
            }
            img->SetPosition(w);
        }
        // Moving the map by the opposite of the player's position brings the player to the middle:
        // a player at (30, 20) puts the map at (-30, -20).
        if (followPlayer && p->type == MiniPointType::Player && map) map->SetAnchoredPosition(-img->anchoredPosition());
        // Turning the centre against the icon's angle makes the player's heading point up on the
        // screen.
        if (isAngleFollowPlayer && !isOpen && p->type == MiniPointType::Player && center)
            center->SetLocalEulerAngles(-img->localEulerAngles());
    }
}

// Start and OnEnable of a marker both call this, so a point already listed is ignored. The image
// does not catch pointer events, which lets a tap on a marker reach the map.
void MiniMap::AddPoint(MiniMapPoint* p) {
    if (!p || std::find(points.begin(), points.end(), p) != points.end()) return;
    RectTransform* parent = GetGroupItemParent(std::string(TypeName(p->type)) + "Group");
    RectTransform* r = NewUiObject(p->gameObject()->name(), parent);
    auto* img = r->gameObject()->AddComponent<engine::ui::Image>();
    img->sprite = p->pointSptite;
    img->color = p->uiColor;
    img->raycastTarget = false;
    r->SetSizeDelta(Vector2(p->width, p->height));
    r->SetLocalScale(Vector3(1.0f));
    p->inMiniMapUI = img;
    points.push_back(p);
}

// The list holds raw pointers, so a marker has to be removed before it dies; its OnDisable does
// that. Since FreashPoints walks the same list, removal must not happen inside that loop.
void MiniMap::RemovePoint(MiniMapPoint* p) {
    if (!p) return;
    if (p->inMiniMapUI) MorvelMethod::DestroyObject(p->inMiniMapUI->gameObject());
    p->inMiniMapUI = nullptr;
    points.erase(std::remove(points.begin(), points.end(), p), points.end());
}

// Blocks are kept in no list: a set inMiniMapUI is what marks one as already added, and the block
// destroys the image itself. Without a map nothing happens, and a later enable tries again.
void MiniMap::AddMapKuai(MiniMapKuai* k) {
    if (!k || k->inMiniMapUI || !map) return;
    if (centeroffset != Vector2(0.0f) || scale != 1.0f)
        engine::LogWarning("MiniMap: block " + k->gameObject()->name() +
                               " is placed at its world x, z; the map's offset and zoom do not apply to it",
                           this);
    RectTransform* r = NewUiObject(k->gameObject()->name(), map.Get());
    auto* img = r->gameObject()->AddComponent<engine::ui::Image>();
    img->sprite = k->mapSprite;
    img->color = k->uiColor;
    img->raycastTarget = false;
    r->SetSizeDelta(Vector2(k->size, k->size));
    r->SetLocalScale(Vector3(1.0f));
    const Vector3 w = k->transform()->position();
    r->SetLocalPosition(Vector3(w.x, w.z, 0));
    r->SetLocalEulerAngles(Vector3(0, 0, -Heading(k->transform())));
    r->SetAsFirstSibling();
    k->inMiniMapUI = img;
}

// Tries the remembered groups, then the host's children by name, and creates a group last. A
// remembered group that has been destroyed fails the test and is replaced under the same name.
RectTransform* MiniMap::GetGroupItemParent(const std::string& name) {
    auto it = _groupParents.find(name);
    if (it != _groupParents.end() && it->second) return it->second.Get();
    engine::Transform* host = mapImageRoot && mapImageRoot->parent() ? mapImageRoot->parent() : transform();
    RectTransform* g = nullptr;
    for (engine::Transform* c : host->children())
        if (c->gameObject()->name() == name && (g = dynamic_cast<RectTransform*>(c))) break;
    if (!g) {
        g = NewUiObject(name, host);
        g->SetPivot(Vector2(0.5f, 0.5f));
        // Corner-to-corner anchors with a zero size delta make the group cover its host exactly
        // and follow its size.
        g->SetAnchorMin(Vector2(0, 0));
        g->SetAnchorMax(Vector2(1, 1));
        g->SetSizeDelta(Vector2(0.0f));
        g->SetAnchoredPosition(Vector2(0.0f));
        g->SetLocalPosition(Vector3(0.0f));
        g->SetLocalScale(Vector3(1.0f));
    }
    _groupParents[name] = g;
    const int base = mapImageRoot ? mapImageRoot->GetSiblingIndex() : 0;
    // The new entry is already counted, so the index lands behind the picture: with the picture at
    // 0 and two groups known before, the third goes to 3.
    g->SetSiblingIndex(base + static_cast<int>(_groupParents.size()));
    return g;
}

void MiniMap::ChangeMap(std::shared_ptr<engine::ui::Sprite> picture, Vector2 offset, float zoom) {
    if (mapImageRoot)
        if (auto* img = mapImageRoot->gameObject()->GetComponent<engine::ui::Image>()) img->sprite = std::move(picture);
    centeroffset = offset;
    // A zoom the player has saved outranks the one that comes with the map. Only the small map's
    // zoom is replaced; an open map keeps its current zoom and reaches the new one when it closes.
    if (!saveZoomScale || !engine::Prefs::HasKey(ZoomScalePrefsKey(false))) {
        closeMapScale = zoom;
        if (!isOpen) scale = zoom;
    }
}

// ---- markers and blocks ----

void MiniMapPoint::Describe(engine::TypeBuilder<MiniMapPoint>& t) {
    t.Field("pointType", &MiniMapPoint::type);  // "type" names the component in content
    t.Field("pointRotationType", &MiniMapPoint::pointRotationType);
    t.Field("pointSptite", &MiniMapPoint::pointSptite);
    t.Field("uiColor", &MiniMapPoint::uiColor);
    t.Field("alwaysShow", &MiniMapPoint::alwaysShow);
    t.Field("width", &MiniMapPoint::width);
    t.Field("height", &MiniMapPoint::height);
}

// Covers a marker enabled before the minimap's Awake, when `single` was still empty and OnEnable
// could do nothing. If OnEnable did register it, this second call is ignored.
void MiniMapPoint::Start() {
    if (MiniMap* m = MiniMap::single.Get()) m->AddPoint(this);
}

void MiniMapPoint::OnEnable() {
    if (MiniMap* m = MiniMap::single.Get()) m->AddPoint(this);
}

// Destroys the image too, so enabling the marker again builds a new one from its current sprite,
// colour and size.
void MiniMapPoint::OnDisable() {
    if (MiniMap* m = MiniMap::single.Get()) m->RemovePoint(this);
}

void MiniMapKuai::Describe(engine::TypeBuilder<MiniMapKuai>& t) {
    t.Field("size", &MiniMapKuai::size);
    t.Field("uiColor", &MiniMapKuai::uiColor);
    t.Field("mapSprite", &MiniMapKuai::mapSprite);
}

void MiniMapKuai::Start() {
    if (MiniMap* m = MiniMap::single.Get()) m->AddMapKuai(this);
}

void MiniMapKuai::OnEnable() {
    if (MiniMap* m = MiniMap::single.Get()) m->AddMapKuai(this);
}

// The block removes its image without asking the map. Clearing the reference matters, as
// AddMapKuai would otherwise take the block for one already shown.
void MiniMapKuai::OnDisable() {
    if (inMiniMapUI) MorvelMethod::DestroyObject(inMiniMapUI->gameObject());
    inMiniMapUI = nullptr;
}
