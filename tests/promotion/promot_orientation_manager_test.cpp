// The orientation manager over a scripted screen and device: fixed targets at once, auto-rotation held at an
// allowed orientation until the device turns, the refused upside-down portrait, the game's own settings kept.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "promotion/promot_orientation_manager.h"
#include "promotion/quillet_managers.h"

using namespace Quillet;
using SO = ScreenOrientation;
using DO = DeviceOrientation;
using Service = ScreenOrientationService;

namespace {

// Gives each test a world and the orientation manager made in it. The tests play the device by
// writing the static fields of the service, then call SetOrientationConfig or step the world so
// that the manager looks at the device again. The outcome is read back from the same service and
// from the manager's target and hold fields.
class OrientationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = PromotOrientationManager::Instance();
        ASSERT_NE(manager_, nullptr);
    }
    engine::testing::World world_;
    PromotOrientationManager* manager_ = nullptr;
};

TEST_F(OrientationManagerTest, TheDesktopIsLandscapeAndTheGameSettingsAreCapturedOnce) {
    EXPECT_EQ(PromotOrientationManager::screenDirection(), SO::LandscapeLeft);
    EXPECT_EQ(manager_->gameObject()->name(), "PromotOrientationManager");
    EXPECT_EQ(manager_->target.name, "TargetOrientation");
    EXPECT_EQ(manager_->oldInitOrientationConfig.name, "Init Orientation Config");
    EXPECT_EQ(manager_->oldInitOrientationConfig.orientation, SO::AutoRotation);  // both landscapes allowed
    // The service is changed after the manager was made. The captured record must keep its first
    // values, also when Instance() is called again, or the game's own settings could not be
    // restored later.
    Service::autorotateToPortrait = true;
    Service::autorotateToLandscapeLeft = false;
    EXPECT_EQ(PromotOrientationManager::Instance(), manager_);
    EXPECT_FALSE(manager_->oldInitOrientationConfig.autorotateToPortrait);
    EXPECT_FALSE(ScreenOrientationConfig::InitOrientationConfig().autorotateToPortrait);
    // The flags are printed with the landscape pair first, then portrait, then upside down, the
    // order in which SetOrientationConfig takes them too.
    EXPECT_EQ(manager_->oldInitOrientationConfig.ToString(), "Init Orientation Config Config AutoRotation:True,True,False,False");
    // Portrait clamps to the current direction; the others to their own.
    EXPECT_EQ(ScreenOrientationConfig::ClampScreenDirectionType(SO::Portrait), SO::LandscapeLeft);
    EXPECT_EQ(ScreenOrientationConfig::ClampScreenDirectionType(SO::PortraitUpsideDown), SO::Portrait);
    EXPECT_EQ(ScreenOrientationConfig::ClampScreenDirectionType(SO::LandscapeRight), SO::LandscapeLeft);
    // Once destroyed, none is made again.
    engine::DestroyImmediate(manager_->gameObject());
    EXPECT_EQ(PromotOrientationManager::Instance(), nullptr);
}

TEST_F(OrientationManagerTest, AutoRotationHoldsAnAllowedOrientationUntilTheDeviceTurns) {
    Service::orientation = SO::LandscapeLeft;
    // A device lying face up names no direction, so the manager can't follow it. The screen is in
    // a landscape that the new target forbids, so it is moved to portrait and held there.
    Service::device = DO::FaceUp;
    manager_->SetOrientationConfig(SO::AutoRotation, false, false, true, true);
    EXPECT_EQ(Service::orientation, SO::Portrait);
    EXPECT_TRUE(manager_->needCheckScreenRotation);
    EXPECT_EQ(manager_->tempOrientation, SO::Portrait);
    world_.Steps(3);
    EXPECT_EQ(Service::orientation, SO::Portrait);
    Service::device = DO::LandscapeRight;  // not allowed: still held
    world_.Steps(3);
    EXPECT_EQ(Service::orientation, SO::Portrait);
    EXPECT_TRUE(manager_->needCheckScreenRotation);
    Service::device = DO::PortraitUpsideDown;
    // One step is enough: the device now points in an allowed direction, so the screen follows and
    // the hold ends.
    world_.Steps(1);
    EXPECT_EQ(Service::orientation, SO::PortraitUpsideDown);
    EXPECT_FALSE(manager_->needCheckScreenRotation);
    // After the hold, the target's flags stand in the service, so both portraits are open and both
    // landscapes closed.
    EXPECT_TRUE(Service::autorotateToPortrait && Service::autorotateToPortraitUpsideDown);
    EXPECT_FALSE(Service::autorotateToLandscapeLeft || Service::autorotateToLandscapeRight);
}

