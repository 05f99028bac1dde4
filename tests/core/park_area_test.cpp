// Parking bays: a vehicle with "ParkCube" markers driven into the shipped bay template parks after holding still
// in the centre for 2 s of game time, and not while a side is touched, it moves, points the wrong way or time stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "core/park_area.h"
#include "core/park_info.h"
#include "core/park_triger.h"
#include "core/time_manager.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Records the "ParkOK" messages reaching the bay's own object.
class ParkOkReceiver : public engine::Component {
    // Counting calls, not just noting that one came, lets the tests tell a single success from a
    // repeated one.
    ENGINE_TYPE(ParkOkReceiver)
    void ParkOK(GameObject* marker) {
        ++calls;
        lastMarker = marker;
    }
    int calls = 0;
    GameObject* lastMarker = nullptr;
};
ENGINE_COMPONENT(ParkOkReceiver, engine::Component)
void ParkOkReceiver::Describe(engine::TypeBuilder<ParkOkReceiver>& t) { t.Method("ParkOK", &ParkOkReceiver::ParkOK); }

// Observes "ParkComplete" on the default bus.
class ParkCompleteObserver : public engine::Component {
    ENGINE_TYPE(ParkCompleteObserver)
    void ParkComplete(const NotificationCenter::Notification& n) {
        ++calls;
        lastSender = n.sender.Get();
    }
    int calls = 0;
    engine::Component* lastSender = nullptr;
};
ENGINE_COMPONENT(ParkCompleteObserver, engine::Component)
void ParkCompleteObserver::Describe(engine::TypeBuilder<ParkCompleteObserver>& t) {
    // The string bound here has to match the name given to AddObserver in Fresh; with a different
    // one the observer's count would stay at 0.
    t.Method("ParkComplete", &ParkCompleteObserver::ParkComplete);
}

constexpr double kFrame = 1.0 / 16;  // exact in binary, so 32 frames hold exactly 2 s
// The bay keeps its time in floats, so expected values are built from this one; 1/16 is exact in
// float as well.
constexpr float kFrameF = 1.0f / 16;

engine::testing::WorldOptions Options() {
    engine::testing::WorldOptions o;
    o.frameSeconds = kFrame;
    return o;
}

// A vehicle: a body without gravity (it keeps the velocity it is given) and trigger markers named "ParkCube...".
struct Vehicle {
    // These are plain pointers into the current world. Fresh destroys that world, so a looped test
    // builds a new vehicle after each Fresh call.
    GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    std::vector<GameObject*> markers;
};

// The position is local to the vehicle's root. The default sits on the root's vertical axis, so
// turning the car about y leaves the marker where it is.
struct Marker {
    Vector3 position{0, 0.5f, 0};
    Vector3 size{0.4f, 0.4f, 0.4f};
};

class ParkAreaTest : public ::testing::Test {
protected:
    // Tests that loop over cases call Fresh again for each one, so no held time, call count or log
    // line carries over from the case before.
    void SetUp() override { Fresh(); }

    // A new world holding the bay, the receiver on its object and the bus observer.
    void Fresh() {
        // Both pointers refer to objects of the world about to go. Clearing them first means that
        // an ASSERT returning early leaves null here, not a dangling pointer.
        bay = nullptr;
        area = nullptr;
        // Without this reset the assignment below would build the new World while the old one
        // still existed, since the right-hand side is evaluated first.
        worldPtr.reset();
        worldPtr = std::make_unique<engine::testing::World>(Options());
        engine::Resources::SetRoot(world().resourceRoot() / "resources");
        auto bayTemplate = engine::Resources::Load<engine::Template>("Park/ParkArea");
        ASSERT_TRUE(bayTemplate);
        bay = engine::Instantiate(bayTemplate);
        ASSERT_TRUE(bay);
        // The log is checked before a test can act on the bay, because later Error lines can be
        // intended: triggers with debugLog on write at that level.
        for (const engine::LogLine& line : world().log().lines())
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;  // the bay and its bar load cleanly
        area = bay->GetComponent<ParkArea>();
        ASSERT_TRUE(area);
        // The tests use the centre and the named sides without further null checks, so an
        // incomplete template has to stop here.
        ASSERT_TRUE(area->center);
        ASSERT_EQ(area->Sides.size(), 4u);
        receiver = bay->AddComponent<ParkOkReceiver>();
        // The observer sits on an object of its own, so its count shows delivery over the bus,
        // apart from the message sent to the bay's object.
        observer = GameObject::Create("Rule")->AddComponent<ParkCompleteObserver>();
        NotificationCenter::DefaultCenter()->AddObserver(observer, "ParkComplete");
    }

