/*
 * Shows one photo record in an image and tells where that image stands. Load compares the given
 * record with the held one and, on a difference, stores it and calls ReLoad, which takes the
 * sprite from the record or falls back to Clear. Position reads and moves the component's own
 * transform, while Width and ShowedFlag measure the image.
 */
#include "services/mobile_screenshot_element.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "services/mobile_screenshot_manager.h"
#include "services/mobile_screenshot_scroll_view.h"

ENGINE_COMPONENT(MobileScreenshotElement, engine::Component)

void MobileScreenshotElement::Describe(engine::TypeBuilder<MobileScreenshotElement>& t) {
    t.Field("image", &MobileScreenshotElement::image);
    t.Field("scrollView", &MobileScreenshotElement::scrollView);
    t.Field("manager", &MobileScreenshotElement::manager);
    t.Field("emptyColor", &MobileScreenshotElement::emptyColor);
}

void MobileScreenshotElement::Load(const std::shared_ptr<ScreenshotData>& photo) {
    // Uses the static reference rather than Instance(), so showing a picture never creates a
    // manager.
    if (!manager) manager = MobileScreenshotManager::instance.Get();
    const engine::ui::Image* img = image.Get();
    // Equal records are not enough to skip the work: after Clear the image has no sprite while the
    // same photo may still have one, and only this test brings it back.
    const bool spriteDiffers = photo && img && img->sprite != photo->sprite;
    if (!ScreenshotData::Equal(data, photo) || spriteDiffers) {
        data = photo;
        ReLoad();
    }
}

void MobileScreenshotElement::ReLoad() {
    engine::ui::Image* img = image.Get();
    if (!img) return;
    if (ScreenshotData::IsNullOrEmpty(data)) {
        Clear();
        return;
    }
    img->sprite = data->Load(manager.Get());
    // White over a picture; the empty colour until the decode has answered.
    img->color = img->sprite ? engine::Color::White() : emptyColor;
}

// Leaves data as it is, so a later ReLoad can show the same photo again.
void MobileScreenshotElement::Clear() {
    if (engine::ui::Image* img = image.Get()) {
        img->sprite = nullptr;
        img->color = emptyColor;
    }
}

float MobileScreenshotElement::Width() const {
    const engine::ui::Image* img = image.Get();
    auto* rt = img ? dynamic_cast<engine::ui::RectTransform*>(img->transform()) : nullptr;
    return rt ? rt->rect().width : 0;
}

float MobileScreenshotElement::Position() const { return transform()->localPosition().x; }

void MobileScreenshotElement::SetPosition(float x) {
    engine::Vector3 p = transform()->localPosition();
    p.x = x;
    transform()->SetLocalPosition(p);
    positionVector = p;
}

// The limit is inclusive: with a width of 400 and the show position at 960, an image at 1160
// counts and one at 1161 does not.
bool MobileScreenshotElement::ShowedFlag() const {
    const engine::ui::Image* img = image.Get();
    const MobileScreenshotScrollView* view = scrollView.Get();
    const engine::Transform* show = view ? view->showPosition.Get() : nullptr;
    if (!img || !show) return false;
    return std::fabs(img->transform()->position().x - show->position().x) <= Width() / 2;
}
