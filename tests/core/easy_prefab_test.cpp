// Layout records: triples written and read back (lists, case, blanks, empty text, unsupported types, missing
// fields, bad values), a captured hierarchy rebuilt with the same objects, names, poses and fields, records
// without a template or with a depth below no open parent skipped with a log, and objects that make their own
// children stored without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/easy_prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A component with one field of each kind that travels.
class LayoutProbe : public EasyPrefabExData {
    ENGINE_TYPE(LayoutProbe)
    bool flag = false;
    int number = 0;
    float amount = 0;
    std::string label;
    std::vector<float> weights;
    std::vector<int> counts;
    std::vector<bool> switches;
    // The base call comes first, then one registration per field. That order becomes the order of
    // dataList, and TriplesWriteAndReadBack compares the whole list, so moving a line here changes
    // its expected texts.
    void GetExData() override {
        EasyPrefabExData::GetExData();
        RegisterValue(flag, "flag");
        RegisterValue(number, "number");
        RegisterValue(amount, "amount");
        RegisterValue(label, "label");
        RegisterListValue(weights, "weights");
        RegisterListValue(counts, "counts");
        RegisterListValue(switches, "switches");
    }
};
ENGINE_COMPONENT(LayoutProbe, EasyPrefabExData)
void LayoutProbe::Describe(engine::TypeBuilder<LayoutProbe>& t) {
    // These names must match those given to RegisterValue in GetExData: a triple carries just the
    // name, and SetExData logs "didn't have a field" for one the component lacks.
    t.Field("flag", &LayoutProbe::flag);
    t.Field("number", &LayoutProbe::number);
    t.Field("amount", &LayoutProbe::amount);
    t.Field("label", &LayoutProbe::label);
    t.Field("weights", &LayoutProbe::weights);
    t.Field("counts", &LayoutProbe::counts);
    t.Field("switches", &LayoutProbe::switches);
}

// Builds a template from JSON text put together by hand, with EasyPrefabNode always the first
// component so that the built objects can be captured and cleaned. components is raw JSON for
// further entries, without a leading comma: the LayoutProbe text gives a list of two. Nothing is
// escaped, so a quote in name would break the JSON.
std::shared_ptr<engine::Template> Tpl(const std::string& name, const std::string& components = "") {
    const std::string text = "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"EasyPrefabNode\"}" +
                             (components.empty() ? "" : ", " + components) + "]}";
    return engine::Template::Parse(text, "Test/" + name, name + ".template.json");
}

class EasyPrefabTest : public ::testing::Test {
protected:
    engine::testing::World world;
};

TEST_F(EasyPrefabTest, TriplesWriteAndReadBack) {
    auto* probe = GameObject::Create("Probe")->AddComponent<LayoutProbe>();
    probe->flag = true;
    probe->number = -12;
    probe->amount = 0.5f;
    // A comma in plain text does not split it. List types are cut at commas, but this has to come
    // back as one string.
    probe->label = "a, b";
    probe->weights = {1.5f, 2};
    probe->counts = {};
    probe->switches = {true, false};
    probe->GetExData();
    std::vector<std::string> texts;
    for (const auto& d : probe->dataList) texts.push_back(d.ToString());
    // Each text is the name, the type and the value, with a blank before the value that is not
    // part of it. Booleans become True and False, 2 is written without decimals, and an empty list
    // leaves the value empty.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "(flag,System.Boolean, True)", "(number,System.Int32, -12)", "(amount,System.Single, 0.5)",
                         "(label,System.String, a, b)", "(weights,List.System.Single, 1.5,2)",
                         "(counts,List.System.Int32, )", "(switches,List.System.Boolean, True,False)"}));
    auto* copy = GameObject::Create("Copy")->AddComponent<LayoutProbe>();
    // Starts non-empty, so the check below proves that an empty value clears the list instead of
    // leaving it as it was.
    copy->counts = {9};
    copy->SetExData(probe->dataList);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(copy->number, -12);
    EXPECT_FLOAT_EQ(copy->amount, 0.5f);
    EXPECT_EQ(copy->label, "a, b");
    EXPECT_EQ(copy->weights, (std::vector<float>{1.5f, 2}));
    EXPECT_TRUE(copy->counts.empty());
    EXPECT_EQ(copy->switches, (std::vector<bool>{true, false}));
    // Tiny values are written without an exponent and read back the same.
    EXPECT_EQ(EasyPrefabExData::FloatText(1e-7f).find('e'), std::string::npos);
    // Compared exactly, not nearly: the text has to hold enough digits for the same float to come
    // back.
    EXPECT_EQ(*engine::text::ParseFloat(EasyPrefabExData::FloatText(1e-7f)), 1e-7f);
}

