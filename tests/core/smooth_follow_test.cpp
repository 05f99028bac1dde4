// The chase camera: following, view changes (blend, snap, fade), angle blends, jump pitch, wall pull, follow
// points, the rear view while reversing and the view overrides.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "core/fade_effect.h"
#include "core/override_brask_camera.h"
#include "core/smooth_fllow_target_list.h"
#include "core/smooth_follow.h"
#include "core/smooth_follow_car_back.h"
#include "vehicles/party_bus.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Moves its object by a constant world velocity every frame.
class ChaseCamTestMover : public engine::Component {
    ENGINE_TYPE(ChaseCamTestMover)
    Vector3 velocity{0, 0, 0};
    void Update() override {
        transform()->SetPosition(transform()->position() + velocity * static_cast<float>(engine::Time::deltaTime));
    }
};
ENGINE_COMPONENT_NO_FIELDS(ChaseCamTestMover, engine::Component)

SmoothFollowData View(std::string name, float distance, float damping = 4.0f) {
    // The single damping value drives the distance and all three angle axes, so a view built here
    // blends at one rate. Wall test, position lag, shake and drift are left at the struct's
    // defaults; tests that need them set the fields afterwards.
    SmoothFollowData d;
    d.name = std::move(name);
    d.distance = distance;
    d.distanceDamping = damping;
    d.rotationVec3Damping = Vector3(damping);
    return d;
}

// Compares axis by axis with non-fatal checks, so a failure names the component that is off and
// the other two are still reported.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Builds a car and a three-level camera: the rig takes the target's position and the view angle,
// the anchor below it carries the position offset and the distance along local -z, and the camera
// below that moves only for shakes. Tests read the matching level to see which part of the follow
// code acted.
class SmoothFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fades instantiate the game's fade canvas, whatever root an earlier test left.
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        // The car first, so it has moved before the camera follows within a frame.
        car = GameObject::Create("Car");
        mover = car->AddComponent<ChaseCamTestMover>();
        rig = GameObject::Create("CameraRig");
        anchor = GameObject::Create("AnchorPoint", rig->transform())->transform();
        camera = GameObject::Create("Camera", anchor)->AddComponent<engine::Camera>();
        sf = rig->AddComponent<SmoothFollow>();
        // Order and names matter: tests index entry 1 as Camera2, use Camera4 as the close view,
        // and wait for "CarBack" as the view shown while reversing.
        sf->cameraList = {View("Camera1", 10), View("Camera2", 4), View("Camera4", 0.5f), View("CarBack", 6)};
        sf->target = car->transform();
    }

    // As a member, the world exists before SetUp creates any object in it. The pointers below are
    // plain references into that world and are not deleted by the fixture.
    engine::testing::World world;
    GameObject* car = nullptr;
    ChaseCamTestMover* mover = nullptr;
    GameObject* rig = nullptr;
    Transform* anchor = nullptr;
    engine::Camera* camera = nullptr;
    SmoothFollow* sf = nullptr;
};

TEST_F(SmoothFollowTest, FollowsAMovingTargetAndBlendsToAnotherView) {
    world.Step();  // started without a view
    std::vector<std::string> changes;
    // Records each change by name, or "-" for null data, so the final comparison catches repeated
    // or missing events as well as wrong ones.
    sf->OnChangeCamera.Add([&](Transform* t, const SmoothFollowData* d) {
        EXPECT_EQ(t, car->transform());
        changes.push_back(d ? d->name : "-");
    });
    // False as the second argument snaps and true blends. The check after it runs without a world
    // step, so the call itself must have placed the anchor.
    sf->ChangeCameraByName("Camera1", false);
    ExpectNear(anchor->localPosition(), Vector3(0, 0, -10));

    mover->velocity = Vector3(0, 0, 5);
    world.RunFor(1.0);
    // This view has no position lag, so the rig sits exactly on the car: after one second at speed
    // 5 both are near z = 5 and the anchor is near z = -5.
    ExpectNear(rig->transform()->position(), car->transform()->position());
    ExpectNear(anchor->position(), car->transform()->position() + Vector3(0, 0, -10));

    SmoothFollowData tilted = View("Camera2", 4);
    tilted.angleOffset = Vector3(15, 0, 0);
    // The stored view is replaced before it is selected, so the 15 degree tilt reaches the camera
    // through the list, not through the copy in use.
    sf->FreashCameraData("Camera2", tilted);
    sf->ChangeCameraByName("Camera2", true);
    EXPECT_NEAR(anchor->localPosition().z, -10.0f, 1e-3f);  // a blend starts where the camera is
    world.Step();
    const float firstFrame = anchor->localPosition().z;
    // One frame must cover some of the way from -10 to -4 but not all of it, which tells a blend
    // from both a stuck camera and a snap.
    EXPECT_GT(firstFrame, -10.0f);
    EXPECT_LT(firstFrame, -4.0f);
    world.RunFor(3.0);
    EXPECT_NEAR(anchor->localPosition().z, -4.0f, 1e-3f);
    EXPECT_NEAR(rig->transform()->eulerAngles().x, 15.0f, 0.05f);
    ExpectNear(rig->transform()->position(), car->transform()->position());

    // Exactly two entries: a blend reports its change once, not again on the frames it runs over.
    EXPECT_EQ(changes, (std::vector<std::string>{"Camera1", "Camera2"}));
    EXPECT_TRUE(world.log().Contains("changetoCamera2"));
    EXPECT_EQ(sf->cameraList[1].distance, 4.0f);  // the stored view is untouched
}