    Vehicle MakeVehicle(std::vector<Marker> markers = {Marker{}}) {
        Vehicle v;
        v.root = GameObject::Create("Car");
        v.root->transform()->SetPosition(Vector3(0, 0, -10));
        v.body = v.root->AddComponent<engine::Rigidbody>();
        v.body->SetUseGravity(false);
        v.root->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.6f, 1, 3.6f));
        for (size_t i = 0; i < markers.size(); ++i) {
            // The first marker is plain "ParkCube" and the second "ParkCube2". The log test relies
            // on the unnumbered name.
            GameObject* m = GameObject::Create(i == 0 ? "ParkCube" : "ParkCube" + std::to_string(i + 1),
                                               v.root->transform());
            m->transform()->SetLocalPosition(markers[i].position);
            auto* box = m->AddComponent<engine::BoxCollider>();
            // As triggers, the markers report overlaps without pushing against anything; the solid
            // box on the root is the car's body.
            box->SetIsTrigger(true);
            box->SetSize(markers[i].size);
            v.markers.push_back(m);
        }
        return v;
    }

    // Drives the vehicle forward from behind the bay to its middle, then leaves it at `restVelocity`.
    void DriveIn(Vehicle& v, Vector3 restVelocity = Vector3(0)) {
        // At 4 units/s a frame covers 0.25, so the 10 units from the start take about 40 frames or
        // 2.5 s, well within the 10 s allowed. The speed is far above the bay's limit of 0.1, so
        // no time is held on the way in.
        v.body->SetVelocity(Vector3(0, 0, 4));
        ASSERT_TRUE(world().RunUntil([&] { return v.root->transform()->position().z >= 0; }, 10));
        v.body->SetVelocity(restVelocity);
    }

    // Frames until the bay counts held time (the first held frame has then counted).
    void StepUntilHeld() {
        // On return exactly one frame is normally held, so a following Steps(15) makes 16 held
        // frames, or 1 s.
        ASSERT_TRUE(world().RunUntil([&] { return area->time > 0; }, 5));
    }

    // Returns -1, which no fill can be, when there is no bar, so a missing bar cannot pass for an
    // empty one.
    float BarFill() const {
        ParkInfo* info = area->bar.Get();
        return info && info->bar ? info->bar->fillAmount : -1.0f;
    }

    // The name must exist in the bay's template, as the result of Find is used at once.
    ParkTriger* Side(const char* name) const {
        return bay->transform()->Find(name)->gameObject()->GetComponent<ParkTriger>();
    }

    engine::testing::World& world() { return *worldPtr; }

    // Owns the world; the pointers below only refer to objects living in it. It is a pointer so
    // that Fresh can replace the world within one test.
    std::unique_ptr<engine::testing::World> worldPtr;
    GameObject* bay = nullptr;
    ParkArea* area = nullptr;
    ParkOkReceiver* receiver = nullptr;
    ParkCompleteObserver* observer = nullptr;
};

