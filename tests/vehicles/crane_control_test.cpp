// The crane: the dead zone and the dominance of a pair, the side slabs cutting inputs, which contacts count, the
// reversal of a turned cargo, the yaw toward a bay centre, the cord interlock with the arm, the hand-over (same
// state at once, unfold and fold, a request during a sequence waits for its end), the detach of the crane root and
// the forced release of a carried cargo, and where the hook's shadow falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/park_triger.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/world.h"
#include "vehicles/crane_control.h"
#include "vehicles/joint_items.h"
#include "vehicles/vehicle_type.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using JointItems::JointItemConfigure;
using JointItems::JointItemSequenceAction;
using JointItems::RotateLocalItem;

class CraneTest : public ::testing::Test {
protected:
    ~CraneTest() override { engine::Input::ResetForTests(); }

    // A limit box of six slabs under `parent`.
    CraneLimitTriggerCombos* Box(engine::Transform* parent, const std::string& name = "Limits") {
        GameObject* go = GameObject::Create(name, parent);
        for (const char* side : {"Forward", "Backward", "Left", "Right", "Up", "Down"}) {
            GameObject* s = GameObject::Create(side, go->transform());
            s->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            s->AddComponent<CraneLimitTrigger>();
        }
        return go->AddComponent<CraneLimitTriggerCombos>();
    }
    // A collider in a hierarchy of its own.
    engine::Collider* Obstacle(const std::string& name, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({100, 0, 0});  // away from the slabs: contacts come from the test only
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetIsTrigger(trigger);
        return c;
    }
    static void Touch(CraneLimitTrigger* side, engine::Collider* c) { side->colliderList.emplace_back(c); }

    // A crane: Vehicle > CraneRoot > Body (slew) > Arm (luff, tip 8 m up the arm) ; the cord hangs from the tip.
    struct Rig {
        GameObject* vehicle;
        CraneControl* crane;
        RotateLocalItem* body;
        RotateLocalItem* arm;
        MoveLocalItem* cord;
        DiscControl* disc;
        JointItemSequenceAction* open;
        JointItemSequenceAction* close;
        RotateLocalItem* outrigger;
    };
    Rig MakeRig() {
        Rig r{};
        r.vehicle = GameObject::Create("CraneTruck");
        r.vehicle->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        GameObject* root = GameObject::Create("CraneRoot", r.vehicle->transform());
        root->transform()->SetLocalPosition({0, 2, 0});
        GameObject* bodyGo = GameObject::Create("Body", root->transform());
        r.body = bodyGo->AddComponent<RotateLocalItem>();
        r.body->yAxis = true;
        r.body->actionLimit = {0, 360};
        GameObject* armGo = GameObject::Create("Arm", bodyGo->transform());
        r.arm = armGo->AddComponent<RotateLocalItem>();
        r.arm->xAxis = true;
        // The arm reaches out along its -z, so a larger angle raises it.
        r.arm->actionLimit = {0, 80};
        r.arm->actionCurrentValue = {30, 0, 0};
        armGo->transform()->SetLocalEulerAngles({30, 0, 0});
        GameObject* tip = GameObject::Create("Tip", armGo->transform());
        tip->transform()->SetLocalPosition({0, 0, -8});
        // The cord end moves along the +y of an axis turned upside down: its value is the cord length.
        GameObject* cordRoot = GameObject::Create("CordRoot", root->transform());
        GameObject* cordAxis = GameObject::Create("CordAxis", cordRoot->transform());
        cordAxis->transform()->SetLocalEulerAngles({180, 0, 0});
        GameObject* cordGo = GameObject::Create("CordEnd", cordAxis->transform());
        r.cord = cordGo->AddComponent<MoveLocalItem>();
        r.cord->yAxis = true;
        r.cord->actionLimit = {0, 30};
        r.cord->actionCurrentValue = {0, 1, 0};
        cordGo->transform()->SetLocalPosition({0, 1, 0});
        GameObject* discGo = GameObject::Create("Disc", root->transform());
        r.disc = discGo->AddComponent<DiscControl>();
        GameObject* adjust = GameObject::Create("Adjust", discGo->transform());
        r.disc->cargoRotationAdjustRoot = adjust->transform();
        r.disc->cargoConnectRoot = adjust->transform();
        GameObject* area = GameObject::Create("CargoArea", discGo->transform());
        r.disc->cargoAreaTrigger = area->transform();
        r.disc->triggerCombos.emplace_back(Box(discGo->transform()));
        // An outrigger folded out by the unfold sequence over 1 s and back by the fold.
        GameObject* outGo = GameObject::Create("Outrigger", r.vehicle->transform());
        r.outrigger = outGo->AddComponent<RotateLocalItem>();
        r.outrigger->zAxis = true;
        r.outrigger->actionLimit = {0, 90};
        auto sequence = [&](const char* name, float percent) {
            auto* s = GameObject::Create(name, r.vehicle->transform())->AddComponent<JointItemSequenceAction>();
            JointItemConfigure step;
            step.item = r.outrigger;
            step.targetPercent = percent;
            step.targetTime = 1;
            s->sequenceAction.push_back(step);
            return s;
        };
        r.open = sequence("Open", 100);
        r.close = sequence("Close", 0);
        r.crane = r.vehicle->AddComponent<CraneControl>();
        r.crane->body = r.body;
        r.crane->hander = r.arm;
        r.crane->discCrodItem = r.cord;
        r.crane->disc = r.disc;
        r.crane->discArmConnectTarget = tip->transform();
        r.crane->discArmConnectRoot = cordRoot->transform();
        r.crane->openCraneSequenceAction = r.open;
        r.crane->closeCraneSequenceAction = r.close;
        r.crane->craneRootItem = root->transform();
        r.crane->craneRotationItemSpeed = {30, 10};
        r.crane->handerStretchItemSpeed = {1, 2};
        r.crane->canControl = false;
        world.Step();
        return r;
    }

