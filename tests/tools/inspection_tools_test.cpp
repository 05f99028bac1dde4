// The inspection tools: the speed read-out (values from the car controller and the body, its three lines on the
// GUI pass), ray casts that pass over the colliders of the kind not wanted, the colour texts, the triangle count in
// the name, the animator state preview.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/text.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gui.h"
#include "engine/testing/world.h"
#include "engine/ui/screen.h"
#include "engine/vehicle/car_controller.h"
#include "tools/inspection_tools.h"

namespace {

using namespace engine;

TEST(RigidbodyInfos, ShowsTheBodySpeedInKmhWithOneDecimal) {
    engine::testing::World world;
    ui::Screen::SetSize(800, 600);
    auto* go = GameObject::Create("Car");
    auto* body = go->AddComponent<Rigidbody>();
    // Without gravity the speed stays the length of the velocity set below.
    body->SetUseGravity(false);
    auto* info = go->AddComponent<RigidbodyInfos>();
    // Reset links the body found on the same object, so the body has to be added first.
    info->Reset();
    EXPECT_EQ(info->targetRigidbody.Get(), body);
    EXPECT_FALSE(info->targetCar) << "no controller on the object";
    // The length of (3, 0, 4) is 5, and 5 * 3.6 = 18.
    body->SetVelocity({3, 0, 4});  // 5 m/s = 18 km/h
    world.Step();
    EXPECT_EQ(info->RealSpeedLine(), "Real Speed:18.0");
    EXPECT_EQ(info->SpeedLine(), "V2 Speed:0.0");
    // Labels are gathered in the order they were drawn, and records of other kinds are left out.
    // The two controller lines still appear without a controller, reading 0.0.
    std::vector<std::string> labels;
    for (const auto& r : gui::FrameRecords())
        if (r.kind == gui::GuiRecordKind::Label) labels.push_back(r.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"V2 Speed:0.0", "V2 Max Speed:0.0", "Real Speed:18.0"}));
    info->showGUIInfo = false;
    world.Step();
    // The records cover the latest frame alone, so the labels of the step before are gone too.
    EXPECT_TRUE(gui::FrameRecords().empty());
}

class PhysicsCastTest : public ::testing::Test {
public:
    // The position is the centre of the box: z 4 with depth 2 covers 3 to 5.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return go;
    }
    engine::testing::World world;
};

// A hit of the unwanted kind is passed and the ray goes on with the distance that is left. With
// OnlyCollider and a limit of 8, the first cast meets the zone at 3, and the second ends at 8,
// short of the wall at 9. A limit of 9.2 just reaches it.
TEST_F(PhysicsCastTest, EachKindSeesOnlyItsColliders) {
    // Along +z from the origin: a trigger volume at 3..5, a wall at 9..10, a second trigger at 14..15.
    Box("Zone", {0, 0, 4}, {4, 4, 2}, true);
    Box("Wall", {0, 0, 9.5f}, {4, 4, 1}, false);
    Box("Far", {0, 0, 14.5f}, {4, 4, 1}, true);
    using T = PhysicsCast::ColliderType;
    struct Case {
        T type;
        float maxDistance;
        const char* hit;  // nullptr: no hit
        int casts;
    } cases[] = {{T::BothTriggerAndCollider, 100, "Zone", 1},
                 {T::OnlyCollider, 100, "Wall", 2},
                 {T::OnlyTrigger, 100, "Zone", 1},
                 {T::OnlyCollider, 8, nullptr, 2},  // the wall lies beyond what remains after the zone
                 {T::OnlyCollider, 9.2f, "Wall", 2}};
    // The second form is given a direction of length 2 on purpose. Were distance counted in
    // lengths of that vector, a limit of 8 would reach 16 and hit the wall, so the answers agree
    // only if the direction is normalised.
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool any = PhysicsCast::Raycast(PhysicsCast::Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.maxDistance, c.type);
        ASSERT_EQ(any, c.hit != nullptr) << static_cast<int>(c.type) << " " << c.maxDistance;
        // The count belongs to the latest Raycast call and must be read before the next one
        // replaces it.
        EXPECT_EQ(PhysicsCast::lastCastCount, c.casts) << static_cast<int>(c.type) << " " << c.maxDistance;
        if (any) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.hit);
        }
        // The origin-and-direction form answers the same: it too casts only what remains.
        EXPECT_EQ(PhysicsCast::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 2), c.maxDistance, c.type), any);
    }
    // Only triggers, with none after the first: the wall and everything else passed, then nothing more.
    EXPECT_TRUE(PhysicsCast::Raycast(Vector3(0, 0, 6), Vector3(0, 0, 1), T::OnlyTrigger));
    // This starts behind the back face of the last trigger, at 15.
    EXPECT_FALSE(PhysicsCast::Raycast(Vector3(0, 0, 16), Vector3(0, 0, 1), T::OnlyTrigger));
    EXPECT_FALSE(PhysicsCast::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0), T::OnlyTrigger)) << "no direction";
    // A layer mask applies to every cast.
    GameObject::Find("Wall")->SetLayer(9);
    // The mask clears bit 9, the wall's layer. The zone is rejected first, so a mask dropped on
    // the second cast would let the wall be found.
    EXPECT_FALSE(PhysicsCast::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 100.0f, ~(1 << 9), T::OnlyCollider));
}

