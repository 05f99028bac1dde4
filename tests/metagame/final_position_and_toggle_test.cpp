// The dialog layer look-up and the null-safe show/hide rule.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "metagame/final_position.h"
#include "metagame/unlock_type_panel.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Each test gets a new fixture, and so its own world. The look-up test relies on this: its first
// check expects neither a window marker nor an object named FWindow to exist yet.
class MetagameServicesTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

// Counts enable hooks, to see that an object already in the wanted state is not set again.
class EnableCounter : public engine::Component {
public:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0, disables = 0;
};

TEST_F(MetagameServicesTest, WindowLayerIsTheNewestLiveMarkerElseTheNamedObject) {
    EXPECT_EQ(FinalPosition::GetFWindow(), nullptr);
    GameObject* named = GameObject::Create("FWindow");
    EXPECT_EQ(FinalPosition::GetFWindow(), named->transform());

    // The object stays inactive while the marker is added and typed, so the marker is first
    // enabled with its final positionType rather than the default.
    auto makeMarker = [](const char* name, FinalPosition::PositionType type) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<FinalPosition>()->positionType = type;
        go->SetActive(true);
        return go;
    };
    GameObject* money = makeMarker("Money", FinalPosition::PositionType::Money);
    GameObject* w1 = makeMarker("W1", FinalPosition::PositionType::FWindow);
    GameObject* w2 = makeMarker("W2", FinalPosition::PositionType::FWindow);
    EXPECT_EQ(FinalPosition::GetFWindow(), w2->transform());
    // Switching the newest marker off is enough to drop it from the look-up, and the older w1
    // takes over before the named object does.
    w2->SetActive(false);
    EXPECT_EQ(FinalPosition::GetFWindow(), w1->transform());
    engine::Destroy(w1);
    // The look-up is checked only after a step, which lets the destruction of w1 take effect.
    world.Step();
    EXPECT_EQ(FinalPosition::GetFWindow(), named->transform());
    EXPECT_EQ(FinalPosition::GetFinalPosition(FinalPosition::PositionType::Money)->gameObject(), money);
}

TEST_F(MetagameServicesTest, ToggleOjectActiveOnlyChangesPresentObjectsThatDiffer) {
    GameObject* a = GameObject::Create("a");
    auto* counter = a->AddComponent<EnableCounter>();
    UnlockTypePanel::ToggleOjectActive(a, true);  // already active: not set again
    // The one enable dates from AddComponent on an already active object.
    EXPECT_EQ(counter->enables, 1);
    UnlockTypePanel::ToggleOjectActive(counter, false);  // a component acts on its object
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(counter->disables, 1);

    GameObject* b = GameObject::Create("b");
    GameObject* gone = GameObject::Create("gone");
    // Four kinds of entry: a is inactive by now, gone is destroyed below while still listed, b is
    // already active, and the last is null. The dead entry must not stop the call from reaching b.
    std::vector<Ref<GameObject>> list{a, gone, b, nullptr};
    engine::Destroy(gone);
    world.Step();
    UnlockTypePanel::ToggleOjectActive(list, true);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    UnlockTypePanel::ToggleOjectActive(false, {a, nullptr, b});
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // The casts pick the overload, since a bare nullptr would not say whether a list or a single
    // object is meant.
    UnlockTypePanel::ToggleOjectActive(static_cast<const std::vector<Ref<GameObject>>*>(nullptr), true);
    UnlockTypePanel::ToggleOjectActive(static_cast<GameObject*>(nullptr), true);
    EXPECT_FALSE(a->activeSelf());
}

}  // namespace