TEST_F(SmoothFollowTest, SnapLandsOnTheGoalInTheSameFrame) {
    sf->ChangeCameraByName("Camera1", false);
    world.Steps(5);
    // The car is moved and turned with no step before the view change, so a camera that waited for
    // its next update would still be at the old place and fail the checks.
    car->transform()->SetPosition(Vector3(5, 0, 3));
    car->transform()->SetEulerAngles(Vector3(0, 90, 0));
    SmoothFollowData high = View("Camera3", 6);
    high.angleOffset = Vector3(20, 0, 0);
    high.positionOffset = Vector3(0, 2, 0);
    sf->cameraList.push_back(high);

    sf->ChangeCameraByName("Camera3", false);
    ExpectNear(rig->transform()->position(), Vector3(5, 0, 3));
    // The goal is the car's yaw of 90 plus the view's pitch of 20. Comparing forward vectors
    // avoids a mismatch between different Euler triples for the same rotation.
    ExpectNear(rig->transform()->forward(), engine::EulerToQuaternion(Vector3(20, 90, 0)) * Vector3(0, 0, 1));
    // The position offset and the distance add up on the anchor: (0, 2, 0) plus 6 along -z gives
    // (0, 2, -6).
    ExpectNear(anchor->localPosition(), Vector3(0, 2, -6));
    // The blend state must land on the goal together with the transforms. If it kept the old
    // values, the next update would start from them and pull the camera away again.
    ExpectNear(sf->wantAngle, rig->transform()->eulerAngles());
    ExpectNear(sf->wantPosition, Vector3(0, 2, -6));

    world.Steps(3);  // and it stays there
    ExpectNear(rig->transform()->forward(), engine::EulerToQuaternion(Vector3(20, 90, 0)) * Vector3(0, 0, 1));
    ExpectNear(anchor->localPosition(), Vector3(0, 2, -6));
}

TEST_F(SmoothFollowTest, FadeChangesTheViewAtFullBlack) {
    sf->ChangeCameraByName("Camera1", false);
    world.Step();
    // Starts at a value no real alpha has, so the later comparison with 1 also fails if the view
    // changed while no fade existed.
    float alphaAtChange = -1;
    sf->OnChangeCamera.Add([&](Transform*, const SmoothFollowData*) {
        if (FadeEffect* f = FadeEffect::single.Get()) alphaAtChange = f->alpha();
    });
    sf->ChangeCameraByNameWithFade("Camera2", 0.3f, 0.2f);
    world.Step();
    EXPECT_EQ(sf->currentCameraName(), "Camera1");  // still fading to black
    // An assertion rather than an expectation, because the checks below mean nothing if the change
    // never came.
    ASSERT_TRUE(world.RunUntil([&] { return sf->currentCameraName() == "Camera2"; }, 1.0));
    EXPECT_EQ(alphaAtChange, 1.0f);
    ExpectNear(anchor->localPosition(), Vector3(0, 0, -4));  // snapped behind the fade
    EXPECT_TRUE(world.RunUntil([] { return !FadeEffect::single; }, 2.0));  // and the screen clears
}