    engine::testing::World world;
};

TEST_F(CraneTest, DeadZoneAndDominanceOfAPair) {
    CraneControl* crane = GameObject::Create("Crane")->AddComponent<CraneControl>();
    struct Case {
        Vector2 in, out;
    } cases[] = {
        {{0.6f, 0.5f}, {0.6f, 0.5f}},   // 0.6 is not above 0.75
        {{0.9f, 0.5f}, {0.9f, 0}},      // the first wins alone
        {{0.75f, 0.5f}, {0.75f, 0.5f}}, // strict comparison
        {{0.2f, -0.9f}, {0, -0.9f}},    // the second wins alone
        {{0, 0.3f}, {0, 0.3f}},
    };
    for (const Case& c : cases) {
        Vector2 v = c.in;
        crane->ClampSingleInput(v);
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
    }
    EXPECT_EQ(crane->DeadZone(0.009f), 0.0f);
    EXPECT_EQ(crane->DeadZone(-0.009f), 0.0f);
    EXPECT_EQ(crane->DeadZone(0.01f), 0.01f);
}

TEST_F(CraneTest, EachSideCutsItsInputs) {
    // Input signs in (body, arm) and (extension, cord pay-out) after one side is in contact.
    struct Case {
        const char* side;
        Vector2 in, rotationOut, stretchOut;
    } cases[] = {
        {"Forward", {1, -1}, {1, 0}, {0, -1}},
        {"Forward", {-1, 1}, {-1, 1}, {-1, 1}},
        {"Backward", {1, 1}, {1, 0}, {1, 1}},
        {"Backward", {-1, -1}, {-1, -1}, {0, -1}},
        {"Left", {-1, 1}, {0, 1}, {-1, 1}},
        {"Right", {1, 1}, {0, 1}, {1, 1}},
        {"Up", {1, 1}, {1, 0}, {0, 1}},
        {"Up", {-1, -1}, {-1, -1}, {-1, 0}},
        {"Down", {1, 1}, {1, 1}, {1, 0}},     // paying out cut, extending kept
        {"Down", {-1, -1}, {-1, 0}, {0, -1}}, // retracting cut, hauling in kept
    };
    engine::Collider* wall = Obstacle("Wall", false);
    for (const Case& c : cases) {
        CraneLimitTriggerCombos* box = Box(nullptr);
        world.Step();
        Touch(box->FindLimitTrigger(c.side), wall);
        Vector2 rot = c.in, str = c.in;
        box->ClampBodyRotationInput(rot);
        box->ClampStretchInput(str);
        EXPECT_EQ(rot, c.rotationOut) << c.side << " " << c.in.x << "," << c.in.y;
        EXPECT_EQ(str, c.stretchOut) << c.side << " " << c.in.x << "," << c.in.y;
        EXPECT_TRUE(box->LimitFlag());
        box->ClearTriggerColliderList();
        EXPECT_FALSE(box->LimitFlag());
    }
}