TEST_F(EasyPrefabTest, ReadingIsLenientWhereItMayBeAndLogsWhatItCannotUse) {
    struct Case {
        EasyPrefabsStringData triple;
        std::string expectLog;  // empty: nothing logged
    } cases[] = {
        {{"counts", "List.System.Int32", " 1, 2 ,3"}, ""},
        {{"flag", "System.Boolean", "true"}, ""},
        {{"amount", "System.Single", "1e-3"}, ""},
        {{"label", "List.System.String", "x,y"}, ""},  // not restored, silently
        {{"missing", "System.Int32", "3"}, "Probe didn't have a field :(missing)"},
        {{"number", "System.Int32", "3.5"}, "Probe -> Field Name number Set Value Error  -> type System.Int32 ->value  3.5"},
        {{"flag", "System.Boolean", "yes"}, "Probe -> Field Name flag Set Value Error  -> type System.Boolean ->value  yes"},
        {{"counts", "List.System.Int32", "1,,2"}, "Set Value Error  -> type List.System.Int32 ->value  1,,2"},
    };
    // A new probe for each row, so a value set by one row can't hide a failure in the next.
    for (const Case& c : cases) {
        auto* probe = GameObject::Create("Probe")->AddComponent<LayoutProbe>();
        // Cleared after the probe is made, so that the empty-log check covers SetExData alone.
        world.log().Clear();
        // The second triple shows that reading goes on: in the "3.5" row number is refused first
        // and then set to 7 by the same call.
        probe->SetExData({c.triple, {"number", "System.Int32", "7"}});
        EXPECT_EQ(probe->number, 7) << c.triple.ToString();  // the triple after a bad one still applies
        if (c.expectLog.empty()) {
            EXPECT_TRUE(world.log().lines().empty()) << c.triple.ToString();
        } else {
            EXPECT_TRUE(world.log().Contains(c.expectLog)) << c.triple.ToString();
        }
        if (c.expectLog.empty()) {
            // Blanks around the items of " 1, 2 ,3" are dropped, while the empty item in "1,,2"
            // makes that list an error. The enclosing condition keeps failing rows out, so a name
            // here means the row that was accepted.
            if (c.triple.Name == "counts") { EXPECT_EQ(probe->counts, (std::vector<int>{1, 2, 3})); }
            if (c.triple.Name == "flag") { EXPECT_TRUE(probe->flag); }
            if (c.triple.Name == "amount") { EXPECT_FLOAT_EQ(probe->amount, 0.001f); }
            if (c.triple.Name == "label") { EXPECT_TRUE(probe->label.empty()); }
        }
    }
}