// The plates are 0.01 thick and 0.05 apart, so each costs a cast of its own. The last one stands
// at 1 + 0.05 * 1099 = 55.95, in front of the wall's face at 59.5.
TEST_F(PhysicsCastTest, AtMost1024CastsAreMadeForOneRay) {
    // 1100 thin trigger plates in front of a wall: the wall lies past more rejected hits than the cap allows.
    for (int i = 0; i < 1100; ++i) Box("Plate" + std::to_string(i), {0, 0, 1 + 0.05f * i}, {2, 2, 0.01f}, true);
    Box("Wall", {0, 0, 60}, {4, 4, 1}, false);
    EXPECT_FALSE(PhysicsCast::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), PhysicsCast::ColliderType::OnlyCollider));
    EXPECT_EQ(PhysicsCast::lastCastCount, PhysicsCast::kMaxCasts);
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Warning, "PhysicsCast: no accepted hit after 1024 casts"));
    // Starting past most of them, the wall is reached.
    RaycastHit hit;
    // From z = 50 about 120 plates remain, well under the cap.
    ASSERT_TRUE(PhysicsCast::Raycast(Vector3(0, 0, 50), Vector3(0, 0, 1), hit, PhysicsCast::ColliderType::OnlyCollider));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
    auto* plate = GameObject::Find("Plate0")->GetComponent<Collider>();
    EXPECT_TRUE(PhysicsCast::CheckColliderType(plate, PhysicsCast::ColliderType::OnlyTrigger));
    EXPECT_FALSE(PhysicsCast::CheckColliderType(plate, PhysicsCast::ColliderType::OnlyCollider));
    // A null collider is refused even when both kinds are wanted, and so is a type value outside
    // the enum.
    EXPECT_FALSE(PhysicsCast::CheckColliderType(nullptr, PhysicsCast::ColliderType::BothTriggerAndCollider));
    EXPECT_FALSE(PhysicsCast::CheckColliderType(plate, static_cast<PhysicsCast::ColliderType>(7)));
}

// Half of 255 is 127.5, which the shown text rounds to 128 and the data text cuts to 127. The last
// case gives the data text 510 and -255, and its fourth number is 255 although the alpha is 0.
TEST(ColorTools, ColourTextsInBytesAndAsData) {
    engine::testing::World world;
    struct Case {
        Color c;
        const char* show;  // clamped, rounded halves to even
        const char* data;  // truncated, not clamped, alpha not read
    } cases[] = {{Color::White(), "255, 255, 255, 255", "255,255,255,255"},
                 {{0.5f, 0.5f, 0.5f, 1}, "128, 128, 128, 255", "127,127,127,255"},
                 {{2.0f, -1.0f, 0.0f, 0.0f}, "255, 0, 0, 0", "510,-255,0,255"}};
    auto* go = GameObject::Create("Label");
    auto* label = go->AddComponent<ui::Text>();
    auto* show = go->AddComponent<ColorShow>();
    // Reset finds the label on the same object, so the label has to be there already.
    show->Reset();
    ASSERT_EQ(show->targetText.Get(), label);
    auto* data = go->AddComponent<GetColorData>();
    for (const Case& c : cases) {
        label->color = c.c;
        show->Update();
        EXPECT_EQ(show->currentMax.value, c.show);
        data->nowColor = c.c;
        data->GetColor();
        EXPECT_EQ(data->colordata, c.data);
    }
    EXPECT_EQ(ColorValue().value, "255, 255, 255, 255");
    label->color = Color::Red();
    // Update takes the label's colour into currentMax, and the add call writes that stored value.
    // Skipping Update would add the previous colour again.
    show->Update();
    show->AddColorValueStringToText();
    label->color = Color::Blue();
    show->Update();
    show->AddColorValueStringToText();
    // The line break goes between entries, with none before the first or after the last.
    EXPECT_EQ(label->text(), "255, 0, 0, 255\n0, 0, 255, 255");
    ASSERT_EQ(show->colorList.size(), 2u);
    EXPECT_EQ(show->colorList[0].value, "255, 0, 0, 255");
    show->ClearText();
    EXPECT_EQ(label->text(), "");
    // Without a label the last colour stays and the list still grows.
    show->targetText = nullptr;
    // With no label to read, Update leaves the stored blue alone, and that blue is what the next
    // add puts in the list.
    show->Update();
    show->AddColorValueStringToText();
    EXPECT_EQ(show->colorList.back().value, "0, 0, 255, 255");
}