TEST_F(CraneTest, WhichContactsCount) {
    CraneLimitTriggerCombos* box = Box(nullptr);
    world.Step();
    CraneLimitTrigger* side = box->FindLimitTrigger("Down");
    struct Case {
        const char* name;
        bool trigger, sameRoot, counts;
    } cases[] = {
        {"WaterEdge", true, false, true},  {"WaterPipe", true, false, false}, {"Zone", true, false, false},
        {"Wall", false, false, true},      {"OwnPart", false, true, false},
    };
    for (const Case& c : cases) {
        side->colliderList.clear();
        engine::Collider* other = c.sameRoot ? box->gameObject()->AddComponent<engine::BoxCollider>() : Obstacle(c.name, c.trigger);
        side->OnTriggerEnter(*other);
        EXPECT_EQ(side->hitCount(), c.counts ? 1 : 0) << c.name;
        side->OnTriggerEnter(*other);  // never twice
        EXPECT_EQ(side->hitCount(), c.counts ? 1 : 0) << c.name;
        side->OnTriggerExit(*other);
        EXPECT_EQ(side->hitCount(), 0) << c.name;
    }
    // A destroyed collider drops out of the count.
    engine::Collider* gone = Obstacle("Rock", false);
    side->OnTriggerEnter(*gone);
    engine::Destroy(gone->gameObject());
    world.Step();
    EXPECT_EQ(side->hitCount(), 0);
}

TEST_F(CraneTest, AMissingSideHasNoContactAndReversalSwapsSides) {
    CraneLimitTriggerCombos* box = Box(nullptr);
    world.Step();
    engine::Destroy(box->FindLimitTrigger("Up")->gameObject());
    world.Step();
    EXPECT_FALSE(box->LimitFlag());
    Vector2 in{1, 1};
    box->ClampStretchInput(in);
    EXPECT_EQ(in, Vector2(1, 1));

    CraneLimitTrigger* front = box->forward.Get();
    box->SetInverDiretion(true);
    EXPECT_EQ(box->backward.Get(), front);
    box->SetInverDiretion(true);  // the same value changes nothing
    EXPECT_EQ(box->backward.Get(), front);
    EXPECT_FALSE(DiscControl::IsReversed(90));
    EXPECT_TRUE(DiscControl::IsReversed(91));
    EXPECT_FLOAT_EQ(DiscControl::NearTargetYaw(10, 350), -10);
    EXPECT_FLOAT_EQ(DiscControl::NearTargetYaw(350, 10), 370);
    EXPECT_FLOAT_EQ(DiscControl::NearTargetYaw(100, 120), 120);
}

TEST_F(CraneTest, SlabGeometryRoundTrips) {
    CraneLimitTriggerCombos* box = Box(nullptr);
    world.Step();
    box->SearchChildLimitTrigger();
    box->limitSize = {2, 1, 4};
    box->limitInterval = {0.1f, 0.2f};
    box->SetTriggerCombosSize();
    EXPECT_EQ(box->forward->transform()->localPosition(), Vector3(0, 0, 2.1f));
    EXPECT_EQ(box->down->transform()->localScale(), Vector3(2, 0.2f, 4));
    box->limitSize = {};
    box->GetTriggerCombosSize();
    EXPECT_NEAR(box->limitSize.x, 2, 1e-5);
    EXPECT_NEAR(box->limitSize.y, 1, 1e-5);
    EXPECT_NEAR(box->limitSize.z, 4, 1e-5);
}

