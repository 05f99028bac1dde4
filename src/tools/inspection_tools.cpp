/*
 * Gathers small scene-inspection components together with a static ray-cast helper that filters
 * hits by collider kind. The Describe functions register fields and methods by name with the
 * engine, and the Reset methods fill references from components on the same object. The speed
 * read-out and the colour viewer sample in Update; drawing or appending then uses the last sampled
 * values, not live ones. Every Raycast overload funnels into one Cast loop, which also writes the
 * shared lastCastCount. The triangle counter collects mesh filters, sums their triangles and
 * renames its object with the result.
 */
#include "tools/inspection_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "core/morvel_method.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/text.h"

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gui.h"
#include "engine/ui/screen.h"
#include "engine/vehicle/car_controller.h"

ENGINE_COMPONENT(RigidbodyInfos, engine::Component)

void RigidbodyInfos::Describe(engine::TypeBuilder<RigidbodyInfos>& t) {
    t.Field("targetCar", &RigidbodyInfos::targetCar);
    t.Field("controlv2Speed", &RigidbodyInfos::controlv2Speed);
    t.Field("controlv2MaxSpeed", &RigidbodyInfos::controlv2MaxSpeed);
    t.Field("targetRigidbody", &RigidbodyInfos::targetRigidbody);
    t.Field("tempSpeed", &RigidbodyInfos::tempSpeed);
    t.Field("showGUIInfo", &RigidbodyInfos::showGUIInfo);
    t.Method("Reset", &RigidbodyInfos::Reset);
}

// Overwrites any reference assigned earlier; a component the object does not have leaves the
// matching reference empty, and Update then skips it.
void RigidbodyInfos::Reset() {
    targetCar = GetComponent<engine::CarController>();
    targetRigidbody = GetComponent<engine::Rigidbody>();
}

void RigidbodyInfos::Update() {
    // Without a car both figures keep their last values instead of dropping to zero.
    if (engine::CarController* car = targetCar.Get()) {
        controlv2Speed = car->speedKmh();
        controlv2MaxSpeed = car->topSpeed();
    }
    // The factor 3.6 turns metres per second into km/h, so a velocity of length 10 reads 36.
    // Taking the length counts sideways and vertical motion too and never gives a negative speed.
    if (engine::Rigidbody* body = targetRigidbody.Get()) tempSpeed = glm::length(body->velocity()) * 3.6f;
}

std::string RigidbodyInfos::SpeedLine() const { return "V2 Speed:" + engine::text::Format(controlv2Speed, "f1"); }
std::string RigidbodyInfos::MaxSpeedLine() const {
    return "V2 Max Speed:" + engine::text::Format(controlv2MaxSpeed, "f1");
}
std::string RigidbodyInfos::RealSpeedLine() const { return "Real Speed:" + engine::text::Format(tempSpeed, "f1"); }

void RigidbodyInfos::OnGui() {
    if (!showGUIInfo) return;
    // A vertical layout from the top-left corner: three empty rows, two lines, two empty rows, one line.
    constexpr float kRow = 22, kLeft = 10, kWidth = 260;
    const auto top = static_cast<float>(engine::ui::Screen::height());
    const std::string rows[8] = {"", "", "", SpeedLine(), MaxSpeedLine(), "", "", RealSpeedLine()};
    for (int i = 0; i < 8; ++i) {
        if (rows[i].empty()) continue;
        // The y value is the lower edge of the row, measured upward from the bottom of the screen.
        // On a screen 600 high, the speed line at index 3 gets y = 600 - 22 * 4 = 512.
        const engine::Rect r{kLeft, top - kRow * static_cast<float>(i + 1), kWidth, kRow};
        engine::gui::DrawRect(r, engine::Color(0, 0, 0, 0.55f));
        // The text is inset by 4 on the left and right, which leaves 252 of the 260 width.
        engine::gui::Label({r.x + 4, r.y, r.width - 8, r.height}, rows[i], engine::Color::White(), 16);
    }
}

// ---- PhysicsCast ----

