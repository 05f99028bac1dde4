/*
 * Turns a list of photos into a strip of pages and keeps a small ring of views placed around the
 * page on show. Page numbers are unbounded and may be negative; they are wrapped over the photo
 * list to pick a photo and over the view list to pick a view. Load and the paging calls set a
 * target position, and the update each frame moves the strip towards it, relocates views, turns
 * the spinner and hands photos to the views. A drag suspends that movement until it ends. The
 * strip position is the source of truth: the current page is computed from it.
 */
#include "services/mobile_screenshot_scroll_view.h"

#include <cmath>
#include <cstdlib>

#include "core/time_manager.h"
#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "services/mobile_screenshot_element.h"
#include "services/mobile_screenshot_manager.h"

ENGINE_COMPONENT(MobileScreenshotScrollView, engine::Component)

void MobileScreenshotScrollView::Describe(engine::TypeBuilder<MobileScreenshotScrollView>& t) {
    t.Field("setTimeScale", &MobileScreenshotScrollView::setTimeScale);
    t.Field("manager", &MobileScreenshotScrollView::manager);
    t.Field("preLoadCountInSidee", &MobileScreenshotScrollView::preLoadCountInSidee);
    t.Field("preLoadDataLimit", &MobileScreenshotScrollView::preLoadDataLimit);
    t.Field("loop", &MobileScreenshotScrollView::loop);
    t.Field("elementTemplate", &MobileScreenshotScrollView::elementTemplate);
    t.Field("elementEmptyColor", &MobileScreenshotScrollView::elementEmptyColor);
    t.Field("showPosition", &MobileScreenshotScrollView::showPosition);
    t.Field("pagesOffset", &MobileScreenshotScrollView::pagesOffset);
    t.Field("pageRoot", &MobileScreenshotScrollView::pageRoot);
    t.Field("pageMoveDuration", &MobileScreenshotScrollView::pageMoveDuration);
    t.Field("loopClampCount", &MobileScreenshotScrollView::loopClampCount);
    t.Field("loadingFlag", &MobileScreenshotScrollView::loadingFlag);
    t.Field("rotationSpeed", &MobileScreenshotScrollView::rotationSpeed);
    t.Field("leftButton", &MobileScreenshotScrollView::leftButton);
    t.Field("rightButton", &MobileScreenshotScrollView::rightButton);
    t.Field("emptyListTip", &MobileScreenshotScrollView::emptyListTip);
    t.Field("pageIndexText", &MobileScreenshotScrollView::pageIndexText);
    t.Field("pageScrollRect", &MobileScreenshotScrollView::pageScrollRect);
    t.Method("PageBack", &MobileScreenshotScrollView::PageBack);
    t.Method("PageForward", &MobileScreenshotScrollView::PageForward);
    t.Method("OnBeginDrag", &MobileScreenshotScrollView::OnBeginDrag);
    t.Method("OnDrag", &MobileScreenshotScrollView::OnDrag);
    t.Method("OnEndDrag", &MobileScreenshotScrollView::OnEndDrag);
}

namespace {
// Counts decimal digits by repeated division; 0 gives 1 and 12 gives 2. The sign is ignored.
int Digits(int n) {
    int d = 1;
    for (n = std::abs(n); n >= 10; n /= 10) ++d;
    return d;
}
std::string Padded(int v, int digits) { return engine::text::Format(v, "D" + std::to_string(digits)); }
}  // namespace

// Wraps a page number into 0..count-1, negative ones included: page -1 of 12 becomes 11. An empty
// list gives 0, so callers must check for emptiness before using the result as a subscript.
int MobileScreenshotScrollView::RepeatIndex(int index, int count) {
    if (count <= 0) return 0;
    return engine::text::PositiveMod(index, count);
}

std::string MobileScreenshotScrollView::PageText(int index, int count) {
    if (count <= 0) return "0 / 0";
    // The width comes from the total, so the text keeps its length while paging. Page -1 of 12
    // wraps to 11 and reads "12 / 12".
    const int digits = Digits(count);
    return Padded(RepeatIndex(index, count) + 1, digits) + " / " + Padded(count, digits);
}

std::string MobileScreenshotScrollView::ElementName(int index, int count) {
    return "Element_" + Padded(index, Digits(count));
}

bool MobileScreenshotScrollView::InPreloadRange(int i, int t, int limit, int count) {
    // Distance from the shown photo, tested directly and then across either end of the list. With
    // limit 5 the half window a is 2. For t = 0 and count 10, photo 9 has d = 9, and 9 - 10 = -1
    // is inside, while photo 7 gives -3 and is outside.
    const int d = i - t;
    const int a = (limit - 1) / 2;
    return (-a <= d && d <= a) || (d > a && d - count >= -a) || (d < -a && d + count <= a);
}

