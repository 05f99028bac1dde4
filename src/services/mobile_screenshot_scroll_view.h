#pragma once
// The full-screen photo browser: a paged strip that loops over any number of photos with 2 x preLoadCountInSidee
// + 1 recycled views. Page i sits at strip position -i x D (D = the view width plus pagesOffset); every move to a
// target page takes pageMoveDuration seconds of unscaled time; a drag moves the strip and settles on the nearest
// page. Shows "03 / 12", a spinner while the current photo has no picture, and the empty tip without photos.
#include <memory>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/screenshot_data.h"

namespace engine {
class Transform;
class GameObject;
namespace ui {
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace engine
class MobileScreenshotManager;
class MobileScreenshotElement;

class MobileScreenshotScrollView : public engine::Component {
    ENGINE_TYPE(MobileScreenshotScrollView)
    using Data = std::shared_ptr<ScreenshotData>;

    bool setTimeScale = true;
    engine::Ref<MobileScreenshotManager> manager;
    int preLoadCountInSidee = 1;
    int preLoadDataLimit = -1;
    bool loop = true;
    std::vector<Data> dataList;
    std::vector<engine::Ref<MobileScreenshotElement>> screenshotElementList;
    engine::Ref<MobileScreenshotElement> elementTemplate;
    engine::Color elementEmptyColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Transform> showPosition;
    float pagesOffset = 10;
    engine::Ref<engine::Transform> pageRoot;
    float targetPagePosition = 0;
    float pageMoveSpeed = 800;
    float pageMoveDuration = 1;
    int loopClampCount = 5;
    engine::Ref<engine::Transform> loadingFlag;
    float rotationSpeed = 360;
    engine::Ref<engine::ui::Button> leftButton;
    engine::Ref<engine::ui::Button> rightButton;
    engine::Ref<engine::GameObject> emptyListTip;
    engine::Ref<engine::ui::Text> pageIndexText;
    engine::Ref<engine::ui::ScrollRect> pageScrollRect;
    int currentDataIndex = 0;
    int targetDataIndex = 0;
    bool onDraging = false;

    // Shows a photo list at page showIndex (none: stays at the page it shows).
    void Load(const std::vector<Data>& list, int showIndex);
    // Moves `step` pages from the target page.
    void PageStep(int step) { PageStep(step, false); }
    void PageStep(int step, bool withoutTween);
    void PageBack() { PageStep(-1); }
    void PageForward() { PageStep(1); }
    void OnBeginDrag();
    void OnDrag() {}
    void OnEndDrag();

    int CurrentDataIndex();
    void SetCurrentDataIndex(int page);
    int TargetDataIndex() const { return CaculatePageIndex(targetPagePosition); }
    void SetTargetDataIndex(int page);
    float PagePosition() const;
    void SetPagePosition(float x);
    float pageDistance() const;
    float LimitPosition() const { return pageDistance() * static_cast<float>(preLoadCountInSidee); }
    MobileScreenshotElement* currentElement() const;
    Data currentData() const;

    MobileScreenshotElement* Element(int index) const;
    Data Data_(int index) const;  // the photo at the index wrapped over the list (Empty when none)
    static int RepeatIndex(int index, int count);
    int DataIndex(const MobileScreenshotElement* view) const;
    int DataIndex(int viewIndex) const { return DataIndex(Element(viewIndex)); }
    // -p / D to the nearest page, exact halves towards 0.
    int CaculatePageIndex(float position) const;
    // Whether photo i is kept decoded with the page t shown (a window of preLoadDataLimit photos, wrapping).
    static bool InPreloadRange(int i, int t, int limit, int count);
    // "03 / 12" for page index 2 of 12; "0 / 0" for none.
    static std::string PageText(int index, int count);
    // A view name: "Element_" and the index padded to the digits of the view count.
    static std::string ElementName(int index, int count);

    void Update() override;

private:
    void Init();
    void ShowPageElement(int target, bool withoutTween);
    void FreshPagePosition();
    void FreshElementDatas(int page);
    void FreshIndexTextInfo(int index);
};
