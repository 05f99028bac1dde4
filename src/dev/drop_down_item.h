#pragma once
// The developer screens' drop-down selector. A header element shows the value; opening it unfolds a list of
// elements (one per string of `itemList`) upward, downward, leftward or rightward from the header, lifted above
// everything on the root canvas with a full-screen background behind it; choosing an element sets the value and
// `ValueChangeEvent` tells its listeners. A full fold or unfold takes 0.5 s of real time (an interrupted one takes
// what its remaining part needs). Elements are reused across Init calls and destroyed only when the list shrinks.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace devkit {

// One entry of a drop-down (also its header): a check mark that is on exactly while the element is on.
class DropDownItemElement : public engine::Component {
    ENGINE_TYPE(DropDownItemElement)
    engine::Ref<engine::ui::Image> checkImage;
    engine::Ref<engine::ui::Text> elementText;
    engine::Ref<engine::ui::RectTransform> _elementRect;
    engine::ui::UiEvent<> toggleEvent;
    bool _isOn = true;

    engine::ui::RectTransform* elementRect();
    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void Toggle();
    void Toggle(bool on) { SetIsOn(on); }
    void SetToggleWithoutEvent(bool on);
    // The label's text; writing it also renames the element's object.
    std::string text() const;
    void SetText(const std::string& t);
    engine::Vector2 size();
    bool Equals(const std::string& s) const { return text() == s; }
    bool Equals(const DropDownItemElement& other) const { return Equals(other.text()); }

private:
    void RaiseToggle();
};

enum class DropDownDirction { Up = 0, Down = 1, Left = 2, Right = 3 };

// The numbers of a list's layout: where the elements go and how large their container is.
struct DropDownLayout {
    engine::Vector3 offset{0, 0, 0};     // the first element's place from the anchor point
    engine::Vector3 interval{0, 0, 0};   // from one element to the next
    engine::Vector3 foldScale{1, 0, 1};  // the container's scale when folded
    engine::Vector2 anchor{0.5f, 0};     // anchors and pivot of the container and the elements
    int axis = 1;                        // the axis the container's size runs along (0 width, 1 height)
    float containerSize = 0;             // its size along that axis
    engine::Vector3 ElementPosition(int i) const { return offset + static_cast<float>(i) * interval; }
};
DropDownLayout ComputeDropDownLayout(DropDownDirction direction, engine::Vector2 headerSize,
                                     engine::Vector2 elementSize, int count);

class DropDownItem : public engine::Component {
    ENGINE_TYPE(DropDownItem)
public:
    static inline const std::string emptyValue = "";
    static constexpr float foldTweenTime = 0.5f;

    bool alignElementWithContent = true;
    float preAlignSizeValue = -1;
    bool AutoInit = false;
    float autoInitDelayTime = 0;
    bool foldFlag = true;
    engine::Vector3 foldScale{1, 0, 1};
    engine::Vector3 unfoldScale{1, 1, 1};
    DropDownDirction direction = DropDownDirction::Down;
    engine::Vector3 foldArrowRotation{0, 0, 90};
    engine::Vector3 unfoldArrowRotation{0, 0, 0};
    engine::Ref<engine::ui::RectTransform> foldArrowFlag;
    engine::Ref<DropDownItemElement> selectValue;
    engine::Ref<DropDownItemElement> itemPrefab;
    engine::Ref<engine::ui::RectTransform> itemButtonRoot;
    engine::Ref<engine::ui::RectTransform> menuBgMask;
    engine::Ref<engine::Transform> _menuRoot;
    engine::Vector3 offset{0, 0, 0}, interval{0, 0, 0};
    // The values in display order; drop-downs set up together share one list.
    std::shared_ptr<std::vector<std::string>> itemList = std::make_shared<std::vector<std::string>>();
    std::vector<engine::Ref<DropDownItemElement>> itemButtons;
    engine::ui::UiEvent<DropDownItem*> ValueChangeEvent;
    engine::Ref<engine::ui::Canvas> _rootCanvas;
    int oldSiblingIndex = -1;
    engine::Ref<engine::Transform> oldParent;

    engine::Transform* menuRoot();
    engine::ui::Canvas* rootCanvas();
    const std::string& Value() const { return _value; }
    void SetValue(const std::string& v);

    void Init();
    void Init(std::shared_ptr<std::vector<std::string>> targetList);
    void Init(const std::string& selectItem);
    void Init(std::shared_ptr<std::vector<std::string>> targetList, const std::string& selectItem);
    void ToggleFold();
    void ToggleFold(bool flag);
    void OnElementToggle(DropDownItemElement* clickItem);
    void SetSortOrder(bool topFlag);
    void UpdateSizeInfo();
    void UpdateSizeInfo(DropDownDirction dir);

    // Every drop-down of the array gets the same list object; missing entries are logged and skipped.
    static void Init(const std::vector<std::string>& list, const std::string& selectItem,
                     const std::vector<DropDownItem*>& items);
    static void AddListener(std::function<void(DropDownItem*)> listener, const std::vector<DropDownItem*>& items);

    void Start() override;

    // Content's view of the list and the value (stored as they stand, no event).
    std::vector<std::string> ItemListValue() const { return *itemList; }
    void SetItemListValue(std::vector<std::string> v) { itemList = std::make_shared<std::vector<std::string>>(std::move(v)); }
    void SetStoredValue(std::string v) { _value = std::move(v); }

private:
    void AlignSizes();
    void RefreshShown();
    std::string _value;
};

}  // namespace devkit