TEST(TriangleCounter, SumsTheMeshesAndWritesTheCountIntoTheName) {
    // The name is cut at its first colon before the count is added, so a repeated count replaces
    // the old number. An empty name gives just ":0".
    EXPECT_EQ(TriangleCounter::NameWithCount("Rock:120", 96), "Rock:96");
    EXPECT_EQ(TriangleCounter::NameWithCount("Rock:a:b", 96), "Rock:96");
    EXPECT_EQ(TriangleCounter::NameWithCount("Rock", 96), "Rock:96");
    EXPECT_EQ(TriangleCounter::NameWithCount("", 0), ":0");
    engine::testing::World world;
    auto* rock = GameObject::Create("Rock:1");
    // A cube has six faces of two triangles each.
    rock->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<gfx::Mesh>(gfx::Mesh::Cube()));  // 12
    auto* moss = GameObject::Create("Moss", rock->transform());
    moss->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<gfx::Mesh>(gfx::Mesh::Cube()));
    auto* hidden = GameObject::Create("Hidden", rock->transform());
    hidden->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<gfx::Mesh>(gfx::Mesh::Cube()));
    hidden->SetActive(false);
    GameObject::Create("Empty", rock->transform())->AddComponent<MeshFilter>();  // no mesh: counts nothing
    auto* counter = rock->AddComponent<TriangleCounter>();
    // Holders and triangles are counted apart: the child without a mesh is listed but adds 0, so
    // two cubes give 24 triangles from 3 holders. The inactive child joins only when both flags
    // are set.
    struct Case {
        bool children, inactive;
        int count;
        size_t holders;
    } cases[] = {{false, false, 12, 1}, {true, false, 24, 3}, {true, true, 36, 4}};
    for (const Case& c : cases) {
        counter->includeChildrend = c.children;
        counter->includeInactive = c.inactive;
        EXPECT_EQ(counter->CountTriangle(), c.count);
        // The list is built anew on each count; otherwise the sizes would add up from case to
        // case.
        EXPECT_EQ(counter->filterList.size(), c.holders);
        EXPECT_EQ(rock->name(), "Rock:" + std::to_string(c.count));
    }
}

TEST(AnimatorStatePreview, PlaysAndCrossFadesStatesByName) {
    // The name starts after the last separator of either kind, so mixed paths work, and a text
    // without one comes back whole.
    EXPECT_EQ(AnimatorStatePreview::GetFileName("Anim/Crane/Open.anim"), "Open.anim");
    EXPECT_EQ(AnimatorStatePreview::GetFileName("C:\\clips\\Close.anim"), "Close.anim");
    EXPECT_EQ(AnimatorStatePreview::GetFileName("a\\b/c"), "c");
    EXPECT_EQ(AnimatorStatePreview::GetFileName("Plain"), "Plain");
    EXPECT_TRUE(AnimatorStatePreview::GetSelectedTypeObject<GameObject>().empty());
    engine::testing::World world;
    auto* go = GameObject::Create("Crane");
    auto* preview = go->AddComponent<AnimatorStatePreview>();
    // No animator is linked yet, so the call logs an error naming the object and returns.
    preview->PlayState("Open");
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Crane has no target animator"));
    auto* animator = go->AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    // Two states give the fade one to leave and one to enter.
    controller->states = {{"Idle", nullptr, 1}, {"Open", nullptr, 1}};
    animator->controller = controller;
    // The animator was added after the preview, so the link has to be looked up again.
    preview->Reset();
    ASSERT_EQ(preview->targetAnimator.Get(), animator);
    world.Step();
    preview->PlayState("Open");
    EXPECT_TRUE(animator->IsInState("Open"));
    preview->CrossState("Idle", 0.5f);
    // No step is run after the call: the target state counts as playing as soon as the fade
    // begins.
    EXPECT_TRUE(animator->IsPlaying("Idle"));
    EXPECT_TRUE(animator->isInTransition());
}

}  // namespace