TEST_F(SmoothFollowTest, UnknownViewIsLoggedAndTheViewStays) {
    sf->ChangeCameraByName("Camera1", false);
    sf->ChangeCameraByName("Nope", true);
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, " can find camera view Nope"));
    // The second message is Chinese for "there is no camera with this name"; both entries are
    // expected for one failed lookup.
    EXPECT_TRUE(world.log().Contains("没有这个名字的摄像头."));
    EXPECT_EQ(sf->currentCameraName(), "Camera1");
    // The "changeto" entry marks an accepted change, so a rejected name must not produce one.
    EXPECT_FALSE(world.log().Contains("changetoNope"));
}

TEST_F(SmoothFollowTest, NoTargetLeavesTheCameraStill) {
    sf->ChangeCameraByName("Camera1", false);
    world.Step();
    sf->target = nullptr;
    // Puts the rig away from the car by hand. Any follow step in the next half second would pull
    // it off (1, 2, 3).
    rig->transform()->SetPosition(Vector3(1, 2, 3));
    mover->velocity = Vector3(0, 0, 5);
    world.RunFor(0.5);
    ExpectNear(rig->transform()->position(), Vector3(1, 2, 3));
    // The speed estimate reads zero as well, although the car itself is moving at 5.
    ExpectNear(sf->targetSpeed, Vector3(0));
}

TEST_F(SmoothFollowTest, EveryUpdateTypeMovesTheCamera) {
    for (auto type : {SmoothFollowUpdateType::Update, SmoothFollowUpdateType::LateUpdate,
                      SmoothFollowUpdateType::FixedUpdate}) {
        SCOPED_TRACE(static_cast<int>(type));
        sf->updateType = type;
        // Each pass begins with a snap, which brings the rig back to the car after the previous
        // pass reset the car to the origin.
        sf->ChangeCameraByName("Camera1", false);
        mover->velocity = Vector3(0, 0, 4);
        world.RunFor(0.5);
        // Fixed steps may trail the frame by up to one step.
        EXPECT_NEAR(rig->transform()->position().z, car->transform()->position().z, 0.1f);
        // The car covers 4 x 0.5 = 2 units. Without this lower bound the nearness check above
        // would also pass if neither object had moved.
        EXPECT_GT(rig->transform()->position().z, 1.0f);
        car->transform()->SetPosition(Vector3(0));
    }
}

TEST_F(SmoothFollowTest, PausedGameKeepsTheSpeedEstimateAndTheBlends) {
    sf->ChangeCameraByName("Camera1", false);
    mover->velocity = Vector3(0, 0, 4);
    world.RunFor(0.5);
    EXPECT_NEAR(sf->targetSpeed.z, 4.0f, 1e-3f);
    // Starts a blend from -10 towards -4 and leaves it unfinished, so a blend that went on during
    // the pause would show up in the anchor.
    sf->ChangeCameraByName("Camera2", true);
    const Vector3 anchorBefore = anchor->localPosition();
    engine::Time::timeScale = 0;
    // A jump of 50 units while no game time passes: an estimate taken from it would be far from 4
    // or not finite at all.
    car->transform()->SetPosition(Vector3(0, 0, 50));
    world.Steps(3);
    engine::Time::timeScale = 1;
    EXPECT_NEAR(sf->targetSpeed.z, 4.0f, 1e-3f);
    ExpectNear(anchor->localPosition(), anchorBefore);
}

// Mode 0 turns each angle the shorter way: the difference is taken into (-180, 180].
TEST_F(SmoothFollowTest, AxisAnglesTurnTheShortWay) {
    struct Row {
        // want is the yaw the blend starts from; the goal is targetYaw + offset, or the offset
        // alone when damping is 0; expected is the yaw after a single update.
        float want, targetYaw, offset, damping, expected;
    };
    // Frame time 0.1: factor = damping x 0.1, or 0.3 for an axis of damping 0 (its goal is the offset alone).
    const Row rows[] = {
        {350, 10, 0, 2, 354},     // +20 x 0.2 forward through 360, not back by 340
        {10, 350, 0, 2, 6},       // -20 x 0.2
        {0, 180, 0, 2, 36},       // half a turn goes the positive way
        {0, 120, 30, 0, 9},       // damping 0: holds the world angle 30, whatever the target's yaw
        {350, 10, 0, 20, 370},    // factor clamps to 1: lands on the goal, not wrapped into 0..360
    };
    SmoothFollowData d = View("Camera1", 10);
    sf->cameraList = {d};
    sf->ChangeCameraByName("Camera1", false);
    // Sets the frame time that the direct UpdateCamera calls below work with, so damping 2 gives a
    // factor of 2 x 0.1 = 0.2.
    world.Step(0.1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.want);
        SmoothFollowData v = d;
        v.rotationVec3Damping = Vector3(2, r.damping, 2);
        v.angleOffset = Vector3(0, r.offset, 0);
        // Writes the copy in use directly, which gives each row its own damping and offset without
        // the snap a view change would add.
        sf->nowFollowData = v;
        car->transform()->SetEulerAngles(Vector3(0, r.targetYaw, 0));
        // Seeds the start of the blend; otherwise each row would carry on from the result of the
        // row before it.
        sf->wantAngle = Vector3(0, r.want, 0);
        // Called without a world step, so exactly one blend step runs. First row: 350 to 10 is
        // +20, times 0.2 is 4, giving 354. Fourth row: (30 - 0) x 0.3 = 9.
        sf->UpdateCamera(false);
        EXPECT_NEAR(sf->wantAngle.y, r.expected, 1e-3f);
        EXPECT_NEAR(sf->wantAngle.x, 0.0f, 1e-4f);
    }
}

