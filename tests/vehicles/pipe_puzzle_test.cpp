// The water-pipe puzzle: the fit window, grid snapping, the level checks' error line, a wrong piece floating back
// (stock up, tip on the slot it was dropped at), a right one gliding in and filling the slot, the idle tip after
// ten seconds, a platform that always offers a piece (its count may fall below 0) and a layout that survives a
// save and a load with its triples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "vehicles/pipe_mission_manager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using T = WaterPipeDirectionType;

// The name serves as both the asset path and the file name: "Slot" is parsed as "Test/Slot" from
// "Slot.template.json". Nothing is read from disk, since the text itself is passed in.
std::shared_ptr<engine::Template> Parse(const std::string& name, const std::string& json) {
    return engine::Template::Parse(json, "Test/" + name, name + ".template.json");
}

// A piece template of a type: a solid box with a kinematic body, as the stock offers them.
std::shared_ptr<engine::Template> PieceTemplate(T type) {
    // The type's name goes into the JSON twice, as the template's name and as the value of
    // pipeDirectionType, so the segment's type is set by its text form rather than by a number.
    const std::string name = WaterPipeDirectionName(type);
    return Parse(name, "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"WaterPipeSegment\", "
                       "\"pipeDirectionType\": \"" + name + "\"}, {\"type\": \"Rigidbody\", \"isKinematic\": true}, "
                       "{\"type\": \"BoxCollider\", \"size\": [2, 2, 2]}, {\"type\": \"Cargocontrol\"}]}");
}

// Each test builds its level under one manager: slots and platforms become its children, Load()
// makes the manager take stock of them, and the tests then read the fields of the manager, slots
// and platforms directly.
class PipePuzzleTest : public ::testing::Test {
protected:
    // The body runs after the members are constructed, so the world already exists when the
    // manager's object is created. The five templates must be ready before Slot() or Platform()
    // copies the list.
    PipePuzzleTest() {
        for (T t : {T::Straight, T::Corner, T::Junction, T::Start, T::End}) pieces.push_back(PieceTemplate(t));
        manager = GameObject::Create("PipeMission1")->AddComponent<PipeMissionManager>();
    }
    // Builds a slot as a child of the manager. The manager stays at its default place, so the
    // local position given here is also the world position that the tests drop pieces around.
    WaterPipeSetter* Slot(const std::string& name, Vector3 at, T type, bool task) {
        GameObject* go = GameObject::Create(name, manager->transform());
        go->transform()->SetLocalPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(6, 2, 6));
        auto* s = go->AddComponent<WaterPipeSetter>();
        // Slots and platforms get the full list of five templates whatever their own type is, so
        // changing the type needs no change to the list.
        s->waterPipeSegmentTemplates = pieces;
        s->pipeDirectionType = type;
        s->isMissionSegment = task;
        // The two marker objects are empty children. The tests look just at their active flags:
        // the frame shows a tip, and the yellow one goes off once the slot is filled.
        s->yellowStateItem = GameObject::Create("Yellow", go->transform());
        s->outFrameItem = GameObject::Create("Frame", go->transform());
        return s;
    }
    // Builds a stock of one piece type, with a 4 x 3 x 4 trigger box around it. The count is the
    // starting stock, which a returned piece raises and a piece taken away lowers.
    WaterPipePlatform* Platform(const std::string& name, Vector3 at, T type, int count) {
        GameObject* go = GameObject::Create(name, manager->transform());
        go->transform()->SetLocalPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(Vector3(4, 3, 4));
        auto* p = go->AddComponent<WaterPipePlatform>();
        p->waterPipeSegmentTemplates = pieces;
        p->pipeDirectionType = type;
        p->count = count;
        p->tip = GameObject::Create("Tip", go->transform());
        return p;
    }
    // A loose piece as the crane drops it: not on a platform, falling.
    WaterPipeSegment* Loose(T type, Vector3 at) {
        // Each call parses a new template and makes a new instance, so loose pieces share nothing
        // with the pieces that slots and platforms create from the fixture's list.
        GameObject* go = engine::Instantiate(PieceTemplate(type));
        go->transform()->SetPosition(at);
        // The template's body is kinematic, as on a platform. Turning that off makes the piece
        // fall under physics, which is the state the manager has to deal with after a drop.
        go->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
        return go->GetComponent<WaterPipeSegment>();
    }

    // The world is declared first, so it is built before the other members and destroyed after
    // them.
    engine::testing::World world;
    std::vector<std::shared_ptr<engine::Template>> pieces;
    PipeMissionManager* manager = nullptr;
};

