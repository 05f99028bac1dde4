// The message bus: registration, delivery order, nesting, pruning of destroyed observers, log texts and one
// fresh bus per scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/notification_center.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;

// Tests the bus through probe components that write each call they receive to one shared journal,
// so that comparing the journal checks who was called and in what order. A probe can also act in
// the middle of a delivery: post again, add or remove observers, switch one off, destroy one or
// throw. The journal and the default bus are static and outlive a test, so the fixture resets both
// before each one.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "<label>:<notification>" to the journal for each delivery; may post or register more on the way.
class BusProbe : public engine::Component {
    ENGINE_TYPE(BusProbe)
    void OutSide(const NotificationCenter::Notification& n) {
        // Written before the actions below, so the probe's own entry comes ahead of those from a
        // nested post and is there even if the handler throws.
        Journal().push_back(label + ":" + n.name);
        if (!nested.empty()) NotificationCenter::DefaultCenter()->PostNotification(this, nested);
        if (addDuringDelivery) NotificationCenter::DefaultCenter()->AddObserver(addDuringDelivery, "OutSide");
        if (removeDuringDelivery) NotificationCenter::DefaultCenter()->RemoveObserver(removeDuringDelivery, "OutSide");
        if (disableDuringDelivery) disableDuringDelivery->SetEnabled(false);
        // The object still exists for the rest of the frame; the bus has to notice the pending
        // destruction by itself.
        if (destroyDuringDelivery) engine::Destroy(destroyDuringDelivery);
        // Comes last, so the other actions have been carried out before the exception leaves the
        // handler.
        if (throwOnDelivery) throw std::runtime_error("probe failure");
    }
    void GoodChange(const NotificationCenter::Notification& n) {
        Journal().push_back(label + ":" + n.name);
        lastSender = n.sender.Get();
        // The data may be absent, and so may the key; in both cases lastCount keeps its former
        // value, -1 at the start.
        if (n.data) {
            auto it = n.data->find("count");
            if (it != n.data->end()) lastCount = it->second.AsInt();
        }
    }
    std::string label;
    std::string nested;
    engine::Component* addDuringDelivery = nullptr;
    engine::Component* removeDuringDelivery = nullptr;
    bool throwOnDelivery = false;
    engine::Component* disableDuringDelivery = nullptr;
    engine::Object* destroyDuringDelivery = nullptr;  // a component or an object, destroyed at the frame's end
    engine::Component* lastSender = nullptr;
    int lastCount = -1;
};
ENGINE_COMPONENT(BusProbe, engine::Component)
void BusProbe::Describe(engine::TypeBuilder<BusProbe>& t) {
    // Handlers are found by these names, which are also the notification names. A component that
    // registers no such method is passed over.
    t.Method("OutSide", &BusProbe::OutSide);
    t.Method("GoodChange", &BusProbe::GoodChange);
}

// A second receiver type on the same object: every component with the method receives the call.
class BusProbeSibling : public engine::Component {
    ENGINE_TYPE(BusProbeSibling)
    void OutSide() { Journal().push_back("sibling:OutSide"); }
};
ENGINE_COMPONENT(BusProbeSibling, engine::Component)
void BusProbeSibling::Describe(engine::TypeBuilder<BusProbeSibling>& t) {
    // This handler takes no argument, unlike the probe's, so the tests cover both forms of
    // receiver.
    t.Method("OutSide", &BusProbeSibling::OutSide);
}

class NotificationCenterTest : public ::testing::Test {
protected:
    // Each test starts with a bus of its own world: the default one an earlier test's world left behind is forgotten.
    NotificationCenterTest() {
        // The world member has already been built at this point, so the first request for the bus
        // creates one inside the new world.
        Journal().clear();
        NotificationCenter::defaultCenter = nullptr;
    }
    // Each probe gets an object of its own, so destroying one object takes out a single observer
    // unless a test links them.
    BusProbe* Probe(const std::string& label) {
        auto* p = GameObject::Create("Probe " + label)->AddComponent<BusProbe>();
        p->label = label;
        return p;
    }
    // Asks for the default bus on every call instead of keeping a pointer, so it also gives the
    // right one after a scene load.
    NotificationCenter* Bus() { return NotificationCenter::DefaultCenter(); }
    engine::testing::World world;
};

TEST_F(NotificationCenterTest, DefaultCenterIsOneSceneObject) {
    NotificationCenter* bus = Bus();
    EXPECT_EQ(Bus(), bus);
    EXPECT_EQ(bus->gameObject()->name(), "Default Notification Center");
    // The bus belongs to its scene and goes with it, which the scene load test at the end relies
    // on.
    EXPECT_FALSE(bus->gameObject()->keptAcrossLoads);
}