TEST_F(SmoothFollowTest, WholeRotationModeBlendsToTheTargetRotation) {
    SmoothFollowData d = View("Camera1", 10);
    // This mode blends the rotation as a whole with one damping value instead of turning each axis
    // separately.
    d.motionType = CameraMotionType::AxleSingleLerpMode;
    d.singleRotationDamping = 5;
    d.angleOffset = Vector3(10, 0, 0);
    sf->cameraList = {d};
    sf->ChangeCameraByName("Camera1", false);
    car->transform()->SetEulerAngles(Vector3(0, 300, 0));
    world.RunFor(3.0);
    // The offset is multiplied on the right, so the 10 degree tilt is taken in the target's own
    // frame, after its yaw of 300.
    const Vector3 want = engine::EulerToQuaternion(Vector3(0, 300, 0)) * engine::EulerToQuaternion(Vector3(10, 0, 0)) *
                         Vector3(0, 0, 1);
    ExpectNear(rig->transform()->forward(), want);
    // Here the stored yaw stays within [0, 360), unlike the per-axis mode, which may leave a value
    // such as 370.
    EXPECT_GE(sf->wantAngle.y, 0.0f);
    EXPECT_LT(sf->wantAngle.y, 360.0f);
}

TEST_F(SmoothFollowTest, JumpPitchFollowsVerticalSpeedWithinItsLimits) {
    struct Row {
        bool on;
        float verticalSpeed, expected;
    };
    // The pitch in degrees equals the vertical speed, limited to 20 either way: 30 gives 20, -30
    // gives -20, 10 stays 10. With the effect off it stays 0 at any speed.
    const Row rows[] = {{true, 30, 20}, {true, -30, -20}, {true, 10, 10}, {false, 30, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.verticalSpeed);
        SmoothFollowData d = View("Jump", 10);
        d.useJumpRoateEffect = r.on;
        sf->cameraList = {d};
        sf->ChangeCameraByName("Jump", false);
        mover->velocity = Vector3(0, r.verticalSpeed, 0);
        // Long enough for the speed estimate and the pitch to settle, also when a row reverses the
        // direction of the one before it.
        world.RunFor(3.0);
        EXPECT_NEAR(sf->targetSpeed.y, r.verticalSpeed, 1e-2f);
        EXPECT_NEAR(sf->jumpangleOffset, r.expected, 1e-2f);
        // eulerAngles can report a pitch of -20 as 340; the signed difference from 0 brings it
        // back to -20.
        EXPECT_NEAR(engine::DeltaAngle(0.0f, rig->transform()->eulerAngles().x), r.expected, 1e-2f);
    }
}

TEST_F(SmoothFollowTest, PositionLagStaysInTheTargetFrameOnDampedAxesOnly) {
    SmoothFollowData d = View("Lag", 10);
    d.usePositionDamping = true;
    // Only the z axis is damped; an axis with damping 0 follows with no lag.
    d.positionDamping = Vector3(0, 0, 2);
    sf->cameraList = {d};
    sf->ChangeCameraByName("Lag", false);
    car->transform()->SetEulerAngles(Vector3(0, 90, 0));  // the car's forward is +x
    mover->velocity = Vector3(5, 0, 0);
    world.RunFor(1.0);
    // Lag is defined in the car's frame, so the rig is converted into it before checking. In world
    // space this lag would show on x.
    const Vector3 local = car->transform()->InverseTransformPoint(rig->transform()->position());
    EXPECT_LT(local.z, -0.5f);  // lags behind along the car's forward
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);

    mover->velocity = Vector3(0, 0, 5);  // sideways for the car: that axis has no lag
    world.RunFor(1.0);
    // Only x is checked, since world z is the car's sideways axis here; the lag left on its
    // forward axis from the first run may still be closing.
    EXPECT_NEAR(car->transform()->InverseTransformPoint(rig->transform()->position()).x, 0.0f, 1e-3f);
}