bool PhysicsCast::CheckColliderType(const engine::Collider* collider, ColliderType type) {
    // A missing collider is refused for every type, including BothTriggerAndCollider.
    if (!collider) return false;
    switch (type) {
    case ColliderType::BothTriggerAndCollider: return true;
    case ColliderType::OnlyTrigger: return collider->isTrigger();
    case ColliderType::OnlyCollider: return !collider->isTrigger();
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; it
    // matches nothing.
    return false;
}

namespace {

// The loop behind all the Raycast overloads: cast, judge the nearest hit, and if it is of the
// wrong kind go on from just behind it. The out record may be null and is written only on success,
// so a caller's record stays untouched when the result is false.
bool Cast(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit* out, float maxDistance,
          std::uint32_t mask, PhysicsCast::ColliderType type) {
    // Cleared before the direction is checked, so a call refused for a zero direction reports 0
    // casts rather than the count of the call before. The counter is static and shared by all
    // callers; read it before the next Raycast.
    PhysicsCast::lastCastCount = 0;
    const float length = glm::length(direction);
    // Written as a negation so that NaN is refused along with zero length, which would otherwise
    // be divided by on the next line.
    if (!(length > 0)) return false;
    // With a unit direction the step below and the remaining distance are in world units, so the
    // length of the direction passed in does not affect the range.
    const engine::Vector3 unit = direction / length;
    float remaining = maxDistance;
    for (int i = 0; i < PhysicsCast::kMaxCasts; ++i) {
        engine::RaycastHit hit;
        ++PhysicsCast::lastCastCount;
        if (!engine::Physics::Raycast(origin, unit, &hit, remaining, mask, engine::QueryTriggerInteraction::Collide))
            return false;
        if (PhysicsCast::CheckColliderType(hit.collider, type)) {
            if (out) *out = hit;
            return true;
        }
        // The hit distance counts from the current origin, so it is taken off what is left, not
        // off the full maximum: with a maximum of 10 and a rejected hit at 4, the next cast gets
        // 6.
        remaining -= hit.distance;  // infinity stays infinity
        // A rejected hit exactly at the maximum leaves 0 and ends the search here.
        if (!(remaining > 0)) return false;
        // Starting slightly past the rejected surface keeps the next cast from meeting it again.
        // The step is a mutable static; at zero the next cast would begin on the very surface just
        // refused.
        origin = hit.point + unit * PhysicsCast::nextCastIntervalDistance;
    }
    // Only an exhausted loop gets here; a miss or a used-up distance has already returned without
    // a warning.
    engine::LogWarning("PhysicsCast: no accepted hit after " + std::to_string(PhysicsCast::kMaxCasts) +
                       " casts; the ray is given up");
    return false;
}

constexpr std::uint32_t kDefaultMask = engine::Physics::DefaultRaycastLayers;
constexpr float kInf = engine::Physics::Infinity;

}  // namespace

// The overloads differ only in what they fill in: a null record, an infinite distance or the
// default layer mask when the caller gives none.
bool PhysicsCast::Raycast(Ray r, ColliderType t) { return Cast(r.origin, r.direction, nullptr, kInf, kDefaultMask, t); }
bool PhysicsCast::Raycast(Ray r, engine::RaycastHit& h, ColliderType t) {
    return Cast(r.origin, r.direction, &h, kInf, kDefaultMask, t);
}
bool PhysicsCast::Raycast(Ray r, float d, ColliderType t) { return Cast(r.origin, r.direction, nullptr, d, kDefaultMask, t); }
bool PhysicsCast::Raycast(Ray r, engine::RaycastHit& h, float d, ColliderType t) {
    return Cast(r.origin, r.direction, &h, d, kDefaultMask, t);
}
// The conversion to unsigned keeps the bit pattern, so a mask of -1 becomes all 32 bits set and
// selects every layer.
bool PhysicsCast::Raycast(Ray r, float d, int m, ColliderType t) {
    return Cast(r.origin, r.direction, nullptr, d, static_cast<std::uint32_t>(m), t);
}
bool PhysicsCast::Raycast(Ray r, engine::RaycastHit& h, float d, int m, ColliderType t) {
    return Cast(r.origin, r.direction, &h, d, static_cast<std::uint32_t>(m), t);
}
// The origin-and-direction forms cast the remaining distance too, so no hit lies beyond the maximum.
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, ColliderType t) {
    return Cast(o, dir, nullptr, kInf, kDefaultMask, t);
}
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, engine::RaycastHit& h, ColliderType t) {
    return Cast(o, dir, &h, kInf, kDefaultMask, t);
}
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, float d, ColliderType t) {
    return Cast(o, dir, nullptr, d, kDefaultMask, t);
}
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, engine::RaycastHit& h, float d, ColliderType t) {
    return Cast(o, dir, &h, d, kDefaultMask, t);
}
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, float d, int m, ColliderType t) {
    return Cast(o, dir, nullptr, d, static_cast<std::uint32_t>(m), t);
}
bool PhysicsCast::Raycast(engine::Vector3 o, engine::Vector3 dir, engine::RaycastHit& h, float d, int m,
                          ColliderType t) {
    return Cast(o, dir, &h, d, static_cast<std::uint32_t>(m), t);
}

