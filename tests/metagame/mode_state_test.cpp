// The mode state in the store and the kept city scene beside the main scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/main.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "metagame/game_configuration.h"
#include "metagame/mode_info.h"
#include "metagame/multi_scene_manage.h"
#include "metagame/scene_item.h"

namespace {

using engine::Prefs;
using engine::Scenes;

// Runs the mode store and the city keeper against real scene loads, and checks what callers read
// back as well as what lands in Prefs. Tests of the keeper load a main scene first, then ask
// MultiSceneManage for a city, then step the world, because a requested city is not there in the
// same frame. ModeInfo and SceneItem keep their values in Prefs under literal keys, so those key
// names are part of what is checked. Refs to city roots tell a root that survived from one that
// was replaced.
class ModeStateTest : public ::testing::Test {
protected:
    // The world member is already built when this body runs, and both paths are set before a test
    // body loads its first scene.
    ModeStateTest() {
        engine::Resources::SetRoot(std::filesystem::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
        Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "metagame" /
                                 "scenes" / "build.json");
    }
    engine::testing::World world;

    // Returns one entry per city root found, so a comparison with a one-name list also proves that
    // no second copy is left.
    std::vector<std::string> CityNames() {
        std::vector<std::string> names;
        for (SceneItem* s : engine::FindObjectsOfType<SceneItem>(true)) names.push_back(s->sceneName);
        return names;
    }
};

// Nothing is written first, so these are the values read from a store without mode or unlock keys.
TEST_F(ModeStateTest, AFreshInstallIsInMissionModeWithModesLocked) {
    ModeInfo* mode = ModeInfo::GetSington();
    EXPECT_EQ(mode->nowModeType(), ModeTypes::Mission);
    EXPECT_TRUE(mode->IsInMissionMode());
    EXPECT_FALSE(mode->CranesIsUnlock());
    EXPECT_FALSE(mode->TruckIsUnlock());
    EXPECT_FALSE(mode->CareerIsUnlock());
}

TEST_F(ModeStateTest, ModeRoundTripsThroughTheStore) {
    ModeInfo* mode = ModeInfo::GetSington();
    for (ModeTypes m : {ModeTypes::Truck, ModeTypes::Crane, ModeTypes::Free, ModeTypes::Mission}) {
        mode->SetNowModeType(m);
        // The default of -1 is no mode's number, so a key that was never written fails here
        // instead of passing as a mode.
        EXPECT_EQ(Prefs::GetInt("NowTypeIndex", -1), static_cast<int>(m));
        EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), m);
    }
    // Written behind the service's back, it is still seen at once.
    Prefs::SetInt("NowTypeIndex", 2);
    EXPECT_TRUE(mode->IsInCraneMode());
    EXPECT_FALSE(mode->IsInMissionMode());
    Prefs::SetInt("NowTypeIndex", 1);
    EXPECT_TRUE(mode->IsInTruckMode());
    Prefs::SetInt("NowTypeIndex", 3);
    EXPECT_TRUE(mode->IsInFreeMode());
}

TEST_F(ModeStateTest, AStoredModeOutsideTheEnumReadsAsMission) {
    // The valid numbers are 0 to 3, so -1 and 4 are the nearest values outside on either side.
    for (int stored : {-1, 4, 99}) {
        Prefs::SetInt("NowTypeIndex", stored);
        EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission) << stored;
        EXPECT_TRUE(ModeInfo::GetSington()->IsInMissionMode());
    }
    Prefs::SetString("NowTypeIndex", "Crane");  // not an int at all
    EXPECT_EQ(ModeInfo::GetSington()->nowModeType(), ModeTypes::Mission);
}

TEST_F(ModeStateTest, UnlockFlagsAndCarPoseAreStored) {
    ModeInfo* mode = ModeInfo::GetSington();
    mode->SetCranesIsUnlock(true);
    mode->SetTruckIsUnlock(true);
    mode->SetTruckIsUnlock(false);
    EXPECT_EQ(Prefs::GetInt("CraneIsUnlock"), 1);
    // Switching a flag off must store 0. The default of -1 tells that 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("TruckIsUnlock", -1), 0);
    EXPECT_TRUE(mode->CranesIsUnlock());

    // The first three numbers are the position and the last three the angles, so Y is 2 and the Z
    // angle is 30.
    mode->StoreCarPosition(1, 2, 3, 10, 20, 30);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("carPosition_Y"), 2.f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("carAngle_Z"), 30.f);
    EXPECT_EQ(mode->oldCarPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(mode->oldCarAngle(), engine::Vector3(10, 20, 30));
}