// A wall on a layer of cullLayer between the rig and the camera pulls the camera in front of it.
TEST_F(SmoothFollowTest, WallPullsTheCameraInAndReleasesItOnceClear) {
    struct Row {
        int wallLayer;
        float expectedZ, tolerance;
    };
    // Layer 8 is in the view's mask and is level geometry: the camera stays in front of the face at z = -5.5,
    // at most half a metre from it. Layer 9 ("Vehicle") is neither: the camera passes behind it.
    const Row rows[] = {{8, -5.0f, 0.5f}, {9, -10.0f, 1e-2f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.wallLayer);
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(r.wallLayer);
        wall->transform()->SetPosition(Vector3(0, 0, -6));
        wall->AddComponent<engine::BoxCollider>()->SetSize(Vector3(10, 10, 1));  // face at z = -5.5

        SmoothFollowData d = View("Camera1", 10, 5);
        d.isDetectWall = true;
        // cullLayer is a bit mask, not a layer number: only bit 8 is set.
        d.cullLayer = 1u << 8;
        sf->cameraList = {d};
        sf->ChangeCameraByName("Camera1", true);
        world.RunFor(3.0);
        // Checks several frames in a row, because a camera that alternates between pulling in and
        // letting go could pass on a single one.
        for (int i = 0; i < 10; ++i) {  // steady: never behind the wall face
            world.Step();
            EXPECT_NEAR(anchor->position().z, r.expectedZ, r.tolerance);
        }
        // The pull works on the copy in use. If it wrote to the list, the shorter distance would
        // remain for the next time this view is chosen.
        EXPECT_EQ(sf->cameraList[0].distance, 10.0f);

        wall->SetActive(false);
        world.RunFor(3.0);
        EXPECT_NEAR(anchor->position().z, -10.0f, 1e-2f);
        // The distance in the copy must recover too, not just the visible position, or the view
        // would stay shortened.
        EXPECT_NEAR(sf->nowFollowData->distance, 10.0f, 1e-4f);
        engine::Destroy(wall);
        world.Step();
    }
}

TEST_F(SmoothFollowTest, LevelGeometryNeverHasTheCameraInsideWhateverTheView) {
    // A building behind the car (a view without any wall test): the camera ends in front of it, never inside;
    // once the car drives away from it the camera is back at the view's distance.
    GameObject* building = GameObject::Create("Building");
    building->transform()->SetPosition(Vector3(0, 4, -8));
    building->AddComponent<engine::BoxCollider>()->SetSize(Vector3(12, 8, 4));  // z from -10 to -6
    // Snapping puts the goal at z = -10, on the building's far face, at once, so the very first
    // checked frame must already be corrected.
    sf->ChangeCameraByName("Camera1", false);
    for (int i = 0; i < 30; ++i) {
        world.Step();
        const Vector3 p = anchor->position();
        EXPECT_GT(p.z, -6.0f) << "inside the building at frame " << i;
    }
    // The lower bound rules out the easy way of staying outside the building, which is to collapse
    // the camera onto the car.
    EXPECT_GT(glm::length(anchor->position() - car->transform()->position()), 1.4f);  // still behind the car

    // After three seconds the car is at z = 30 and the camera's goal at z = 20, well clear of the
    // building's front face at -6.
    mover->velocity = Vector3(0, 0, 10);  // away from the building
    world.RunFor(3.0);
    EXPECT_NEAR(glm::length(anchor->position() - car->transform()->position()), 10.0f, 0.05f);
}