TEST_F(OrientationManagerTest, AnAllowedScreenIsKeptAndFixedTargetsApplyAtOnce) {
    Service::orientation = SO::LandscapeLeft;
    Service::device = DO::LandscapeLeft;
    // The screen is already in an allowed landscape, so it isn't moved, but the hold still waits
    // for the device to turn.
    manager_->SetOrientationConfig(SO::AutoRotation, true, true, false, false);
    EXPECT_EQ(Service::orientation, SO::LandscapeLeft);
    EXPECT_TRUE(manager_->needCheckScreenRotation);
    Service::device = DO::LandscapeRight;
    world_.Steps(1);
    EXPECT_EQ(Service::orientation, SO::LandscapeRight);
    EXPECT_FALSE(manager_->needCheckScreenRotation);
    EXPECT_TRUE(Service::autorotateToLandscapeLeft && Service::autorotateToLandscapeRight);

    // Two fixed targets in a row: the second takes over the screen at once with nothing left to
    // wait for, and preOrientation keeps the one before it.
    manager_->SetOrientationConfig(SO::Portrait, false, false, true, false);
    manager_->SetOrientationConfig(SO::LandscapeLeft, false, true, false, false);
    EXPECT_EQ(Service::orientation, SO::LandscapeLeft);
    EXPECT_FALSE(manager_->needCheckScreenRotation);
    EXPECT_EQ(manager_->preOrientation, SO::Portrait);
    // Back to the game's own settings.
    manager_->SetToInitOrientationConfig();
    // The captured settings were auto-rotation with both landscapes, so the target returns to
    // these and not to the last fixed value.
    EXPECT_EQ(manager_->target.orientation, SO::AutoRotation);
    EXPECT_TRUE(manager_->target.autorotateToLandscapeLeft && manager_->target.autorotateToLandscapeRight);
}

TEST_F(OrientationManagerTest, ARefusedUpsideDownIsNotAskedForAgain) {
    Service::deviceAllowsUpsideDown = false;
    // The device refuses, so the screen ends in normal portrait and the manager remembers the
    // refusal.
    manager_->SetOrientationConfig(SO::PortraitUpsideDown, false, false, false, true);
    EXPECT_EQ(Service::orientation, SO::Portrait);
    EXPECT_FALSE(manager_->allowPortraitUpsideDown);
    // Because of that memory the upside-down flag is dropped from the next target, while the
    // portrait asked for with it is kept.
    manager_->SetOrientationConfig(SO::AutoRotation, false, false, true, true);
    EXPECT_FALSE(manager_->target.autorotateToPortraitUpsideDown);
    EXPECT_TRUE(manager_->target.autorotateToPortrait);
}

TEST(OrientationAvailability, FixedAndAutoRotationRecords) {
    ScreenOrientationConfig fixedRight;
    fixedRight.orientation = SO::LandscapeRight;
    ScreenOrientationConfig autoRight;
    // The orientation field keeps its default, which CheckIsAutoRotation below accepts as
    // auto-rotation.
    autoRight.autorotateToLandscapeRight = true;
    autoRight.autorotateToPortrait = true;
    struct Case { SO o; const ScreenOrientationConfig* c; bool available; };
    // The landscapes count as a pair: a record that names only the right one also accepts the
    // left, fixed or automatic. Portrait gives no such right to upside down, and AutoRotation is
    // never an available orientation, since it is a mode and not a direction.
    for (const Case& k : {Case{SO::LandscapeRight, &fixedRight, true}, Case{SO::LandscapeLeft, &fixedRight, true},
                          Case{SO::Portrait, &fixedRight, false}, Case{SO::LandscapeLeft, &autoRight, true},
                          Case{SO::LandscapeRight, &autoRight, true}, Case{SO::Portrait, &autoRight, true},
                          Case{SO::PortraitUpsideDown, &autoRight, false}, Case{SO::AutoRotation, &autoRight, false}})
        EXPECT_EQ(PromotOrientationManager::CheckIsAvailableOrientation(k.o, *k.c), k.available)
            << ScreenOrientationName(k.o);
    EXPECT_TRUE(ScreenOrientationConfig::CheckIsAutoRotation(autoRight));
    ScreenOrientation dir = SO::Portrait;
    // A device lying flat gives false, so the output may be used only after a true result.
    EXPECT_FALSE(PromotOrientationManager::GetTargetScreenDirection(DO::FaceDown, dir));
    EXPECT_TRUE(PromotOrientationManager::GetTargetScreenDirection(DO::LandscapeRight, dir));
    EXPECT_EQ(dir, SO::LandscapeRight);
}

TEST(OrientationWithManager, TheCrossPromotionManagerMakesTheOrientationManager) {
    engine::testing::World world;
    ASSERT_NE(QuilletManagers::Instance(), nullptr);
    // The static field is read directly, because calling Instance() could make the manager itself
    // and the check would prove nothing.
    EXPECT_NE(PromotOrientationManager::instance.Get(), nullptr);
}

}  // namespace