// Without a template the width counts as 0 and just pagesOffset remains. Positions, speeds and
// page numbers all derive from this value, so a change of template width or offset changes what
// page a given position means.
float MobileScreenshotScrollView::pageDistance() const {
    const MobileScreenshotElement* t = elementTemplate.Get();
    return (t ? t->Width() : 0) + pagesOffset;
}

int MobileScreenshotScrollView::CaculatePageIndex(float position) const {
    const float d = pageDistance();
    // Guards the division below; with no usable distance everything counts as page 0.
    if (d <= 0) return 0;
    // The strip moves left as pages go up, hence the minus. With D = 110, position -170 gives
    // 1.545 and rounds to page 2, while -165 gives exactly 1.5 and stays on page 1. Truncation
    // keeps the sign in the fraction, so negative pages round the same way in mirror image.
    const float v = -position / d;
    const float whole = std::trunc(v);
    const float frac = v - whole;
    // Nearest page; an exact half goes towards 0.
    if (std::fabs(frac) > 0.5f) return static_cast<int>(whole) + (v > 0 ? 1 : -1);
    return static_cast<int>(whole);
}

float MobileScreenshotScrollView::PagePosition() const {
    const engine::Transform* r = pageRoot.Get();
    // Without a page root the strip reads as standing at page 0.
    return r ? r->localPosition().x : 0;
}

void MobileScreenshotScrollView::SetPagePosition(float x) {
    engine::Transform* r = pageRoot.Get();
    if (!r) return;
    // Only x is replaced, so the y and z set up for the page root survive.
    engine::Vector3 p = r->localPosition();
    p.x = x;
    r->SetLocalPosition(p);
}

// Stores the page as well as returning it; the const getters further down compute the same page
// without touching the member.
int MobileScreenshotScrollView::CurrentDataIndex() {
    currentDataIndex = CaculatePageIndex(PagePosition());
    return currentDataIndex;
}

// Jumps there at once: the strip and its target get the same position, which leaves no distance to
// slide.
void MobileScreenshotScrollView::SetCurrentDataIndex(int page) {
    targetPagePosition = -static_cast<float>(page) * pageDistance();
    SetPagePosition(targetPagePosition);
    currentDataIndex = page;
    targetDataIndex = page;
}

void MobileScreenshotScrollView::SetTargetDataIndex(int page) {
    targetPagePosition = -static_cast<float>(page) * pageDistance();
    targetDataIndex = page;
    // The speed is derived from the remaining distance, so near and far targets take the same
    // time. With D = 110 and a duration of 1, three pages away means 330 units per second, one
    // page 110.
    pageMoveSpeed = pageMoveDuration > 0 ? std::fabs(targetPagePosition - PagePosition()) / pageMoveDuration : 0;
}

// View slots repeat along the strip: with 3 views, page 4 is shown by view 1 and page -1 by view
// 2. This holds because a view is only ever moved by whole laps of the ring. Returns null when no
// views were built.
MobileScreenshotElement* MobileScreenshotScrollView::Element(int index) const {
    if (screenshotElementList.empty()) return nullptr;
    return screenshotElementList[static_cast<size_t>(RepeatIndex(index, static_cast<int>(screenshotElementList.size())))]
        .Get();
}

MobileScreenshotScrollView::Data MobileScreenshotScrollView::Data_(int index) const {
    if (dataList.empty()) return ScreenshotData::Empty();
    return dataList[static_cast<size_t>(RepeatIndex(index, static_cast<int>(dataList.size())))];
}

// Searches from the end, so if equal photos occur in the list the last one's index is returned. A
// null view or an unmatched photo gives -1.
int MobileScreenshotScrollView::DataIndex(const MobileScreenshotElement* view) const {
    if (!view) return -1;
    for (int i = static_cast<int>(dataList.size()) - 1; i >= 0; --i)
        if (ScreenshotData::Equal(dataList[static_cast<size_t>(i)], view->data)) return i;
    return -1;
}

MobileScreenshotElement* MobileScreenshotScrollView::currentElement() const {
    return Element(CaculatePageIndex(PagePosition()));
}

MobileScreenshotScrollView::Data MobileScreenshotScrollView::currentData() const {
    return Data_(CaculatePageIndex(PagePosition()));
}

