// The drop-down: layout numbers per direction, building and reusing elements, the value and its event, folding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dev/drop_down_item.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using namespace engine::ui;
using devkit::DropDownDirction;
using devkit::DropDownItem;
using devkit::DropDownItemElement;

using Strings = std::vector<std::string>;

// One direction with its expected numbers. Sizes are measured along the axis the list grows on:
// heights for up and down, widths for left and right.
struct LayoutCase {
    DropDownDirction direction;
    int count;
    // Header plus all elements: 30 + 4 x 20 = 110 vertically, 100 + 3 x 80 = 340 horizontally.
    // With no elements only the header's 30 is left.
    float containerSize;
    // 0 is x and 1 is y.
    int axis;
    // The edge the list grows from: the bottom edge for up, the top edge for down, the right edge
    // for left and the left edge for right.
    Vector2 anchor;
    // Header size plus two elements, signed by direction: 30 + 2 x 20 = 70 or 100 + 2 x 80 = 260.
    // It does not depend on the count, so the empty list gives -70 too.
    Vector3 element2;  // where element 2 goes
    // Zero on the growing axis only, so folding flattens the list towards the header and leaves
    // its other side at full size.
    Vector3 foldScale;
};

TEST(DropDownLayout, PerDirection) {
    // A 100 x 30 header and 80 x 20 elements.
    const LayoutCase cases[] = {
        {DropDownDirction::Up, 4, 110, 1, {0.5f, 0}, {0, 70, 0}, {1, 0, 1}},
        {DropDownDirction::Down, 4, 110, 1, {0.5f, 1}, {0, -70, 0}, {1, 0, 1}},
        {DropDownDirction::Left, 3, 340, 0, {1, 0.5f}, {-260, 0, 0}, {0, 1, 1}},
        {DropDownDirction::Right, 3, 340, 0, {0, 0.5f}, {260, 0, 0}, {0, 1, 1}},
        {DropDownDirction::Down, 0, 30, 1, {0.5f, 1}, {0, -70, 0}, {1, 0, 1}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const auto l = devkit::ComputeDropDownLayout(c.direction, {100, 30}, {80, 20}, c.count);
        EXPECT_FLOAT_EQ(l.containerSize, c.containerSize);
        EXPECT_EQ(l.axis, c.axis);
        EXPECT_EQ(l.anchor, c.anchor);
        EXPECT_EQ(l.ElementPosition(2), c.element2);
        EXPECT_EQ(l.foldScale, c.foldScale);
    }
}

// Both anchors sit on the same point, so the size delta is the exact size whatever the parent
// measures.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 size) {
    auto* go = GameObject::CreateWithTransform<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    return rt;
}

// Builds an element with the parts the drop-down works with: a button to click, a check mark that
// shows the selection, and a label. It serves as template and as header.
DropDownItemElement* Element(const std::string& name, Transform* parent, Vector2 size) {
    RectTransform* rt = Rect(name, parent, size);
    rt->gameObject()->AddComponent<Image>();
    rt->gameObject()->AddComponent<Button>();
    auto* el = rt->gameObject()->AddComponent<DropDownItemElement>();
    RectTransform* check = Rect("Check", rt, {10, 10});
    el->checkImage = check->gameObject()->AddComponent<Image>();
    RectTransform* label = Rect("Label", rt, size);
    el->elementText = label->gameObject()->AddComponent<Text>();
    return el;
}

// A canvas holding one drop-down like the developer menu's: header, list container with a canvas group, item
// template, background mask and arrow.
class DropDownTest : public ::testing::Test {
public:
    void SetUp() override {
        Screen::SetSize(800, 600);
        canvas = GameObject::CreateWithTransform<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform* root = Rect("Drop", canvas->transform(), {100, 30});
        drop = root->gameObject()->AddComponent<DropDownItem>();
        drop->menuBgMask = Rect("BgMask", root, {0, 0});
        // The mask starts hidden, and the list starts transparent, which matches a folded menu.
        drop->menuBgMask->gameObject()->SetActive(false);
        drop->itemButtonRoot = Rect("Items", root, {100, 0});
        drop->itemButtonRoot->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
        // The template lives inside the container it fills, so it counts among the container's
        // children next to the built elements.
        drop->itemPrefab = Element("ItemPrefab", drop->itemButtonRoot.Get(), {80, 20});
        drop->selectValue = Element("Header", root, {100, 30});
        drop->foldArrowFlag = Rect("Arrow", drop->selectValue->transform(), {10, 10});
        // Records the value at the moment of the event, so the tests can check both how often it
        // fired and with what.
        drop->ValueChangeEvent.AddListener([this](DropDownItem* d) { events.push_back(d->Value()); });
    }
    // A snapshot of plain pointers. Comparing two snapshots shows whether an element was reused or
    // built anew.
    std::vector<DropDownItemElement*> Elements() const {
        std::vector<DropDownItemElement*> out;
        for (auto& r : drop->itemButtons) out.push_back(r.Get());
        return out;
    }