// The slot is at (30, 30), so an offset of 6 in x puts the piece at 36 and still fits, as does -6,
// while 6.01 does not. In z, 36 is already outside. The last row is at the very centre and fails
// on its type alone.
TEST_F(PipePuzzleTest, APieceFitsWithinACellInXInclusiveAndZExclusive) {
    struct Case {
        T piece;
        float dx, dz;
        bool fits;
    } cases[] = {
        {T::Corner, 6.0f, 0, true},  {T::Corner, 0, 6.0f, false}, {T::Corner, 5.9f, 5.9f, true},
        {T::Corner, -6.0f, 0, true}, {T::Corner, 6.01f, 0, false}, {T::Straight, 0, 0, false},
    };
    WaterPipeSetter* slot = Slot("Slot", Vector3(30, 0, 30), T::Corner, true);
    world.Step();
    // CheckCondition() is called directly here, so the test chooses the nearest slot itself. The
    // check measures the piece against this field.
    manager->nearstPipeSetter = slot;
    for (const Case& c : cases) {
        WaterPipeSegment* p = Loose(c.piece, Vector3(30 + c.dx, 7, 30 + c.dz));  // height does not matter
        EXPECT_EQ(manager->CheckCondition(p, false), c.fits) << c.dx << " " << c.dz;
        // The piece is removed at once, not at the end of a frame, so the pieces of earlier rows
        // do not gather around the slot.
        engine::DestroyImmediate(p->gameObject());
    }
    manager->nearstPipeSetter = engine::Ref<WaterPipeSetter>();
    WaterPipeSegment* p = Loose(T::Corner, Vector3(30, 0, 30));
    EXPECT_FALSE(manager->CheckCondition(p, false));  // no nearest slot
}

// Worked rows: 9.1 / 6 is about 1.52, which rounds to 2 units, so 12. Exact halves go toward zero,
// so 2.5 gives 2 and -2.5 gives -2. A unit of 0 returns the value unchanged instead of dividing by
// it.
TEST_F(PipePuzzleTest, SnappingRoundsToTheUnitWithHalvesTowardZero) {
    struct Case {
        float v, unit, expect;
    } cases[] = {{2.5f, 1, 2}, {2.51f, 1, 3}, {-2.5f, 1, -2}, {7, 0, 7}, {-0.2f, 1, 0}, {9.1f, 6, 12}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapTransformValue::snapFloat(c.v, c.unit), c.expect) << c.v;
    // Cell centres lie at 3 plus multiples of 6. So x = 10 goes to 9 (15 is further), z = -1 goes
    // to -3 (3 is further), and the height is set to 0.
    WaterPipeSetter* slot = Slot("Slot", Vector3(10, 1, -1), T::Straight, false);
    WaterPipeSetter::SnapPosition(slot);
    EXPECT_NEAR(glm::distance(slot->transform()->localPosition(), Vector3(9, 0, -3)), 0, 1e-5);
}

TEST_F(PipePuzzleTest, TheLevelChecksNameWhatIsWrong) {
    // Three Corner tasks against a Corner stock of 2 give the count message with target 3 and 2 in
    // stock. The slots sit on cell centres, x = 3, 9 and 15.
    for (int i = 0; i < 3; ++i) Slot("Corner" + std::to_string(i), Vector3(3 + 6 * i, 0, 3), T::Corner, true);
    // Half a unit from the first Corner slot and off the cell centre, so it is reported for its
    // position.
    Slot("Twin", Vector3(3.5f, 0, 3), T::Straight, false);
    // This one stands on a cell centre (21 = 3 + 3 x 6), so its position is good. What is wrong is
    // the pair of flags: a hidden frame mark on a slot that is not a task.
    WaterPipeSetter* hidden = Slot("Hidden", Vector3(3, 0, 21), T::Straight, false);
    hidden->isHidePipeFrameMark = true;
    Platform("CornerStock", Vector3(-10, 0, 0), T::Corner, 2);
    world.Step();
    manager->Load();
    EXPECT_TRUE(world.log().Contains("Error Mission Count Of Corner target Count :3 exit count 2"));
    EXPECT_TRUE(world.log().Contains("Twin  in Error Position "));
    EXPECT_TRUE(world.log().Contains("Hidden  in Error isMissionSegment or isHidePipeFrameMark"));
    // Twin and Hidden are not tasks, so the total counts just the three Corner slots.
    EXPECT_EQ(manager->totalMissionCount, 3);
    EXPECT_FALSE(manager->CheckFinish());
}