TEST_F(ModeStateTest, ModeInfoIsOneObjectThatOutlivesSceneLoads) {
    ModeInfo* mode = ModeInfo::GetSington();
    EXPECT_EQ(ModeInfo::GetSington(), mode);
    EXPECT_EQ(mode->gameObject()->name(), "ModeInfo");
    // The Ref turns false when its object is destroyed, which the raw pointer cannot show.
    engine::Ref<ModeInfo> ref = mode;
    ASSERT_TRUE(Scenes::LoadNow("Garage"));
    world.Step();
    EXPECT_TRUE(ref);
    EXPECT_EQ(ModeInfo::GetSington(), mode);
}

// The steps build on each other: first load, same city again, main scene change, then another
// city. Moving one changes what the later ones start from.
TEST_F(ModeStateTest, LoadSceneKeepsOneCityAndReplacesItOnChange) {
    ASSERT_TRUE(Scenes::LoadNow("Garage"));
    MultiSceneManage* keeper = MultiSceneManage::GetSingle();
    EXPECT_EQ(MultiSceneManage::nowSceneName, "scene1");  // the user's city
    EXPECT_EQ(keeper->sceneDataDatas.size(), 2u);

    keeper->LoadScene("scene1");
    // The load needs frames to finish, so nowScene is read only after stepping.
    world.Steps(2);
    ASSERT_NE(keeper->nowScene(), nullptr);
    EXPECT_EQ(keeper->nowScene()->sceneName, "scene1");
    engine::Ref<SceneItem> city1 = keeper->nowScene();

    // The same city again loads nothing.
    world.log().Clear();
    keeper->LoadScene("scene1");
    world.Steps(2);
    EXPECT_FALSE(world.log().Contains("Scene loaded"));
    EXPECT_EQ(CityNames(), (std::vector<std::string>{"scene1"}));

    // The main scene changes; the city root survives and is found again.
    ASSERT_TRUE(Scenes::LoadNow("ingame"));
    world.Step();
    EXPECT_TRUE(city1);
    // Asking for the kept city makes the keeper pick up the surviving root. One step is enough as
    // nothing has to load.
    keeper->LoadScene("scene1");
    world.Step();
    EXPECT_EQ(keeper->nowScene(), city1.Get());

    // Another city: the old root goes, the new city is loaded beside the main scene.
    keeper->LoadScene("scene2");
    world.Steps(2);
    EXPECT_FALSE(city1);
    EXPECT_EQ(CityNames(), (std::vector<std::string>{"scene2"}));
    EXPECT_EQ(keeper->nowScene()->sceneName, "scene2");
    EXPECT_EQ(MultiSceneManage::nowSceneName, "scene2");
    // Loading the city beside the main scene must not make the city the active scene.
    EXPECT_EQ(Scenes::ActiveScene()->name(), "ingame");
    EXPECT_EQ(Scenes::GetSceneByName("scene1"), nullptr);
}

TEST_F(ModeStateTest, AnUnknownCityIsRefusedFirstAndTwoCallsInAFrameLoadOneCity) {
    ASSERT_TRUE(Scenes::LoadNow("Garage"));
    MultiSceneManage* keeper = MultiSceneManage::GetSingle();
    keeper->LoadScene("scene2");
    keeper->LoadScene("scene2");  // the same frame: the first load is still on its way
    world.Steps(2);
    // A single entry shows that the second call did not start a load of its own.
    EXPECT_EQ(CityNames(), (std::vector<std::string>{"scene2"}));
    engine::Ref<SceneItem> city = keeper->nowScene();
    ASSERT_TRUE(city);

    // The name has to be checked before the old city is removed, or a bad name would leave the
    // player with no city.
    keeper->LoadScene("sceneX");  // not in the build: refused, the kept city stays
    world.Steps(2);
    EXPECT_TRUE(world.log().Contains("no city scene \"sceneX\""));
    EXPECT_TRUE(city);
    EXPECT_EQ(keeper->nowScene(), city.Get());
    EXPECT_EQ(CityNames(), (std::vector<std::string>{"scene2"}));
}