TEST_F(NotificationCenterTest, RegisteringTwiceDeliversOnce) {
    BusProbe* a = Probe("a");
    Bus()->AddObserver(a, "OutSide");
    Bus()->AddObserver(a, "OutSide");
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide"}));
}

TEST_F(NotificationCenterTest, NamesWithoutListsAndEmptyNamesAreLogged) {
    Bus()->PostNotification(nullptr, "MissionComplete");
    EXPECT_TRUE(world.log().Contains("Notify list not found in PostNotification: MissionComplete"));
    Bus()->PostNotification(nullptr, "");
    EXPECT_TRUE(world.log().Contains("Null name sent to PostNotification."));
    Bus()->AddObserver(Probe("a"), "");
    EXPECT_TRUE(world.log().Contains("Null name specified for notification in AddObserver."));
    // The rejected registration must not leave a list under the empty name.
    EXPECT_FALSE(Bus()->HasList(""));
}

TEST_F(NotificationCenterTest, EveryReceiverOfTheObjectIsCalledAndOthersAreSkippedSilently) {
    BusProbe* a = Probe("a");
    // The sibling is never registered. It is called because it sits on the same object as the
    // registered probe.
    a->gameObject()->AddComponent<BusProbeSibling>();
    auto* mute = GameObject::Create("Mute")->AddComponent<BusProbeSibling>();
    Bus()->AddObserver(a, "OutSide");
    Bus()->AddObserver(mute, "GoodChange");  // no GoodChange method there
    Bus()->PostNotification(nullptr, "OutSide");
    // Cleared so that the check at the end sees only what the second post logs, which must be
    // nothing despite the observer without a matching method.
    world.log().Clear();
    Bus()->PostNotification(nullptr, "GoodChange");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "sibling:OutSide"}));
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(NotificationCenterTest, SenderAndDataReachTheHandler) {
    BusProbe* a = Probe("a");
    BusProbe* sender = Probe("sender");
    Bus()->AddObserver(a, "GoodChange");
    Bus()->PostNotification(sender, "GoodChange", {{"count", engine::Value(3)}});
    EXPECT_EQ(a->lastSender, sender);
    EXPECT_EQ(a->lastCount, 3);
}

TEST_F(NotificationCenterTest, DestroyedObserversAreSkippedAndPruned) {
    BusProbe* a = Probe("a");
    BusProbe* b = Probe("b");
    BusProbe* c = Probe("c");
    for (auto* p : {a, b, c}) Bus()->AddObserver(p, "OutSide");
    // The middle one of three, so the observers on both sides must survive the pruning and keep
    // their order.
    engine::Destroy(b->gameObject());
    world.Step();
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "c:OutSide"}));
    EXPECT_EQ(Bus()->ObserversOf("OutSide"), (std::vector<engine::Component*>{a, c}));

    // A list emptied by pruning stays, so a later post logs nothing.
    engine::Destroy(a->gameObject());
    engine::Destroy(c->gameObject());
    world.Step();
    // This post finds only destroyed observers and prunes the list down to nothing; the one after
    // it meets the empty list.
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_TRUE(Bus()->HasList("OutSide"));
    world.log().Clear();
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_FALSE(world.log().Contains("Notify list not found"));
}

TEST_F(NotificationCenterTest, NestedPostsAreDeliveredBeforeTheOuterOneGoesOn) {
    BusProbe* a = Probe("a");
    BusProbe* b = Probe("b");
    BusProbe* c = Probe("c");
    a->nested = "GoodChange";
    Bus()->AddObserver(a, "OutSide");
    Bus()->AddObserver(b, "OutSide");
    Bus()->AddObserver(c, "GoodChange");
    Bus()->PostNotification(nullptr, "OutSide");
    // The nested post runs to its end inside a's handler, so c comes before b although b was next
    // in the outer list.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "c:GoodChange", "b:OutSide"}));
}

TEST_F(NotificationCenterTest, ChangesDuringDeliveryApplyToTheNextPost) {
    BusProbe* a = Probe("a");
    BusProbe* b = Probe("b");
    BusProbe* late = Probe("late");
    a->addDuringDelivery = late;
    a->removeDuringDelivery = b;
    Bus()->AddObserver(a, "OutSide");
    Bus()->AddObserver(b, "OutSide");
    Bus()->PostNotification(nullptr, "OutSide");
    // The two changes differ in timing: the removed observer is already left out of the running
    // post, while the added one has to wait for the next.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide"}));
    // Switched off so the second post shows the effect of the first one's changes without making
    // new ones.
    a->addDuringDelivery = nullptr;
    a->removeDuringDelivery = nullptr;
    Journal().clear();
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "late:OutSide"}));
}