TEST_F(PipePuzzleTest, AWrongPieceFloatsBackAndARightOneFillsTheSlot) {
    WaterPipeSetter* corner = Slot("CornerSlot", Vector3(21, 0, 3), T::Corner, true);
    WaterPipePlatform* straight = Platform("StraightStock", Vector3(-10, 0, 0), T::Straight, 1);
    Platform("CornerStock", Vector3(-10, 0, 10), T::Corner, 1);
    world.Step();
    manager->Load();
    // The slot has an instance right after loading, before a piece is delivered. The end of the
    // test shows the difference: its collider is enabled once the slot is filled.
    ASSERT_TRUE(corner->waterPipeInstance);
    EXPECT_EQ(manager->totalMissionCount, 1);

    // One unit from the slot in x and in z, so well inside its window. The type is the sole reason
    // for the refusal.
    WaterPipeSegment* wrong = Loose(T::Straight, Vector3(22, 4, 4));
    manager->DealWithWaterPipe(wrong);
    EXPECT_TRUE(wrong->GetComponent<engine::Rigidbody>()->isKinematic());  // no fight with gravity
    // The glide takes time, so the outcome is read after 1.1 seconds and not straight after the
    // call.
    world.RunFor(1.1);
    // The returned piece goes back to the platform of its own type, 1 + 1 = 2.
    EXPECT_EQ(straight->count, 2);
    EXPECT_FALSE(static_cast<bool>(engine::Ref<WaterPipeSegment>(wrong)));
    EXPECT_EQ(manager->actionTipWaterPipeSetter.Get(), corner);  // dropped in its window: that slot's tip
    EXPECT_TRUE(corner->outFrameItem->activeSelf());
    EXPECT_FALSE(corner->isFinish);

    // Offsets of 4 in x and -2 in z are inside the window, and this time the type matches.
    WaterPipeSegment* right = Loose(T::Corner, Vector3(25, 4, 1));
    manager->DealWithWaterPipe(right);
    world.RunFor(1.1);
    EXPECT_TRUE(corner->isFinish);
    EXPECT_EQ(manager->currentFinishMissionCount, 1);
    // The level is finished because the filled count, 1, has reached the total of 1 found at load.
    EXPECT_TRUE(manager->CheckFinish());
    EXPECT_FALSE(corner->yellowStateItem->activeSelf());
    ASSERT_TRUE(corner->waterPipeInstance);
    EXPECT_TRUE(corner->waterPipeInstance->GetComponent<engine::BoxCollider>()->enabled());  // real now
}

TEST_F(PipePuzzleTest, AnIdleHookGetsATipJustAfterTenSeconds) {
    WaterPipeSetter* slot = Slot("Slot", Vector3(3, 0, 3), T::Junction, true);
    WaterPipePlatform* stock = Platform("JunctionStock", Vector3(-10, 0, 0), T::Junction, 1);
    world.Step();
    manager->Load();
    manager->actionTipWaterPipeSetter = engine::Ref<WaterPipeSetter>();  // the first level's tip at load aside
    // The idle clock is set to zero so the time counted starts here and not at load.
    manager->currentEmptyCargoDuration = 0;
    // Steps of 0.1 s bring the clock to 9.9, short of ten. The next 0.3 s take it to 10.2. The
    // margins on both sides keep rounding in the summed steps from deciding the result.
    world.RunFor(9.9, 0.1);
    EXPECT_FALSE(manager->actionTipWaterPipeSetter);
    world.RunFor(0.3, 0.1);
    EXPECT_EQ(manager->actionTipWaterPipeSetter.Get(), slot);
    // The tip names a pair: the Junction slot still to fill and the platform that stocks the same
    // type.
    EXPECT_EQ(manager->actionTipWaterPipePlatform.Get(), stock);
    EXPECT_TRUE(stock->tip->activeSelf());
}

TEST_F(PipePuzzleTest, APlatformAlwaysOffersAPieceAndItsCountMayFallBelowZero) {
    // A stock of 0 on purpose: the piece offered at load does not depend on the count.
    WaterPipePlatform* stock = Platform("StraightStock", Vector3(0, 0, 0), T::Straight, 0);
    world.Step();
    manager->Load();
    WaterPipeSegment* first = stock->waterPipeInstance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetComponent<engine::Rigidbody>()->isKinematic());
    world.Steps(3);
    // The piece leaves the platform's hierarchy but keeps its world position. At height 20 it is
    // then far above the 3-unit trigger box, so the platform counts it as taken, 0 - 1 = -1, and
    // offers another.
    first->transform()->SetParent(nullptr, true);
    first->transform()->SetPosition(Vector3(0, 20, 0));  // lifted away by the crane
    world.Steps(3);
    EXPECT_EQ(stock->count, -1);
    ASSERT_TRUE(stock->waterPipeInstance);
    EXPECT_NE(stock->waterPipeInstance.Get(), first);
}