    engine::testing::World world;
    GameObject* canvas = nullptr;
    DropDownItem* drop = nullptr;
    Strings events;
};

TEST_F(DropDownTest, BuildsReusesAndDropsElements) {
    drop->Init(std::make_shared<Strings>(Strings{"a", "b", "c"}), "b");
    const auto first = Elements();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1]->text(), "b");
    EXPECT_EQ(first[1]->gameObject()->name(), "b");
    EXPECT_FALSE(drop->itemPrefab->gameObject()->activeSelf());
    EXPECT_TRUE(first[1]->checkImage->enabled());
    EXPECT_FALSE(first[0]->checkImage->enabled());
    EXPECT_EQ(drop->selectValue->text(), "b");
    // Elements are laid out below the header, the container folded.
    EXPECT_EQ(first[2]->elementRect()->anchoredPosition3D(), Vector3(0, -30 - 2 * 20, 0));
    EXPECT_EQ(drop->itemButtonRoot->localScale(), Vector3(1, 0, 1));
    EXPECT_TRUE(drop->foldFlag);

    // Growing from three to five keeps the first three objects and adds two, so references to
    // existing elements stay good.
    drop->Init(std::make_shared<Strings>(Strings{"a", "b", "c", "d", "e"}), "b");
    const auto grown = Elements();
    ASSERT_EQ(grown.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grown[i], first[i]) << "element " << i << " is reused";
    EXPECT_EQ(grown[4]->text(), "e");

    drop->Init(std::make_shared<Strings>(Strings{"a", "b"}), "b");
    // The list is already short here, although the three surplus objects remain in the scene until
    // the step below.
    EXPECT_EQ(Elements().size(), 2u);
    world.Step();  // destroys happen at the end of the frame
    EXPECT_FALSE(drop->itemButtons.empty());
    int left = 0;
    for (int i = 0; i < drop->itemButtonRoot->childCount(); ++i) ++left;
    EXPECT_EQ(left, 3) << "the template and two elements";
    EXPECT_TRUE(events.empty()) << "values from the list fire no event";
}

TEST_F(DropDownTest, ValueOutsideTheListBecomesEmptyOnce) {
    drop->Init(std::make_shared<Strings>(Strings{"a", "b"}), "a");
    EXPECT_TRUE(events.empty());
    // The value is a before this call and zz is not in the list, so it turns into an empty string:
    // one error line and one event.
    drop->Init(std::make_shared<Strings>(Strings{"a", "b"}), "zz");
    EXPECT_EQ(events, Strings{""});
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Drop didn't have a selection of Value(zz)"));
    drop->SetValue("b");
    // Setting the value it already has fires nothing, hence a single b in the record.
    drop->SetValue("b");
    EXPECT_EQ(events, (Strings{"", "b"}));
    // Init with a list only keeps a listed value, else takes the first entry without an event.
    drop->Init(std::make_shared<Strings>(Strings{"x", "y"}));
    // The value was b, which the new list lacks.
    EXPECT_EQ(drop->Value(), "x");
    EXPECT_EQ(events, (Strings{"", "b"}));
}

TEST_F(DropDownTest, ClickingElementsSetsTheValue) {
    drop->Init(std::make_shared<Strings>(Strings{"a", "b", "c"}), "a");
    auto els = Elements();
    // Raises the button's own click event, so the path from button through element to drop-down is
    // covered and not just SetValue.
    els[2]->GetComponent<Button>()->onClick.Invoke(els[2]);
    EXPECT_EQ(drop->Value(), "c");
    EXPECT_TRUE(els[2]->checkImage->enabled());
    EXPECT_FALSE(els[0]->checkImage->enabled());
    // An element that is not one of the list's turns every mark off and empties the value.
    drop->OnElementToggle(drop->itemPrefab.Get());
    EXPECT_EQ(drop->Value(), "");
    for (auto* e : els) EXPECT_FALSE(e->checkImage->enabled());
    EXPECT_EQ(events, (Strings{"c", ""}));
}