void MobileScreenshotScrollView::Init() {
    // A limit of -1 means no limit. Otherwise the views may not outnumber the photos allowed, and
    // the limit is made odd so the window is symmetric: limit 4 with 3 per side gives 1 per side
    // and limit 5. Repeating this on a later Load changes nothing further.
    if (preLoadDataLimit != -1) {
        if (preLoadDataLimit < 2 * preLoadCountInSidee + 1) preLoadCountInSidee = (preLoadDataLimit - 1) / 2;
        preLoadDataLimit = preLoadDataLimit / 2 * 2 + 1;
    }
    // Views are built once and reused by every later Load.
    if (!screenshotElementList.empty()) return;
    MobileScreenshotElement* tmpl = elementTemplate.Get();
    if (!tmpl) return;
    // The template itself stays hidden and serves as the model and as the source of the page
    // width; its copies are activated below.
    tmpl->gameObject()->SetActive(false);
    const int count = 2 * preLoadCountInSidee + 1;
    const float d = pageDistance();
    engine::Transform* parent = tmpl->transform()->parent();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::Instantiate(tmpl->gameObject(), parent);
        if (!go) continue;
        go->SetActive(true);
        go->SetName(ElementName(i, count));
        // View i starts on page i, which sets up the slot rule that Element relies on. Views that
        // begin too far to the right are brought round by FreshPagePosition.
        go->transform()->SetLocalPosition({static_cast<float>(i) * d, 0, 0});
        go->transform()->SetLocalEulerAngles(tmpl->transform()->localEulerAngles());
        go->transform()->SetLocalScale(tmpl->transform()->localScale());
        auto* el = go->GetComponent<MobileScreenshotElement>();
        if (!el) continue;
        el->emptyColor = elementEmptyColor;
        el->scrollView = this;
        // A manager already set on the copy takes precedence over this view's own.
        if (!el->manager) el->manager = manager;
        screenshotElementList.emplace_back(el);
    }
}

void MobileScreenshotScrollView::Load(const std::vector<Data>& list, int showIndex) {
    dataList = list;
    Init();
    const int n = static_cast<int>(dataList.size());
    for (auto* b : {leftButton.Get(), rightButton.Get()})
        if (b) {
            // With fewer than two photos there is nowhere to page to, so both buttons are disabled
            // and hidden.
            b->interactable = n > 1;
            b->gameObject()->SetActive(n > 1);
        }
    if (engine::GameObject* tip = emptyListTip.Get()) tip->SetActive(n == 0);
    if (showIndex >= 0) SetCurrentDataIndex(showIndex);
    for (const auto& e : screenshotElementList)
        if (MobileScreenshotElement* el = e.Get()) {
            // Drops what each recycled view held from the previous list before the new photos are
            // handed out.
            el->data.reset();
            el->Clear();
        }
    // Only the photos the views show are decoded (off the main thread), not the whole list.
    const int page = CaculatePageIndex(PagePosition());
    // Brings the strip back to a page inside the list without sliding: page 14 of 12 photos
    // becomes page 2. An empty list uses -1.
    ShowPageElement(n == 0 ? -1 : RepeatIndex(page, n), true);
    // The page is computed again because the call above may have moved the strip.
    FreshElementDatas(CaculatePageIndex(PagePosition()));
}

void MobileScreenshotScrollView::PageStep(int step, bool withoutTween) {
    // Steps count from the target, not from the page on screen, so two quick presses forward from
    // page 3 lead to page 5 even while the strip is still sliding.
    ShowPageElement(targetDataIndex + step, withoutTween);
}

void MobileScreenshotScrollView::ShowPageElement(int target, bool withoutTween) {
    const int n = static_cast<int>(dataList.size());
    const float d = pageDistance();
    // Keeps looping from pushing positions ever further out. With 12 photos and a clamp count of
    // 5, target 61 exceeds 60: the strip shifts by 60 pages and the target becomes 1. Shifting by
    // whole list lengths leaves the photos unchanged, and moving strip and target together keeps
    // the slide distance.
    if (n > 1 && loopClampCount > 0 && std::abs(target) > n * loopClampCount) {
        const int sign = target > 0 ? 1 : -1;
        const float shift = d * static_cast<float>(n * loopClampCount * sign);
        targetPagePosition += shift;
        SetPagePosition(PagePosition() + shift);
        target -= n * loopClampCount * sign;
    }
    if (!loop && n > 1) {
        // Without looping, the button that would lead past an end is disabled: the left one at
        // page 0, the right one at the last photo.
        if (auto* l = leftButton.Get()) l->interactable = target != 0;
        if (auto* r = rightButton.Get()) r->interactable = target < n - 1;
    }
    SetTargetDataIndex(target);
    if (withoutTween) SetCurrentDataIndex(target);
    // Computed after a possible jump, in which case the distance and therefore the speed are 0.
    pageMoveSpeed = pageMoveDuration > 0 ? std::fabs(targetPagePosition - PagePosition()) / pageMoveDuration : 0;
    targetDataIndex = CaculatePageIndex(targetPagePosition);
    FreshIndexTextInfo(targetDataIndex);
}