TEST_F(ParkAreaTest, CompletesOnTheFrameTheHeldTimeReachesTwoSeconds) {
    Vehicle car = MakeVehicle();
    // The slow creep is below the speed limit but not zero, so the zero velocity expected at the
    // end shows that completing the parking stops the body.
    DriveIn(car, Vector3(0, 0, 0.05f));
    StepUntilHeld();
    EXPECT_FLOAT_EQ(area->time, kFrameF);
    EXPECT_EQ(area->center->hitCount, 1);
    EXPECT_EQ(area->center->target.Get(), car.markers[0]->transform());

    world().Steps(30);  // 31 frames held
    EXPECT_FALSE(area->succeed);
    EXPECT_EQ(receiver->calls, 0);
    EXPECT_EQ(observer->calls, 0);
    EXPECT_TRUE(area->bar);

    world().Step();  // the 32nd frame: 2 s
    EXPECT_TRUE(area->succeed);
    EXPECT_FLOAT_EQ(area->time, 2.0f);
    EXPECT_FLOAT_EQ(area->progress, 1.0f);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastMarker, car.markers[0]);
    EXPECT_EQ(observer->calls, 1);
    EXPECT_EQ(observer->lastSender, area);
    EXPECT_EQ(car.body->velocity(), Vector3(0));
    EXPECT_FALSE(area->bar);  // destroyed at the end of that frame

    // Another 2 s is long enough for a second success if the hold were to start over.
    world().RunFor(2);  // a bay succeeds once
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(observer->calls, 1);
}

TEST_F(ParkAreaTest, BarShowsTheBayTypesLookAndLastFramesProgress) {
    struct Case {
        int parkType;
        const char* shown;
        const char* hidden;
    };
    // Types outside 0 and 1 take the nearer look: 7 shows the same as 1, and -3 the same as 0.
    for (const Case& c : {Case{0, "LookCar", "LookCargo"}, Case{1, "LookCargo", "LookCar"},
                          Case{7, "LookCargo", "LookCar"}, Case{-3, "LookCar", "LookCargo"}}) {
        SCOPED_TRACE(c.parkType);
        Fresh();
        area->targetParkType = c.parkType;
        Vehicle car = MakeVehicle();
        DriveIn(car);
        StepUntilHeld();
        ParkInfo* info = area->bar.Get();
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->transform()->Find(c.shown)->gameObject()->activeSelf());
        EXPECT_FALSE(info->transform()->Find(c.hidden)->gameObject()->activeSelf());
        EXPECT_EQ(info->bar->type, engine::ui::ImageType::Filled);
        // One frame is already held here, yet the bar shows 0, because it displays the progress of
        // the frame before.
        EXPECT_FLOAT_EQ(BarFill(), 0.0f);
        world().Steps(3);  // four frames held: the bar shows three
        EXPECT_FLOAT_EQ(area->progress, 4.0f / 32);
        EXPECT_FLOAT_EQ(BarFill(), 3.0f / 32);

        // Leaving the bay takes the bar away.
        engine::Destroy(car.root);
        world().Steps(3);
        EXPECT_FALSE(area->bar);
        EXPECT_FALSE(area->succeed);
    }
}