TEST_F(SmoothFollowTest, ALoadRidingOnTheFollowedVehicleNeverPullsTheCameraIn) {
    // A crate on the vehicle's deck (a child on the default layer) lies across the sweep; a building beyond it
    // still counts.
    GameObject* crate = GameObject::Create("Crate");
    // Being a child of the car is what exempts the crate; the building below has the same kind of
    // collider but no such parent, and does block.
    crate->transform()->SetParent(car->transform(), false);
    crate->transform()->SetLocalPosition(Vector3(0, 1.5f, -1.5f));
    crate->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2, 2, 2));
    sf->ChangeCameraByName("Camera1", false);
    world.RunFor(3.0);
    EXPECT_NEAR(glm::length(anchor->position() - car->transform()->position()), 10.0f, 0.05f);

    GameObject* building = GameObject::Create("Building");
    // The centre is 8 behind the car and the half depth is 2, so the near face lies 6 behind it.
    // That is why the camera must end within 6.5.
    building->transform()->SetPosition(Vector3(0, 4, car->transform()->position().z - 8));
    building->AddComponent<engine::BoxCollider>()->SetSize(Vector3(12, 8, 4));
    world.RunFor(1.0);
    EXPECT_LT(glm::length(anchor->position() - car->transform()->position()), 6.5f);
}

TEST_F(SmoothFollowTest, ATowedTrailerPullsTheViewFromBehindBack) {
    auto* bus = car->AddComponent<PartyBus>();
    sf->ChangeCameraByName("Camera1", false);
    world.Step();
    // Measured rather than taken as 10, so the later checks test only what the trailer adds.
    const float alone = glm::length(anchor->position() - car->transform()->position());

    GameObject* trailer = GameObject::Create("Trailer");
    // The Vehicle layer keeps the trailer from counting as level geometry, so it lengthens the
    // view instead of blocking it.
    trailer->SetLayer(engine::Layers::NameToLayer("Vehicle"));
    trailer->transform()->SetPosition(Vector3(0, 1, -6));
    trailer->AddComponent<engine::BoxCollider>()->SetSize(Vector3(2.4f, 2.5f, 6));  // reaches 9 m behind the car
    // The follow code learns of the trailer through this field of the vehicle, and clearing it
    // below undoes the extra distance.
    bus->nowConnetBody = trailer;
    world.RunFor(3.0);
    const float towing = glm::length(anchor->position() - car->transform()->position());
    // The far end is 6 + 3 = 9 behind the car, and 0.8 of that is added: 10 + 7.2 = 17.2.
    EXPECT_NEAR(towing, alone + 0.8f * 9.0f, 0.1f);  // the trailer's far end still inside the view

    sf->ChangeCameraByName("Camera4", false);  // a close view (inside the cab) makes no room for it
    world.Step();
    EXPECT_NEAR(glm::length(anchor->position() - car->transform()->position()), 0.5f, 0.05f);

    bus->nowConnetBody = nullptr;  // uncoupled: back to the view's own distance
    sf->ChangeCameraByName("Camera1", true);
    world.RunFor(3.0);
    EXPECT_NEAR(glm::length(anchor->position() - car->transform()->position()), alone, 0.05f);
}

TEST_F(SmoothFollowTest, NextTargetIsTakenAfterTheSnapOnTheOldOne) {
    GameObject* other = GameObject::Create("Crane");
    other->transform()->SetPosition(Vector3(20, 0, 0));
    sf->ChangeCameraByName("Camera1", false);
    world.Step();

    std::vector<Transform*> targetChanges;
    sf->OnChangeTarget.Add([&](Transform* t, const SmoothFollowData*) { targetChanges.push_back(t); });
    // Only stores the next target. The view change that follows still snaps on the car and then
    // hands over, so the rig reaches the crane one update later.
    sf->ChangeTargetAtNext(other->transform());
    sf->ChangeCameraByName("Camera2", false);
    ExpectNear(rig->transform()->position(), car->transform()->position());
    EXPECT_EQ(sf->target.Get(), other->transform());
    world.Step();
    ExpectNear(rig->transform()->position(), Vector3(20, 0, 0));
    // The deferred handover raises no target event; only the immediate change below does, and it
    // does so before returning.
    EXPECT_TRUE(targetChanges.empty());

    sf->ChangeTargetNow(car->transform());
    EXPECT_EQ(targetChanges, (std::vector<Transform*>{car->transform()}));
}