// ---- colours ----

ENGINE_RECORD(Color32)
void Color32::Describe(engine::RecordBuilder<Color32>& r) {
    r.Field("r", &Color32::r);
    r.Field("g", &Color32::g);
    r.Field("b", &Color32::b);
    r.Field("a", &Color32::a);
}

ENGINE_RECORD(ColorValue)
void ColorValue::Describe(engine::RecordBuilder<ColorValue>& r) {
    r.Field("color", &ColorValue::color);
    r.Field("value", &ColorValue::value);
}

// Keeps color and its text in step. Both members are public, so assigning color directly would
// leave value describing the old colour.
void ColorValue::SetColor(Color32 c) {
    color = c;
    // std::to_string receives the 8-bit channels promoted to int, so they print as numbers and not
    // as characters.
    value = std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a);
}

ENGINE_COMPONENT(ColorShow, engine::Component)

void ColorShow::Describe(engine::TypeBuilder<ColorShow>& t) {
    t.Field("targetText", &ColorShow::targetText);
    t.Field("targetColor", &ColorShow::targetColor);
    t.Field("currentMax", &ColorShow::currentMax);
    t.Field("colorList", &ColorShow::colorList);
    t.Method("AddColorValueStringToText", &ColorShow::AddColorValueStringToText);
    t.Method("AddColorToList", &ColorShow::AddColorToList);
    t.Method("ClearText", &ColorShow::ClearText);
    t.Method("Reset", &ColorShow::Reset);
}

Color32 ColorShow::ToColor32(engine::Color c) {
    auto byte = [](float v) {
        // Clamping comes before the conversion because casting a float outside the byte range is
        // undefined. A channel of 1.5 becomes 255, and 0.5 gives 127.5, which rounds to 128.
        const float clamped = std::clamp(v, 0.0f, 1.0f);
        return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));  // halves to even
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void ColorShow::Reset() { targetText = GetComponent<engine::ui::Text>(); }

void ColorShow::Update() {
    // While a label is set its colour replaces targetColor on every update. Without one, a
    // targetColor set by hand stays and still feeds currentMax.
    if (engine::ui::Text* label = targetText.Get()) targetColor = ToColor32(label->color);
    currentMax.SetColor(targetColor);
}

// Appends the colour sampled by the last Update to the label's own text, then records it in the
// list. The list entry is added even when there is no label.
void ColorShow::AddColorValueStringToText() {
    if (engine::ui::Text* label = targetText.Get()) {
        std::string text = label->text();
        if (!text.empty()) text += "\n";
        label->SetText(text + currentMax.value);
    }
    AddColorToList();
}

// Builds a fresh ColorValue from the colour, so its text is regenerated; repeated colours are kept
// as separate entries.
void ColorShow::AddColorToList() { colorList.emplace_back(currentMax.color); }

// Empties the label only; colorList keeps its entries.
void ColorShow::ClearText() {
    if (engine::ui::Text* label = targetText.Get()) label->SetText("");
}

ENGINE_COMPONENT(GetColorData, engine::Component)

void GetColorData::Describe(engine::TypeBuilder<GetColorData>& t) {
    t.Field("nowColor", &GetColorData::nowColor);
    t.Field("colordata", &GetColorData::colordata);
    t.Method("GetColor", &GetColorData::GetColor);
}

void GetColorData::GetColor() {
    // Truncation makes this differ from ColorShow::ToColor32: 0.5 gives 127 here and 128 there.
    auto channel = [](float v) { return std::to_string(static_cast<long long>(std::trunc(static_cast<double>(v) * 255.0))); };
    // The last part is fixed text, so the alpha of nowColor has no influence on the result.
    colordata = channel(nowColor.r) + "," + channel(nowColor.g) + "," + channel(nowColor.b) + ",255";
}

// ---- TriangleCounter ----

ENGINE_COMPONENT(TriangleCounter, engine::Component)

void TriangleCounter::Describe(engine::TypeBuilder<TriangleCounter>& t) {
    t.Field("includeChildrend", &TriangleCounter::includeChildrend);
    t.Field("includeInactive", &TriangleCounter::includeInactive);
    t.Field("filterList", &TriangleCounter::filterList);
    // The registered name CountTriangle leads to the void wrapper, which drops the returned count.
    t.Method("CountTriangle", &TriangleCounter::CountTriangleOperation);
    t.Method("RenameWithCountNumber", &TriangleCounter::RenameWithCountNumber);
}