TEST_F(ParkAreaTest, ParksOnlyAtRestInsideAndInLine) {
    struct Case {
        const char* name;
        Vector3 restVelocity;
        float yaw;
        bool needDir;
        bool supportInverDir;
        bool parks;
    };
    // The limits are pinned from both sides. Speed must be strictly below 0.1 and is measured as a
    // length: a drift of 0.08 on two axes gives about 0.113 and fails, though each part is under
    // the limit. The angle limit lies between 40 and 50 degrees.
    const Case cases[] = {
        {"at rest", Vector3(0), 0, true, false, true},
        {"just below the speed limit", Vector3(0, 0, 0.09f), 0, true, false, true},
        {"at the speed limit", Vector3(0, 0, 0.1f), 0, true, false, false},
        {"sideways drift over the limit", Vector3(0.08f, 0, 0.08f), 0, true, false, false},
        {"turned 40 degrees", Vector3(0), 40, true, false, true},
        {"turned 50 degrees", Vector3(0), 50, true, false, false},
        {"turned 170 degrees, both ways allowed", Vector3(0), 170, true, true, true},
        {"turned 170 degrees, nose in only", Vector3(0), 170, true, false, false},
        {"turned 90 degrees, direction not checked", Vector3(0), 90, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        area->needDir = c.needDir;
        area->supportInverDir = c.supportInverDir;
        Vehicle car = MakeVehicle();
        DriveIn(car, c.restVelocity);
        // The car is turned only once it is in the middle, so it enters straight in every case and
        // just the final heading differs.
        car.root->transform()->SetRotation(engine::EulerToQuaternion(Vector3(0, c.yaw, 0)));
        world().RunFor(3);
        EXPECT_EQ(area->succeed, c.parks);
        EXPECT_EQ(receiver->calls, c.parks ? 1 : 0);
        EXPECT_EQ(observer->calls, c.parks ? 1 : 0);
        // Only the 170 degree row with both ways allowed gets here. Its angle is taken from the
        // nearer end of the line: 180 - 170 = 10.
        if (c.needDir && c.supportInverDir) {
            EXPECT_NEAR(area->angle, 10.0f, 0.01f);
        }
    }
}

TEST_F(ParkAreaTest, NeverCompletesWhileGameTimeStands) {
    Vehicle car = MakeVehicle();
    DriveIn(car);
    // Time is stopped after the drive in, so the car already rests in the centre and the standing
    // clock is the one thing holding success back.
    TimeManager::SetScale(0);
    world().RunFor(5);
    EXPECT_FALSE(area->succeed);
    EXPECT_EQ(area->time, 0.0f);
    EXPECT_EQ(receiver->calls, 0);

    TimeManager::SetScale(1);
    world().RunFor(2.5);
    EXPECT_TRUE(area->succeed);
}

TEST_F(ParkAreaTest, TouchingASideResetsProgressAndShowsAnEmptyBar) {
    // One marker the size of the car: moved across the left line it touches that side and still the centre.
    Vehicle car = MakeVehicle({Marker{Vector3(0, 0.5f, 0), Vector3(1.8f, 0.4f, 3.0f)}});
    DriveIn(car);
    StepUntilHeld();
    world().Steps(15);
    // Makes sure the bar had filled, so that the 0 expected below is a real reset.
    EXPECT_GT(BarFill(), 0.0f);

    // The marker's span across the bay moves from -0.9..0.9 to -1.6..0.2, which reaches the left
    // side but still covers the middle.
    car.root->transform()->SetPosition(car.root->transform()->position() + Vector3(-0.7f, 0, 0));
    world().Step();
    EXPECT_EQ(Side("SideLeft")->hitCount, 1);
    EXPECT_EQ(area->center->hitCount, 1);
    EXPECT_EQ(area->time, 0.0f);
    EXPECT_EQ(area->progress, 0.0f);
    EXPECT_EQ(BarFill(), 0.0f);  // the bar stays, empty

    // Twice the time needed: as long as the side is touched, the hold does not start again.
    world().RunFor(4);
    EXPECT_FALSE(area->succeed);
    EXPECT_EQ(BarFill(), 0.0f);
    EXPECT_EQ(receiver->calls, 0);
}

TEST_F(ParkAreaTest, WrongAngleFreezesOrZeroesTheHoldTime) {
    struct Case {
        bool showZero;
        // When frozen, 16 of the 32 frames are kept and 16 more finish the parking, while the bar
        // stays at 15/32, one frame behind. When zeroed, the full 32 frames are needed again.
        float timeWhileWrong;  // after 1 s held, then 1 s turned away
        float fillWhileWrong;
        int framesToFinishWhenBack;
    };
    for (const Case& c : {Case{false, 1.0f, 15.0f / 32, 16}, Case{true, 0.0f, 0.0f, 32}}) {
        SCOPED_TRACE(c.showZero);
        Fresh();
        area->needDir = true;
        area->supportInverDir = false;
        area->showZeroProcessWhileAngleLimit = c.showZero;
        Vehicle car = MakeVehicle();
        DriveIn(car);
        StepUntilHeld();
        world().Steps(15);  // 16 frames: 1 s held
        EXPECT_FLOAT_EQ(area->time, 1.0f);

        car.root->transform()->SetRotation(engine::EulerToQuaternion(Vector3(0, 60, 0)));
        world().RunFor(1);
        EXPECT_FALSE(area->succeed);
        EXPECT_NEAR(area->angle, 60.0f, 0.01f);
        EXPECT_FLOAT_EQ(area->time, c.timeWhileWrong);
        EXPECT_FLOAT_EQ(BarFill(), c.fillWhileWrong);

        car.root->transform()->SetRotation(engine::EulerToQuaternion(Vector3(0, 0, 0)));
        // Stopping one frame short and then taking a single step pins the exact frame of success,
        // so neither an early nor a late finish passes.
        world().Steps(c.framesToFinishWhenBack - 1);
        EXPECT_FALSE(area->succeed);
        world().Step();
        EXPECT_TRUE(area->succeed);
        EXPECT_EQ(receiver->calls, 1);
    }
}

TEST_F(ParkAreaTest, TwoMarkersInsideOneLeavesNothingProgressesUntilOneEnters) {
    Vehicle car = MakeVehicle({Marker{Vector3(0, 0.5f, -0.5f)}, Marker{Vector3(0, 0.5f, 0.5f)}});
    area->center->debugLog = true;
    DriveIn(car);
    StepUntilHeld();
    world().Steps(7);  // 8 frames: 0.5 s
    EXPECT_EQ(area->center->hitCount, 2);

    car.markers[1]->transform()->SetLocalPosition(Vector3(0, 5, 0.5f));  // lifted out of the volume
    world().Step();
    EXPECT_EQ(area->center->hitCount, 1);
    // One marker's exit clears the target although the other is still inside. Without a target the
    // hold pauses at 0.5 s; it is not reset.
    EXPECT_FALSE(area->center->target);
    world().RunFor(3);
    EXPECT_FALSE(area->succeed);
    EXPECT_FLOAT_EQ(area->time, 0.5f);
    // Only the start of the line is compared, as debug lines end in a real time that differs from
    // run to run.
    EXPECT_TRUE(world().log().ContainsAt(engine::LogLevel::Error,
                                       "center -> Error Hit Count with target  now target : null -> 1 -> "));

    car.markers[1]->transform()->SetLocalPosition(Vector3(0, 0.5f, 0.5f));
    world().Step();
    EXPECT_EQ(area->center->hitCount, 2);
    // The marker that entered last becomes the target, and the hold goes on from where it paused.
    EXPECT_EQ(area->center->target.Get(), car.markers[1]->transform());
    EXPECT_FLOAT_EQ(area->time, 0.5f + kFrameF);
    // 8 frames before the pause, 1 on re-entry and these 23 make the 32 that are needed.
    world().Steps(23);
    EXPECT_TRUE(area->succeed);
}

TEST_F(ParkAreaTest, DebugLinesNameTriggerEventColliderTargetCountAndRealTime) {
    ParkTriger* back = Side("SideBack");
    // Must be switched on before the drive, because the marker enters and leaves the back side on
    // its way to the middle.
    back->debugLog = true;
    Vehicle car = MakeVehicle();
    DriveIn(car);
    const std::string id = engine::text::FormatInt(car.markers[0]->GetInstanceID());
    const std::vector<std::string> expected = {
        "SideBack -> Enter -> ParkCube now target : ParkCube " + id + " -> 1 -> ",
        "SideBack -> Exit -> ParkCube now target : null -> 0 -> ",
    };
    std::vector<std::string> markerLines;
    for (const engine::LogLine& line : world().log().lines()) {
        // With a start position of 0, rfind can match only at the beginning, so this tests for a
        // prefix without searching the whole line.
        if (line.text.rfind("SideBack -> ", 0) != 0) continue;
        EXPECT_EQ(line.level, engine::LogLevel::Error) << line.text;
        // Every line ends in the real time since start.
        const std::string time = line.text.substr(line.text.rfind(" -> ") + 4);
        EXPECT_TRUE(engine::text::ParseDouble(time).has_value()) << line.text;
        // The arrow before the name picks lines whose collider is the marker. A target named
        // "ParkCube" follows a colon instead, so it does not match.
        if (line.text.find("-> ParkCube") != std::string::npos)
            markerLines.push_back(line.text.substr(0, line.text.size() - time.size()));
    }
    // Comparing whole vectors checks order and number too: one enter, then one exit.
    EXPECT_EQ(markerLines, expected);
    // The car's own body collider is logged too but not counted.
    EXPECT_TRUE(world().log().Contains("SideBack -> Enter -> Car now target :"));
    EXPECT_EQ(back->hitCount, 0);
}

TEST_F(ParkAreaTest, HidingTheBayTakesItsBarAway) {
    Vehicle car = MakeVehicle();
    DriveIn(car);
    StepUntilHeld();
    ASSERT_TRUE(area->bar);
    bay->SetActive(false);
    world().Step();
    EXPECT_FALSE(area->bar);
    // Searches the whole world, so a bar that the area had merely let go of would still be found.
    EXPECT_TRUE(engine::FindObjectsOfType<ParkInfo>().empty());
}

TEST_F(ParkAreaTest, WithoutAUsableBarTemplateParksAndSaysSoOnce) {
    for (bool withTemplate : {false, true}) {
        SCOPED_TRACE(withTemplate);
        Fresh();
        // Covers both ways to lack a bar: no template at all, and one whose object has no
        // ParkInfo.
        area->parkinfo = withTemplate ? engine::Template::Parse(R"({"name": "NoBar"})", "Test/NoBar", "inline")
                                      : nullptr;
        Vehicle car = MakeVehicle();
        DriveIn(car);
        world().RunFor(3);
        EXPECT_TRUE(area->succeed);
        // In 3 s the bay runs 48 frames, so a count of 1 shows that the message is not repeated
        // each frame.
        EXPECT_EQ(world().log().Count("ParkArea ParkArea: parkinfo is missing or has no ParkInfo"), 1);
        EXPECT_EQ(GameObject::Find("NoBar"), nullptr);  // the useless copy went at once
    }
}

TEST_F(ParkAreaTest, MarkerWithoutABodyNeverParks) {
    GameObject* loose = GameObject::Create("ParkCubeLoose");
    loose->transform()->SetPosition(Vector3(0, 0.5f, 0));
    auto* box = loose->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(Vector3(0.4f));
    world().RunFor(3);
    // The marker is counted, yet no time is held: being inside is not enough without a rigidbody,
    // which the vehicles carry on their root.
    EXPECT_EQ(area->center->hitCount, 1);
    EXPECT_FALSE(area->succeed);
    EXPECT_EQ(area->time, 0.0f);
}

TEST(ParkAreaAngle, AngleBetweenDirections) {
    EXPECT_FLOAT_EQ(ParkArea::AngleBetween(Vector3(0, 0, 1), Vector3(1, 0, 0)), 90.0f);
    // Lengths of 2 and 3 show that only direction matters, and opposite directions stay at 180
    // here, not folded to 0.
    EXPECT_FLOAT_EQ(ParkArea::AngleBetween(Vector3(0, 0, 2), Vector3(0, 0, -3)), 180.0f);
    EXPECT_FLOAT_EQ(ParkArea::AngleBetween(Vector3(0, 0, 1), Vector3(0, 0, 1)), 0.0f);
    EXPECT_EQ(ParkArea::AngleBetween(Vector3(0), Vector3(1, 0, 0)), 0.0f);
    // These two are perpendicular, but vectors this short are treated like zero ones and give 0,
    // not 90.
    EXPECT_EQ(ParkArea::AngleBetween(Vector3(1e-8f, 0, 0), Vector3(0, 1e-8f, 0)), 0.0f);
}

}  // namespace