TEST_F(NotificationCenterTest, ObserversSwitchedOffDuringADeliveryAreSkipped) {
    BusProbe* a = Probe("a");
    BusProbe* b = Probe("b");
    BusProbe* off = Probe("off");
    off->SetEnabled(false);  // already off when the post starts: still reached
    a->disableDuringDelivery = b;
    for (auto* p : {a, b, off}) Bus()->AddObserver(p, "OutSide");
    Bus()->PostNotification(nullptr, "OutSide");
    // What counts is a change during the post: b was on when it started and is skipped, while the
    // probe that was off from the beginning is still called.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "off:OutSide"}));
}

TEST_F(NotificationCenterTest, ObserversDestroyedDuringADeliveryAreSkipped) {
    // Destroy is deferred to the end of the frame, yet an observer destroyed by an earlier handler of the same
    // post (itself, its object or a parent of it) does not take part any more; the rest still do.
    BusProbe* a = Probe("a");
    BusProbe* itself = Probe("itself");
    BusProbe* object = Probe("object");
    BusProbe* child = Probe("child");
    BusProbe* parentGone = Probe("parent");
    // The child hangs under an object that is not itself an observer, so it is lost only through
    // its parent.
    child->transform()->SetParent(parentGone->transform(), false);
    BusProbe* z = Probe("z");
    // Destroys the component alone, whereas the two cases below destroy a whole object and a
    // parent object.
    a->destroyDuringDelivery = itself;
    itself->destroyDuringDelivery = nullptr;
    BusProbe* second = Probe("second");
    second->destroyDuringDelivery = object->gameObject();
    BusProbe* third = Probe("third");
    third->destroyDuringDelivery = parentGone->gameObject();
    // Each destroyer is registered ahead of its target, since delivery follows this order; z
    // stands last to show that the post goes on to the end.
    for (auto* p : {a, itself, second, object, third, child, z}) Bus()->AddObserver(p, "OutSide");
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "second:OutSide", "third:OutSide", "z:OutSide"}));
}

TEST_F(NotificationCenterTest, AFailingObserverDoesNotStopTheOthers) {
    BusProbe* a = Probe("a");
    BusProbe* b = Probe("b");
    a->throwOnDelivery = true;
    Bus()->AddObserver(a, "OutSide");
    Bus()->AddObserver(b, "OutSide");
    Bus()->PostNotification(nullptr, "OutSide");
    // The failing probe has its entry because it writes before throwing, and b is still reached.
    // The exception ends up in the log as an error instead of leaving the post.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a:OutSide", "b:OutSide"}));
    EXPECT_TRUE(world.log().ContainsAt(engine::LogLevel::Error, "probe failure"));
}

TEST_F(NotificationCenterTest, RemovingTheLastObserverDropsTheList) {
    BusProbe* a = Probe("a");
    Bus()->AddObserver(a, "OutSide");
    Bus()->RemoveObserver(a, "OutSide");
    // Removing from a name that has no list must do no harm.
    Bus()->RemoveObserver(a, "NeverRegistered");
    // Removing the last observer by hand drops the list, so the next post logs that it is missing.
    // A list emptied by pruning stays instead.
    EXPECT_FALSE(Bus()->HasList("OutSide"));
    Bus()->PostNotification(nullptr, "OutSide");
    EXPECT_TRUE(world.log().Contains("Notify list not found in PostNotification: OutSide"));
}

TEST_F(NotificationCenterTest, ASceneLoadGivesAFreshBus) {
    // The load needs a scene list that knows the scene "Garage", so the test points the engine at
    // its own fixtures.
    engine::Scenes::SetBuildListPath(std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "metagame" /
                                     "scenes" / "build.json");
    // An observer that survives the load: its registration still dies with the old bus.
    BusProbe* kept = Probe("kept");
    // With the observer kept alive, an empty journal after the load can only mean that its
    // registration was lost, not that the observer was.
    engine::Scenes::KeepAcrossLoads(kept->gameObject());
    NotificationCenter* oldBus = Bus();
    // The reference turns empty once the object is destroyed, while the plain pointer would tell
    // nothing after the load.
    engine::Ref<NotificationCenter> oldRef = oldBus;
    oldBus->AddObserver(kept, "OutSide");

    ASSERT_TRUE(engine::Scenes::LoadNow("Garage"));
    EXPECT_FALSE(oldRef);
    NotificationCenter* fresh = Bus();
    // The bus is created in the newly loaded scene, not carried over from the old one.
    EXPECT_EQ(fresh->gameObject()->scene()->name(), "Garage");
    fresh->PostNotification(nullptr, "OutSide");
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(world.log().Contains("Notify list not found in PostNotification: OutSide"));

    // A new registration shows that the fresh bus works and that the earlier silence came from the
    // lost list.
    BusProbe* newcomer = Probe("new");
    fresh->AddObserver(newcomer, "OutSide");
    fresh->PostNotification(nullptr, "OutSide");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"new:OutSide"}));
}

}  // namespace