TEST_F(CraneTest, HandOverInTheSameStateIsImmediate) {
    Rig r = MakeRig();
    int called = 0;
    r.crane->ChangeControl(false, {"Done", [&] { ++called; }});
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(r.crane->canControl);
    EXPECT_FALSE(r.open->inSequenceActionState);
    EXPECT_TRUE(world.log().Contains("CraneTruck --> ChangeControl False --> call back :Done"));
    r.crane->ChangeControl(false, {});
    EXPECT_TRUE(world.log().Contains("CraneTruck --> ChangeControl False --> call back : null"));
}

TEST_F(CraneTest, UnfoldDetachesAndFoldReattaches) {
    Rig r = MakeRig();
    engine::Transform* root = r.crane->craneRootItem.Get();
    bool unfolded = false;
    r.crane->ChangeControl(true, {"Unfolded", [&] { unfolded = true; }});
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_NE(root->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(r.crane->canControl);
    EXPECT_TRUE(r.crane->IsCraneMoveing());
    world.RunUntil([&] { return unfolded; }, 3);
    EXPECT_TRUE(unfolded);
    EXPECT_TRUE(r.crane->canControl);
    EXPECT_TRUE(r.crane->inOpenState);

    bool folded = false;
    r.crane->ChangeControl(false, {"Folded", [&] { folded = true; }});
    EXPECT_FALSE(r.crane->canControl);
    EXPECT_EQ(root->parent(), r.vehicle->transform());
    EXPECT_NEAR(root->localPosition().y, 2, 1e-5);
    world.RunUntil([&] { return folded; }, 3);
    EXPECT_TRUE(folded);
    world.Step();
    EXPECT_EQ(root->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(CraneTest, ARequestDuringASequenceWaitsForItsEnd) {
    Rig r = MakeRig();
    std::vector<std::string> calls;
    r.crane->ChangeControl(true, {"Open", [&] { calls.push_back("open"); }});
    world.Steps(10);
    // Back to driving while still unfolding: nothing happens until the unfold has finished.
    r.crane->ChangeControl(false, {"Drive", [&] { calls.push_back("drive"); }});
    EXPECT_TRUE(r.open->inSequenceActionState);
    EXPECT_FALSE(r.close->inSequenceActionState);
    world.RunUntil([&] { return !calls.empty(); }, 3);
    EXPECT_EQ(calls, std::vector<std::string>{"open"});
    // The waiting request starts the fold right away and reports when folded.
    EXPECT_TRUE(r.close->inSequenceActionState);
    EXPECT_FALSE(r.crane->canControl);
    world.RunUntil([&] { return calls.size() == 2; }, 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "drive"}));
    EXPECT_FALSE(r.crane->inOpenState);
    EXPECT_FALSE(r.crane->canControl);
}

TEST_F(CraneTest, AxesDriveTheJointsAndTheCordKeepsOffTheGround) {
    Rig r = MakeRig();
    bool open = false;
    r.crane->ChangeControl(true, {"Open", [&] { open = true; }});
    world.RunUntil([&] { return open; }, 3);
    // Slew: the body turns at 30 degrees per second under full input.
    engine::Input::SetAxis("CraneHorizontal", 1);
    world.Steps(30);
    EXPECT_NEAR(r.body->GetCurrentValue(), 15, 1.5);
    engine::Input::SetAxis("CraneHorizontal", 0);
    // An empty cord axis name leaves the cord still.
    r.crane->craneCordAxisName = "";
    engine::Input::SetAxis("CraneCordVertical", -1);
    const float before = r.cord->GetCurrentValue();
    world.Steps(20);
    EXPECT_FLOAT_EQ(r.cord->GetCurrentValue(), before);
    r.crane->craneCordAxisName = "CraneCordVertical";
    // Paying out (negative axis) stops at the ground: tip height - 0.01 (the tip stands 6 m up).
    world.Steps(600);
    const float tipHeight = r.crane->discArmConnectTarget->position().y;
    EXPECT_NEAR(tipHeight, 6, 1e-3);
    EXPECT_NEAR(r.crane->discCrodLimit.y, tipHeight - 0.01f, 1e-4);
    EXPECT_NEAR(r.cord->GetCurrentValue(), tipHeight - 0.01f, 0.05);
    // The disc has followed the cord end down to just above the ground.
    EXPECT_NEAR(r.disc->transform()->position().y, 0.01f, 0.1);
    // Hauling in stops at the shortest cord.
    engine::Input::SetAxis("CraneCordVertical", 1);
    world.Steps(600);
    EXPECT_NEAR(r.cord->GetCurrentValue(), 1, 0.05);
    engine::Input::SetAxis("CraneCordVertical", 0);
}

TEST_F(CraneTest, LoweringTheArmShortensALongCordAndHoldsTheArm) {
    Rig r = MakeRig();
    bool open = false;
    r.crane->ChangeControl(true, {"Open", [&] { open = true; }});
    world.RunUntil([&] { return open; }, 3);
    // The cord item's value is the cord length; put it past what the lowered arm allows.
    r.cord->actionLimit = {0, 30};
    r.crane->CaculateCordLengthLimit();
    const float longest = r.crane->discCrodLimit.y;
    r.cord->SetTargetValue(longest + 2, true);
    const float armBefore = r.arm->GetCurrentValue();
    engine::Input::SetAxis("CraneArmVertical", -1);
    world.Step();
    EXPECT_NEAR(r.cord->GetCurrentValue(), longest, 0.05);
    EXPECT_EQ(r.arm->actionDirection, 0);
    EXPECT_FLOAT_EQ(r.arm->GetCurrentValue(), armBefore);
    engine::Input::SetAxis("CraneArmVertical", 0);
}

TEST_F(CraneTest, DiscCarriesYawsTowardTheBayAndDropsOnForcedRelease) {
    Rig r = MakeRig();
    GameObject* cargoGo = GameObject::Create("Crate");
    auto* rb = cargoGo->AddComponent<engine::Rigidbody>();
    auto* cargo = cargoGo->AddComponent<Cargocontrol>();
    cargo->cargoSize = {1, 1.5f, 2};
    Box(cargoGo->transform(), "CargoLimits");
    world.Step();
    r.disc->SetDisCargo(cargo);
    cargoGo->transform()->SetParent(r.disc->cargoConnectRoot.Get(), false);
    EXPECT_TRUE(rb->isKinematic());
    // A bay centre yawed 350 while the cargo looks at 10: the yaw goes through 0.
    GameObject* bay = GameObject::Create("center");
    bay->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* center = bay->AddComponent<ParkTriger>();
    bay->transform()->SetEulerAngles({0, 350, 0});
    auto* sensor = GameObject::Create("Sensor", r.crane->craneRootItem.Get())->AddComponent<ParkAreaCenterTrigger>();
    r.disc->parkCenterTrigger = sensor;
    sensor->OnTriggerEnter(*bay->GetComponent<engine::Collider>());
    EXPECT_EQ(sensor->centerTrigger.Get(), center);
    r.disc->cargoRotationAdjustRoot->SetEulerAngles({0, 10, 0});
    world.Step();
    const float yaw = r.disc->cargoRotationAdjustRoot->eulerAngles().y;
    EXPECT_LT(yaw, 10.0f);
    EXPECT_NEAR(r.disc->targetEuler, -10, 1e-3);
    world.Steps(300);
    EXPECT_NEAR(engine::DeltaAngle(r.disc->cargoRotationAdjustRoot->eulerAngles().y, 350), 0, 0.5);

    const float zoneY = r.disc->cargoAreaTrigger->position().y;
    r.disc->ForceReleaseTarget();
    EXPECT_EQ(r.disc->currentCargo.Get(), nullptr);
    EXPECT_EQ(cargoGo->transform()->parent(), nullptr);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_NEAR(r.disc->cargoAreaTrigger->position().y, zoneY + 1.5f, 1e-4);
    r.disc->ForceReleaseTarget();  // nothing left to drop
    EXPECT_NEAR(r.disc->cargoAreaTrigger->position().y, zoneY + 1.5f, 1e-4);
}

TEST_F(CraneTest, VehicleHandOverDrivesOnlyOnceFolded) {
    Rig r = MakeRig();
    auto* type = r.vehicle->AddComponent<VehicleType>();
    type->targetCrane = r.crane;
    type->ToggleVehicleType(false, true);  // crane work
    world.RunUntil([&] { return r.crane->canControl; }, 3);
    EXPECT_TRUE(type->canControl());
    EXPECT_EQ(type->CameraTarget(true), nullptr);  // no camera anchor and no car
    type->ToggleVehicleType(true, false);  // back to driving: the crane folds first
    EXPECT_FALSE(r.crane->canControl);
    EXPECT_TRUE(r.close->inSequenceActionState);
}

TEST_F(CraneTest, TheShadowLiesOnTheFirstSolidSurfaceBelowThatIsNotTheCranes) {
    // A hook 10 m up in a crane's hierarchy; its shadow hangs from an anchor on the hook. Below it, per case: the
    // ground (top at 0), and maybe something in between.
    enum class Between { Nothing, OwnLoad, Trigger, ForeignCrate, Slope, NoGround };
    struct Case {
        Between between;
        bool shown;
        float y;          // height of the shadow when shown
        float tiltDeg;    // angle between the shadow's up and the world's up
    };
    const Case cases[] = {
        {Between::Nothing, true, 0.04f, 0},
        {Between::OwnLoad, true, 0.04f, 0},       // the carried load is passed through
        {Between::Trigger, true, 0.04f, 0},       // so is a trigger volume
        {Between::ForeignCrate, true, 1.04f, 0},  // a crate on the ground takes the shadow on its top
        {Between::Slope, true, -1, 20},           // a ramp tilts it
        {Between::NoGround, false, 0, 0},
    };
    // Each case 100 m east of the last, so none sees another's colliders.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.between));
        x += 100;
        if (c.between != Between::NoGround) {
            GameObject* g = GameObject::Create("Ground");
            g->transform()->SetPosition({x, -0.5f, 0});
            g->AddComponent<engine::BoxCollider>()->SetSize({50, 1, 50});
        }
        GameObject* crane = GameObject::Create("CraneRoot");
        GameObject* hook = GameObject::Create("Disc", crane->transform());
        hook->transform()->SetPosition({x + 2, 10, 3});
        GameObject* anchor = GameObject::Create("Shadows", hook->transform());
        GameObject* shadowGo = GameObject::Create("Bare", anchor->transform());
        auto* look = shadowGo->AddComponent<engine::MeshRenderer>();
        auto* shadow = shadowGo->AddComponent<ShadowProjector>();
        if (c.between == Between::OwnLoad) {
            GameObject* load = GameObject::Create("good", hook->transform());
            load->transform()->SetPosition({x + 2, 8, 3});
            load->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
        } else if (c.between == Between::Trigger) {
            GameObject* t = GameObject::Create("Sensor");
            t->transform()->SetPosition({x + 2, 5, 3});
            auto* box = t->AddComponent<engine::BoxCollider>();
            box->SetSize({2, 2, 2});
            box->SetIsTrigger(true);
        } else if (c.between == Between::ForeignCrate) {
            GameObject* crate = GameObject::Create("Crate");
            crate->transform()->SetPosition({x + 2, 0.5f, 3});
            crate->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2});
        } else if (c.between == Between::Slope) {
            GameObject* ramp = GameObject::Create("Ramp");
            ramp->transform()->SetPosition({x + 2, 1, 3});
            ramp->transform()->SetEulerAngles({20, 0, 0});
            ramp->AddComponent<engine::BoxCollider>()->SetSize({6, 0.5f, 6});
        }
        world.Step();
        EXPECT_EQ(shadow->Project(), c.shown);
        EXPECT_EQ(look->enabled(), c.shown);
        if (!c.shown) continue;
        const Vector3 p = shadowGo->transform()->position();
        EXPECT_NEAR(p.x, x + 2, 0.02f);  // lifted along the surface normal
        EXPECT_NEAR(p.z, 3, 0.02f);
        if (c.y >= 0) {
            EXPECT_NEAR(p.y, c.y, 0.01f);
        }
        const float tilt = glm::degrees(std::acos(std::clamp(shadowGo->transform()->up().y, -1.0f, 1.0f)));
        EXPECT_NEAR(tilt, c.tiltDeg, 0.5f);
    }
}

}  // namespace