TEST_F(SmoothFollowTest, VehicleFollowPointsPerView) {
    GameObject* seat = GameObject::Create("Seat", car->transform());
    seat->transform()->SetLocalPosition(Vector3(0.4f, 1.2f, 0.5f));
    auto* points = car->AddComponent<SmoothFllowTargetList>();
    // Maps a view name to a follow point. Views without an entry, such as Camera1, follow the
    // vehicle itself.
    points->list = {{"Camera4", seat->transform()}};
    car->transform()->SetPosition(Vector3(3, 0, 0));

    sf->ChangeCameraByName("Camera4", false);
    EXPECT_EQ(sf->viewTarget(), seat->transform());
    // The car at x = 3 has no rotation, so the seat's local offset adds directly: 3 + 0.4 = 3.4.
    ExpectNear(rig->transform()->position(), Vector3(3.4f, 1.2f, 0.5f));
    sf->ChangeCameraByName("Camera1", false);
    EXPECT_EQ(sf->viewTarget(), car->transform());
    ExpectNear(rig->transform()->position(), Vector3(3, 0, 0));

    sf->ChangeCameraByName("Camera4", false);
    // The list entry stays behind and now refers to a destroyed object, while Camera4 is still the
    // active view.
    engine::Destroy(seat);
    world.Step();
    EXPECT_EQ(sf->viewTarget(), car->transform());  // a point that went away: the vehicle itself
}

TEST_F(SmoothFollowTest, DriftChangesOnlyTheCopyInUse) {
    SmoothFollowData d = View("Drift", 10);
    d.useLineMove = true;
    d.lineMoveSpeed = Vector3(1, 0, 0);
    d.useLineRotate = true;
    d.rotateSpeed = Vector3(0, 10, 0);
    sf->cameraList = {d};
    sf->ChangeCameraByName("Drift", false);
    world.RunFor(1.0);
    // A drift of 1 unit per second over one second gives 1, and 10 degrees per second gives 10.
    // The tolerances leave room for a few frames more or less.
    EXPECT_NEAR(sf->nowFollowData->positionOffset.x, 1.0f, 0.05f);
    EXPECT_NEAR(sf->nowFollowData->angleOffset.y, 10.0f, 0.5f);
    EXPECT_EQ(sf->cameraList[0].positionOffset.x, 0.0f);
    // Selecting the same view again takes a fresh copy of the stored data, which resets the drift.
    sf->ChangeCameraByName("Drift", false);
    EXPECT_EQ(sf->nowFollowData->positionOffset.x, 0.0f);
}

TEST_F(SmoothFollowTest, ShakeRunsOnlyWhenTheViewAllowsItAndEndsAtTheAnchor) {
    sf->ChangeCameraByName("Camera1", false);
    sf->ShakeCamera(0.5f, 1.0f, 10, 90, false);
    // A request in a view without useShake is dropped, not held back until a view allows it.
    EXPECT_FALSE(sf->isShaking);

    SmoothFollowData d = View("Shaky", 10);
    d.useShake = true;
    sf->cameraList.push_back(d);
    sf->ChangeCameraByName("Shaky", false);
    sf->ShakeCamera(0.5f, 1.0f, 10, 90, false);
    EXPECT_TRUE(sf->isShaking);
    bool moved = false;
    for (int i = 0; i < 15; ++i) {
        world.Step();
        // Collected over several frames, since a shaking camera can pass close to its rest
        // position in any single one.
        moved = moved || glm::length(camera->transform()->localPosition()) > 1e-3f;
    }
    EXPECT_TRUE(moved);
    world.RunFor(1.0);
    EXPECT_FALSE(sf->isShaking);
    // The camera must return to the anchor's origin, or each shake would leave a lasting offset in
    // the picture.
    ExpectNear(camera->transform()->localPosition(), Vector3(0));
}

TEST_F(SmoothFollowTest, StartSnapsToAViewAlreadyPresent) {
    // Assigned before the first step and without a change call, so only the component's own start
    // can perform the snap and write the log entry.
    sf->nowFollowData = View("Camera2", 4);
    car->transform()->SetPosition(Vector3(0, 0, 7));
    world.Step();
    ExpectNear(rig->transform()->position(), Vector3(0, 0, 7));
    ExpectNear(anchor->localPosition(), Vector3(0, 0, -4));
    EXPECT_TRUE(world.log().Contains("changetoCamera2"));
}