TEST_F(DropDownTest, OpeningLiftsAboveTheCanvasAndFoldingPutsItBack) {
    drop->Init(std::make_shared<Strings>(Strings{"a", "b"}), "a");
    // Remembered before opening, because opening changes the parent and folding has to restore it.
    Transform* home = drop->transform()->parent();
    drop->ToggleFold(false);
    EXPECT_FALSE(drop->foldFlag);
    EXPECT_TRUE(drop->menuBgMask->gameObject()->activeSelf());
    EXPECT_EQ(drop->transform()->parent(), canvas->transform());
    const int n = canvas->transform()->childCount();
    EXPECT_EQ(canvas->transform()->GetChild(n - 1), drop->transform()) << "the menu draws last";
    EXPECT_EQ(canvas->transform()->GetChild(n - 2), drop->menuBgMask.Get()) << "the background right below it";
    // Stretched to the canvas's upper right corner while the menu is open; it was built with size
    // zero.
    EXPECT_EQ(drop->menuBgMask->anchorMax(), Vector2(1, 1));
    drop->ToggleFold(true);
    EXPECT_FALSE(drop->menuBgMask->gameObject()->activeSelf());
    EXPECT_EQ(drop->menuBgMask->parent(), drop->transform());
    EXPECT_EQ(drop->transform()->parent(), home);
}

TEST_F(DropDownTest, AFullUnfoldTakesHalfASecondAndAnInterruptedOneWhatIsLeft) {
    drop->Init(std::make_shared<Strings>(Strings{"a", "b"}), "a");
    drop->ToggleFold(false);
    // A full unfold takes 0.5 s: at 0.45 s it is still running, and at 0.55 s scale and alpha have
    // both reached 1.
    world.RunFor(0.45);
    EXPECT_LT(drop->itemButtonRoot->localScale().y, 1.0f);
    world.RunFor(0.1);
    EXPECT_FLOAT_EQ(drop->itemButtonRoot->localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(drop->itemButtonRoot->gameObject()->GetComponent<CanvasGroup>()->alpha, 1.0f);
    // Fold half way, then open again: about a quarter of a second is left.
    drop->ToggleFold(true);
    world.RunFor(0.25);
    // Wide bounds around one half, so the test does not depend on the exact curve or frame length.
    const float half = drop->itemButtonRoot->localScale().y;
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    drop->ToggleFold(false);
    // With about 0.25 s left, 0.18 s is too short and 0.30 s is enough. A restart that took the
    // full 0.5 s would fail the last check.
    world.RunFor(0.18);
    EXPECT_LT(drop->itemButtonRoot->localScale().y, 1.0f);
    world.RunFor(0.12);
    EXPECT_FLOAT_EQ(drop->itemButtonRoot->localScale().y, 1.0f);
}

TEST_F(DropDownTest, StaticInitSharesOneListAndSkipsMissingEntries) {
    RectTransform* other = Rect("Other", canvas->transform(), {100, 30});
    // This one has no header, template or container set, so Init also has to cope with a bare
    // drop-down.
    auto* second = other->gameObject()->AddComponent<DropDownItem>();
    // The null entry is logged with its index and passed over; the entry after it is still set up.
    DropDownItem::Init(Strings{"p", "q"}, "q", {drop, nullptr, second});
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "Init items Null Element Item At Index 1 -> "));
    EXPECT_EQ(drop->itemList, second->itemList);
    // Both hold the same list object, not equal copies, so an entry added through one is seen by
    // the other and r becomes a valid value for it.
    drop->itemList->push_back("r");
    EXPECT_EQ(second->itemList->size(), 3u);
    int heard = 0;
    DropDownItem::AddListener([&](DropDownItem*) { ++heard; }, {nullptr, second});
    EXPECT_TRUE(world.log().ContainsAt(LogLevel::Error, "AddListener items Null Element Item At Index 0 -> "));
    second->SetValue("r");
    // The listener was attached to the second drop-down only, and its one change is heard once.
    EXPECT_EQ(heard, 1);
}

TEST(DropDownElement, ToggleRaisesItsEventOnlyOnChange) {
    engine::testing::World world;
    auto* go = GameObject::CreateWithTransform<RectTransform>("E");
    auto* el = go->AddComponent<DropDownItemElement>();
    el->checkImage = go->AddComponent<Image>();
    int raised = 0;
    el->toggleEvent.AddListener([&] { ++raised; });
    // A new element starts switched on, so this is no change and raises nothing.
    el->SetIsOn(true);  // already on
    EXPECT_EQ(raised, 0);
    el->Toggle();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(el->checkImage->enabled());
    // Switches the check mark back on while the count stays at 1: the mark follows the state, with
    // or without the event.
    el->SetToggleWithoutEvent(true);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(el->checkImage->enabled());
}

}  // namespace