int TriangleCounter::CountTriangle() {
    // Starting from an empty list keeps a repeated count from adding the earlier filters again.
    filterList.clear();
    if (includeChildrend) {
        // The components are looked up by type name, and the static_cast below relies on that name
        // matching engine::MeshFilter; change both together. includeInactive matters only on this
        // path.
        for (engine::Component* c : MorvelMethod::GetComponentsInChildren(gameObject(), "MeshFilter", includeInactive))
            filterList.emplace_back(static_cast<engine::MeshFilter*>(c));
    } else if (auto* own = GetComponent<engine::MeshFilter>()) {
        filterList.emplace_back(own);
    }
    // Three indices make one triangle, so a mesh with 36 entries adds 12. A mesh shared by several
    // filters counts once for each, and filters without a mesh are skipped.
    long long sum = 0;
    for (const auto& f : filterList)
        if (f && f->sharedMesh()) sum += static_cast<long long>(f->sharedMesh()->AllTriangles().size()) / 3;
    // The sum is capped before narrowing, so a huge scene reports the largest int instead of
    // wrapping.
    const int count = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
    // The rename also happens for a count of zero, giving a name such as "Rock:0".
    RenameWithCountNumber(count);
    return count;
}

std::string TriangleCounter::NameWithCount(const std::string& name, int count) {
    // Without a colon find returns npos and substr keeps the whole name, so one expression covers
    // both cases. Cutting at the first colon makes a recount replace the old number instead of
    // adding another.
    return name.substr(0, name.find(':')) + ":" + std::to_string(count);
}

void TriangleCounter::RenameWithCountNumber(int count) { gameObject()->SetName(NameWithCount(gameObject()->name(), count)); }

// ---- AnimatorStatePreview ----

ENGINE_COMPONENT(AnimatorStatePreview, engine::Component)

void AnimatorStatePreview::Describe(engine::TypeBuilder<AnimatorStatePreview>& t) {
    t.Field("stateList", &AnimatorStatePreview::stateList);
    t.Field("targetAnimator", &AnimatorStatePreview::targetAnimator);
    t.Field("crossfadeTime", &AnimatorStatePreview::crossfadeTime);
    t.Method("PlayState", &AnimatorStatePreview::PlayState);
    // The registered name CrossState takes just the state name and uses crossfadeTime as the
    // duration; the two-argument form is reached from code only.
    t.Method("CrossState", &AnimatorStatePreview::CrossStateDefault);
    t.Method("Reset", &AnimatorStatePreview::Reset);
}

void AnimatorStatePreview::Reset() { targetAnimator = GetComponent<engine::Animator>(); }

// The name goes to the animator as given and is not compared with stateList. A missing animator is
// logged as an error and nothing is played.
void AnimatorStatePreview::PlayState(std::string stateName) {
    if (engine::Animator* a = targetAnimator.Get()) a->Play(stateName);
    else engine::LogError("AnimatorStatePreview: " + gameObject()->name() + " has no target animator", this);
}

void AnimatorStatePreview::CrossState(std::string stateName, float transitionDuration) {
    if (engine::Animator* a = targetAnimator.Get()) a->CrossFade(stateName, transitionDuration);
    else engine::LogError("AnimatorStatePreview: " + gameObject()->name() + " has no target animator", this);
}

std::string AnimatorStatePreview::GetFileName(const std::string& path) {
    size_t at = path.rfind('/');
    // Backslashes count only when there is no forward slash at all, so "a/b\c" yields "b\c".
    if (at == std::string::npos) at = path.rfind('\\');
    // A path ending in its separator yields an empty string, since substr may start exactly at the
    // end.
    return at == std::string::npos ? path : path.substr(at + 1);
}

// ---- SaveMesh ----

ENGINE_COMPONENT(SaveMesh, engine::Component)

void SaveMesh::Describe(engine::TypeBuilder<SaveMesh>& t) {
    t.Field("combineSameNameMesh", &SaveMesh::combineSameNameMesh);
    t.Field("includeChild", &SaveMesh::includeChild);
    t.Field("includeInactive", &SaveMesh::includeInactive);
    t.Field("includeDisableRenderer", &SaveMesh::includeDisableRenderer);
    t.Field("useTrianginfoMethod", &SaveMesh::useTrianginfoMethod);
    t.Field("copyTexturesToObjFolder", &SaveMesh::copyTexturesToObjFolder);
}