TEST_F(PipePuzzleTest, ALayoutSavedAndLoadedKeepsItsSlotsPlatformsAndStock) {
    const std::string slotJson =
        "{\"name\": \"Slot\", \"components\": [{\"type\": \"EasyPrefabNode\"}, {\"type\": \"WaterPipeSetter\"}]}";
    auto slotTpl = Parse("Slot", slotJson);
    auto platformTpl = Parse("Platform", "{\"name\": \"Platform\", \"components\": [{\"type\": \"EasyPrefabNode\"}, "
                                         "{\"type\": \"WaterPipePlatform\"}]}");
    // The loader sits on the manager's own object and holds the layout as records. Load() creates
    // the slots and platforms from them.
    auto* loader = manager->gameObject()->AddComponent<EasyPrefabNode>();
    // Each extra triple is field name, type name and value, all as text. A platform's type is
    // stored as "targetType" but arrives in pipeDirectionType. The Start slot is not a task, so
    // the total below is 1.
    loader->nodeList = {
        {"Start", Vector3(3, 0, 3), Vector3(0), Vector3(1), 0, slotTpl,
         {{"pipeDirectionType", "WaterPipeDirectionType", "Start"}, {"isMissionSegment", "System.Boolean", "False"}}, true, {}},
        {"Task", Vector3(9, 0, 3), Vector3(0, 90, 0), Vector3(1), 0, slotTpl,
         {{"pipeDirectionType", "WaterPipeDirectionType", "Corner"}, {"isMissionSegment", "System.Boolean", "True"},
          {"isHadAdditionItem", "System.Boolean", "True"}}, false, {}},
        {"CornerStock", Vector3(-8, 0, 0), Vector3(0), Vector3(1), 0, platformTpl,
         {{"targetType", "WaterPipeDirectionType", "Corner"}, {"count", "System.Int32", "2"}}, false, {}},
    };
    world.Step();
    manager->Load();
    ASSERT_EQ(manager->waterPipeSetters.size(), 2u);
    EXPECT_EQ(manager->totalMissionCount, 1);
    WaterPipeSetter* task = manager->waterPipeSetters[1].Get();
    EXPECT_EQ(task->pipeDirectionType, T::Corner);
    EXPECT_TRUE(task->isHadAdditionItem);
    ASSERT_EQ(manager->waterPipePlatforms.size(), 1u);
    EXPECT_EQ(manager->waterPipePlatforms[0]->pipeDirectionType, T::Corner);
    EXPECT_EQ(manager->waterPipePlatforms[0]->count, 2);

    // Changed on the live platform after loading, so finding 3 in the record proves that Save()
    // reads the objects and does not just keep the old text.
    manager->waterPipePlatforms[0]->count = 3;
    for (GameObject* go : {manager->waterPipeSetters[0]->gameObject(), task->gameObject(),
                           manager->waterPipePlatforms[0]->gameObject()})
        go->GetComponent<EasyPrefabNode>()->FreashAssetName();
    manager->Save();
    world.Step();
    // Saving also clears the live layout. From here on the test fetches slots and platforms from
    // the manager again and no longer uses the earlier pointers.
    EXPECT_TRUE(manager->waterPipeSetters.empty());
    ASSERT_EQ(loader->nodeList.size(), 3u);
    const auto& platformRecord = loader->nodeList[2];
    EXPECT_EQ(platformRecord.exData, (std::vector<EasyPrefabsStringData>{
                                         {"targetType", "WaterPipeDirectionType", "Corner"}, {"count", "System.Int32", "3"}}));
    // The Task record was written with three triples and comes back with four, so a save writes a
    // slot's full set, whatever the record held before.
    EXPECT_EQ(loader->nodeList[1].exData.size(), 4u);
    manager->Load();
    ASSERT_EQ(manager->waterPipePlatforms.size(), 1u);
    EXPECT_EQ(manager->waterPipePlatforms[0]->count, 3);
    // The order of the records survives too: index 1 is still the Task slot.
    EXPECT_EQ(manager->waterPipeSetters[1]->gameObject()->name(), "Task");
}

}  // namespace