TEST_F(EasyPrefabTest, ACapturedLayoutRebuildsWithTheSameObjectsPosesAndFields) {
    auto leaf = Tpl("Leaf", "{\"type\": \"LayoutProbe\"}");
    auto box = Tpl("Box");
    GameObject* root = GameObject::Create("Root");
    auto* loader = root->AddComponent<EasyPrefabNode>();
    // A (depth 0) holding B (depth 1) and a sibling C (depth 0): the records are A(0, first), B(1, first), C(0).
    loader->nodeList = {
        {"A", Vector3(1, 0, 2), Vector3(0, 90, 0), Vector3(1), 0, box, {}, true, {}},
        {"B", Vector3(0, 1, 0), Vector3(0, 0, 0), Vector3(2, 2, 2), 1, leaf, {{"number", "System.Int32", "4"}}, true, {}},
        {"C", Vector3(-3, 0, 0), Vector3(10, 20, 30), Vector3(1), 0, leaf, {{"label", "System.String", "c"}}, false, {}},
    };
    world.Step();
    loader->LoadAsset();
    // Depth decides the parent: B at depth 1 goes under A, the last object at depth 0, and C at
    // depth 0 goes back under Root, which leaves Root with two children.
    ASSERT_EQ(root->transform()->childCount(), 2);
    engine::Transform* a = root->transform()->GetChild(0);
    engine::Transform* c = root->transform()->GetChild(1);
    EXPECT_EQ(a->gameObject()->name(), "A");
    EXPECT_EQ(c->gameObject()->name(), "C");
    ASSERT_EQ(a->childCount(), 1);
    engine::Transform* b = a->GetChild(0);
    EXPECT_EQ(b->gameObject()->name(), "B");
    EXPECT_EQ(b->gameObject()->GetComponent<LayoutProbe>()->number, 4);
    EXPECT_EQ(c->gameObject()->GetComponent<LayoutProbe>()->label, "c");
    EXPECT_NEAR(glm::distance(a->localPosition(), Vector3(1, 0, 2)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(b->localScale(), Vector3(2)), 0, 1e-5);
    // The pivot is left at the top of the scene.
    GameObject* pivot = EasyPrefabNode::assetTargetPivot().Get();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->name(), "EasyPrefabNode_LoadAssetPivot");
    EXPECT_EQ(pivot->transform()->parent(), nullptr);

    // Capture what was built (a field changed on the way) and rebuild from the capture.
    b->gameObject()->GetComponent<LayoutProbe>()->number = 5;
    for (engine::Transform* t : {a, b, c}) t->gameObject()->GetComponent<EasyPrefabNode>()->FreashAssetName();
    // A copy, because GetNowData replaces nodeList and the loop below compares the two.
    const std::vector<EasyPrefabNodeData> before = loader->nodeList;
    loader->GetNowData();
    ASSERT_EQ(loader->nodeList.size(), 3u);
    std::vector<std::pair<std::string, int>> order;
    for (const auto& d : loader->nodeList) order.emplace_back(d.name, d.depth);
    // The capture runs depth first, a parent ahead of its children, which is the order LoadAsset
    // needs to put B under A.
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 1}, {"C", 0}}));
    EXPECT_TRUE(loader->nodeList[0].isFirsrOfChild);
    EXPECT_TRUE(loader->nodeList[1].isFirsrOfChild);
    // C is the second child of Root, so its mark is false; A and B are each the first under their
    // parent.
    EXPECT_FALSE(loader->nodeList[2].isFirsrOfChild);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loader->nodeList[i].prefab, before[i].prefab) << i;
        EXPECT_NEAR(glm::distance(loader->nodeList[i].position, before[i].position), 0, 1e-4) << i;
        EXPECT_NEAR(glm::distance(loader->nodeList[i].scale, before[i].scale), 0, 1e-4) << i;
    }
    loader->LoadAsset();
    // The objects of the first build are gone after this step, and a count of two proves they were
    // replaced, not added to. From here a, b and c must not be used, so the new objects are looked
    // up again.
    world.Step();
    ASSERT_EQ(root->transform()->childCount(), 2);
    engine::Transform* b2 = root->transform()->GetChild(0)->GetChild(0);
    EXPECT_EQ(b2->gameObject()->GetComponent<LayoutProbe>()->number, 5);
    const Vector3 e = root->transform()->GetChild(1)->localEulerAngles();
    EXPECT_NEAR(glm::distance(e, Vector3(10, 20, 30)), 0, 1e-3);
}

TEST_F(EasyPrefabTest, BadRecordsAreSkippedAndSelfMadeChildrenAreNotStored) {
    auto box = Tpl("Box");
    GameObject* root = GameObject::Create("Root");
    auto* loader = root->AddComponent<EasyPrefabNode>();
    // The first record has no template, the second asks for depth 2 when no object at depth 1 is
    // open, and the third is good, so one child remains. Both failures are logged and neither
    // stops the load.
    loader->nodeList = {
        {"NoTemplate", Vector3(0), Vector3(0), Vector3(1), 0, nullptr, {}, true, {}},
        {"TooDeep", Vector3(0), Vector3(0), Vector3(1), 2, box, {}, false, {}},
        {"Kept", Vector3(0), Vector3(0), Vector3(1), 0, box, {}, false, {}},
    };
    world.Step();
    loader->LoadAsset();
    EXPECT_TRUE(world.log().Contains("Prafab :NoTemplate is null"));
    EXPECT_TRUE(world.log().Contains("TooDeep"));
    ASSERT_EQ(root->transform()->childCount(), 1);
    GameObject* kept = root->transform()->GetChild(0)->gameObject();
    // Marks Kept as the maker of its own children, so the capture stops there. OwnChild has an
    // EasyPrefabNode and would otherwise be stored at depth 1.
    kept->GetComponent<EasyPrefabNode>()->CreatBySelf = true;
    GameObject* own = GameObject::Create("OwnChild", kept->transform());
    own->AddComponent<EasyPrefabNode>();
    GameObject::Create("Plain", root->transform());  // not a layout object: neither stored nor removed
    loader->GetNowData();
    ASSERT_EQ(loader->nodeList.size(), 1u);
    EXPECT_EQ(loader->nodeList[0].prefab, box);
    // Removes the children that carry an EasyPrefabNode. They are counted after a step, when the
    // removal has taken effect; Plain has no node and stays.
    loader->CleanNodes();
    world.Step();
    ASSERT_EQ(root->transform()->childCount(), 1);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "Plain");
}

}  // namespace