TEST_F(ModeStateTest, ACityThatIsNotKeptIsLoadedAgainAfterASceneChange) {
    ASSERT_TRUE(Scenes::LoadNow("Garage"));
    MultiSceneManage* keeper = MultiSceneManage::GetSingle();
    keeper->LoadScene("scene3");  // its root has dontDestoy false
    world.Steps(2);
    ASSERT_NE(keeper->nowScene(), nullptr);
    ASSERT_TRUE(Scenes::LoadNow("ingame"));
    world.Step();
    // The root went with the main scene, so the keeper must report null and not a stale pointer.
    EXPECT_EQ(keeper->nowScene(), nullptr);
    // The name equals the last one asked for, yet it must load again because no root is left.
    keeper->LoadScene("scene3");
    world.Steps(2);
    ASSERT_NE(keeper->nowScene(), nullptr);
    EXPECT_EQ(keeper->nowScene()->sceneName, "scene3");
}

TEST_F(ModeStateTest, CheckDestroySceneRemovesOnlyAnotherCity) {
    ASSERT_TRUE(Scenes::LoadNow("Garage"));
    MultiSceneManage* keeper = MultiSceneManage::GetSingle();
    keeper->LoadScene("scene1");
    world.Steps(2);
    // The result says whether a city was removed: false for the city now shown, true when the name
    // given is a different one.
    EXPECT_FALSE(keeper->CheckDestroyScene("scene1"));
    EXPECT_TRUE(keeper->CheckDestroyScene("scene2"));
    world.Step();
    EXPECT_TRUE(CityNames().empty());
}

TEST_F(ModeStateTest, CityValuesAndPoseAreKeptPerCity) {
    // This one keeps its default sceneName, and its values land under scene1.
    auto* a = engine::GameObject::Create("A")->AddComponent<SceneItem>();
    auto* b = engine::GameObject::Create("B")->AddComponent<SceneItem>();
    // The name is part of every key checked below, so it is set before the first value is stored.
    b->sceneName = "scene2";
    a->SetNowMissionIndex(3);
    b->SetNextMissionIndex(4);
    a->SetNowPeopleNumber(5);
    EXPECT_EQ(Prefs::GetInt("scene1_NowMission"), 3);
    EXPECT_EQ(Prefs::GetInt("scene2_NextMission"), 4);
    EXPECT_EQ(a->nowPeopleNumber(), 5);
    EXPECT_EQ(b->nowMissionIndex(), 0);
    b->StoreCarPosition(1, 2, 3, 4, 5, 6);
    // Pose keys carry the city name at the end, while mission keys carry it in front.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("carPosition_Xscene2"), 1.f);
    EXPECT_EQ(b->oldCarAngle(), engine::Vector3(4, 5, 6));
    // Nothing was stored for this city, so its position reads as zero and not as the other city's
    // pose.
    EXPECT_EQ(a->oldCarPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(ModeStateTest, UnlockedStarsCountOnlyUnlockedLevels) {
    Prefs::SetInt("level1_nowStars", 3);  // level1 is unlocked in the data file
    Prefs::SetInt("level2_nowStars", 2);  // level2 is locked
    EXPECT_EQ(GameConfiguration::GetNowUnLockStar(), 3);
    Prefs::SetInt("level2_isunlock", 1);
    // Opening level2 adds its 2 stars to the 3 of level1.
    EXPECT_EQ(GameConfiguration::GetNowUnLockStar(), 5);
    // Five stars and an open level2 do not set this state. It has its own switch, set on the next
    // line.
    EXPECT_FALSE(GameConfiguration::GetScene2LevelUnlockState());
    GameConfiguration::SetScene2LevelUnlockMode();
    EXPECT_TRUE(GameConfiguration::GetScene2LevelUnlockState());
}

}  // namespace