void MobileScreenshotScrollView::OnBeginDrag() {
    // While this is set, FreshPagePosition leaves the strip position alone, so the automatic slide
    // does not fight the drag.
    onDraging = true;
    SetTargetDataIndex(CaculatePageIndex(PagePosition()));
}

void MobileScreenshotScrollView::OnEndDrag() {
    onDraging = false;
    // Aims at the page nearest to where the strip was released and sets the speed for settling
    // there.
    SetTargetDataIndex(CaculatePageIndex(PagePosition()));
}

void MobileScreenshotScrollView::Update() {
    // Holds game time at 0 on every frame, which is why the movement below runs on unscaled time.
    if (setTimeScale) TimeManager::SetScale(0);
    FreshPagePosition();
}

void MobileScreenshotScrollView::FreshPagePosition() {
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime);
    if (onDraging) {
        FreshIndexTextInfo(CurrentDataIndex());
    } else {
        const float pos = PagePosition();
        const float step = pageMoveSpeed * dt;
        // The last step lands exactly on the target instead of passing it: with 3 units left and a
        // step of 5, the strip is put on the target.
        if (std::fabs(targetPagePosition - pos) <= step) SetPagePosition(targetPagePosition);
        else SetPagePosition(pos + (targetPagePosition > pos ? step : -step));
    }
    // Views more than a quarter page beyond the preload window move a whole lap to the other side.
    const float d = pageDistance();
    // One lap is the length of the whole ring of views. With D = 110, one page per side and 3
    // views, a lap is 330 and the bounds are 137.5 either way: the view at 220 with the strip at 0
    // moves to -110 and becomes the left neighbour.
    const float lap = d * static_cast<float>(screenshotElementList.size());
    const float pagePos = PagePosition();
    const float window = d * static_cast<float>(preLoadCountInSidee);
    // Without views, or with a page distance of 0, a lap would be 0 and the loops below could run
    // without end.
    if (lap > 0)
        for (const auto& e : screenshotElementList) {
            MobileScreenshotElement* el = e.Get();
            if (!el) continue;
            while (el->Position() + pagePos < -d / 4 - window) el->SetPosition(el->Position() + lap);
            while (el->Position() + pagePos > window + d / 4) el->SetPosition(el->Position() - lap);
        }
    if (engine::Transform* spinner = loadingFlag.Get()) {
        const MobileScreenshotElement* cur = currentElement();
        const engine::ui::Image* img = cur ? cur->image.Get() : nullptr;
        // The spinner stays until both the view's image and the photo itself hold a sprite.
        const bool lacking = !img || !img->sprite || !cur->data || !cur->data->sprite;
        if (!dataList.empty() && lacking) {
            spinner->SetLocalScale({1, 1, 1});
            engine::Vector3 e = spinner->localEulerAngles();
            e.z += rotationSpeed * dt;
            spinner->SetLocalEulerAngles(e);
        } else {
            // Hidden by scale, so the object stays active.
            spinner->SetLocalScale({0, 0, 0});
        }
    }
    // Runs after the strip and the views have moved, so photos go to the views by the new page. As
    // this happens every frame, a view is given the same photo repeatedly while the page stands
    // still.
    FreshElementDatas(CurrentDataIndex());
}

void MobileScreenshotScrollView::FreshElementDatas(int page) {
    // The shown page comes first, then its neighbours in pairs moving outwards, so the photo being
    // looked at is requested before the preloaded ones.
    if (MobileScreenshotElement* el = Element(page)) el->Load(Data_(page));
    for (int k = 1; k <= preLoadCountInSidee; ++k) {
        if (MobileScreenshotElement* el = Element(page + k)) el->Load(Data_(page + k));
        if (MobileScreenshotElement* el = Element(page - k)) el->Load(Data_(page - k));
    }
    const int n = static_cast<int>(dataList.size());
    // Releasing only makes sense when the limit is wider than the ring of views and smaller than
    // the list. With limit 5, 3 views and 12 photos, page 0 keeps photos 10, 11, 0, 1 and 2 and
    // disposes of the rest.
    if (preLoadDataLimit != -1 && 2 * preLoadCountInSidee + 1 < preLoadDataLimit && preLoadDataLimit < n)
        for (int i = 0; i < n; ++i)
            if (!InPreloadRange(i, RepeatIndex(page, n), preLoadDataLimit, n) && dataList[static_cast<size_t>(i)])
                dataList[static_cast<size_t>(i)]->Dispose();
}

void MobileScreenshotScrollView::FreshIndexTextInfo(int index) {
    if (engine::ui::Text* t = pageIndexText.Get()) t->SetText(PageText(index, static_cast<int>(dataList.size())));
}