TEST_F(SmoothFollowTest, OverridesReplaceTheFirstViewOfTheirName) {
    // A second Camera2 at index 4 shows which of two equal names gets replaced.
    sf->cameraList.push_back(View("Camera2", 5));
    auto* over = GameObject::Create("Override")->AddComponent<OverrideBraskCamera>();
    over->changeData = View("Camera2", 30);
    auto* stranger = GameObject::Create("Override2")->AddComponent<OverrideBraskCamera>();
    stranger->changeData = View("Camera9", 30);
    world.Step();
    EXPECT_EQ(over->smoothFollow.Get(), sf);
    // Still five entries: an override whose name matches no view is ignored, not added.
    ASSERT_EQ(sf->cameraList.size(), 5u);
    EXPECT_EQ(sf->cameraList[1].distance, 30.0f);
    EXPECT_EQ(sf->cameraList[4].distance, 5.0f);  // only the first of that name
    EXPECT_EQ(sf->ReturnCamera("Camera9"), nullptr);

    // Unlike an override, this call updates every entry of that name, so both the second and the
    // fifth change.
    sf->FreashCameraData("Camera2", View("Camera2", 2));
    EXPECT_EQ(sf->cameraList[1].distance, 2.0f);
    EXPECT_EQ(sf->cameraList[4].distance, 2.0f);
}

// Adds the reversing logic to the same rig, with Camera1 as the one view that may give way to the
// rear view.
class SmoothFollowCarBackTest : public SmoothFollowTest {
protected:
    void SetUp() override {
        // Has to come first, since the rig and the car used below are created there.
        SmoothFollowTest::SetUp();
        back = rig->AddComponent<SmoothFollowCarBack>();
        back->useCameraList = {"Camera1"};
        car->transform()->SetEulerAngles(Vector3(0, 90, 0));  // forward is +x
    }
    // Returns true as soon as the view is shown, or false after two seconds without it. The
    // velocity stays set afterwards, so the car keeps moving until the next call changes it.
    bool DriveUntilView(Vector3 velocity, const std::string& view) {
        mover->velocity = velocity;
        return world.RunUntil([&] { return sf->currentCameraName() == view; }, 2.0);
    }
    SmoothFollowCarBack* back = nullptr;
};

TEST_F(SmoothFollowCarBackTest, ReversingFromAListedViewShowsTheRearViewAndForwardReturns) {
    sf->ChangeCameraByName("Camera1", false);
    // The name and the target are already filled in before any step, so they come from the view
    // change itself.
    EXPECT_EQ(back->lastname, "Camera1");
    EXPECT_EQ(back->target.Get(), car->transform());

    EXPECT_TRUE(DriveUntilView(Vector3(-3, 0, 0), "CarBack"));
    // The remembered name stays that of the view before the rear one; storing "CarBack" here would
    // leave nothing to return to.
    EXPECT_EQ(back->lastname, "Camera1");
    EXPECT_TRUE(DriveUntilView(Vector3(3, 0, 0), "Camera1"));

    // Inside the band of 2 units per second nothing changes.
    EXPECT_FALSE(DriveUntilView(Vector3(-1.5f, 0, 0), "CarBack"));
    EXPECT_FALSE(DriveUntilView(Vector3(0, 0, -3), "CarBack"));  // sideways for the car
}

TEST_F(SmoothFollowCarBackTest, AnUnlistedViewNeverSwitchesToTheRearView) {
    sf->ChangeCameraByName("Camera4", false);
    // The speed is the same one that triggers the rear view from Camera1, so only the list can be
    // holding it back.
    EXPECT_FALSE(DriveUntilView(Vector3(-3, 0, 0), "CarBack"));
    EXPECT_EQ(sf->currentCameraName(), "Camera4");
}

TEST_F(SmoothFollowCarBackTest, RearViewLeavesWhenItsViewIsNoLongerListed) {
    sf->ChangeCameraByName("Camera1", false);
    EXPECT_TRUE(DriveUntilView(Vector3(-3, 0, 0), "CarBack"));
    back->useCameraList = {"Camera2"};
    // With the car stopped, the return to Camera1 can't be the result of driving forward.
    mover->velocity = Vector3(0);
    world.Step();
    EXPECT_EQ(sf->currentCameraName(), "Camera1");
}

TEST_F(SmoothFollowCarBackTest, InitTakesTheCameraTargetAfterATenthOfASecond) {
    // No view change happens in this test, so the target can only come back through the
    // component's delayed setup; 0.2 seconds leaves room for its 0.1 second wait.
    back->target = nullptr;
    world.RunFor(0.2);
    EXPECT_EQ(back->target.Get(), car->transform());
}

}  // namespace
