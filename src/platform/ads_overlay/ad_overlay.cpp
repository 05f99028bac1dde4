/*
 * Shows the ad SDK's current state over the game and turns a press on the close button into a call
 * to the SDK. Install registers a GUI-phase system and an input block; each frame the system asks
 * the SDK for a banner rectangle and for the current presentation, and draws what it gets. Nothing
 * about the ad is stored here: the SDK decides what shows, when it may be closed and when it
 * counts as watched.
 */
#include "platform/ads_overlay/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/gui.h"
#include "engine/ui/screen.h"
#include "platform/ads/ad_sdk.h"

namespace platform::ads {

AdOverlayLayout OverlayLayout(float w, float h) {
    // The button is a tenth of the shorter screen edge, but at least 48 pixels. At 1920x1080 the
    // side is 108 and the margin 27, which puts its corner at (1785, 945); at 400x300 the side
    // stays 48.
    const float side = std::max(48.0f, std::min(w, h) * 0.1f);
    const float margin = side * 0.25f;
    return {engine::Rect{0, 0, w, h}, engine::Rect{w - side - margin, h - side - margin, side, side}};
}

namespace {

const char* KindText(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "Advertisement";
        case AdKind::Rewarded: return "Rewarded video";
        case AdKind::RewardedInterstitial: return "Rewarded advertisement";
        default: return "Advertisement";
    }
}

// Draws the overlay (last in the GUI pass, so on top) and closes the ad when its button is pressed.
void OverlayFrame() {
    AdSdk& sdk = AdSdk::Instance();
    const float w = static_cast<float>(engine::ui::Screen::width());
    const float h = static_cast<float>(engine::ui::Screen::height());
    if (auto banner = sdk.BannerRect(w, h)) {
        // The SDK measures from the top-left; the GUI pass from the bottom-left.
        const engine::Rect r{banner->x, h - banner->y - banner->height, banner->width, banner->height};
        engine::gui::DrawRect(r, engine::Color(0.15f, 0.15f, 0.2f, 1));
        engine::gui::Label(engine::Rect{r.x + 8, r.y, r.width - 16, r.height}, "Ad banner", engine::Color(0.9f, 0.9f, 0.9f, 1),
                           static_cast<int>(std::max(10.0f, r.height * 0.4f)));
    }
    const AdPresentation* p = sdk.CurrentPresentation();
    if (!p) return;
    const AdOverlayLayout layout = OverlayLayout(w, h);
    engine::gui::DrawRect(layout.screen, engine::Color(0.04f, 0.05f, 0.09f, 0.96f));
    const int big = static_cast<int>(std::max(18.0f, h * 0.06f));
    engine::gui::CentredLabel(engine::Rect{w * 0.1f, h * 0.45f, w * 0.8f, static_cast<float>(big) * 1.5f}, KindText(p->kind),
                       engine::Color(1, 1, 1, 1), big);
    // Rounding up makes 4.2 seconds show as 5, so 0 appears only when the time has run out; the
    // clamp keeps a late frame from showing a negative number.
    if (p->duration > 0 && !p->watchedToEnd) {
        const double left = std::max(0.0, p->startedAt + p->duration - engine::Time::realtimeSinceStartup);
        const std::string text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        engine::gui::CentredLabel(engine::Rect{w * 0.1f, h * 0.35f, w * 0.8f, big * 1.2f}, text, engine::Color(0.8f, 0.8f, 0.8f, 1),
                           big * 2 / 3);
    }
    if (!p->closable) return;
    const engine::Rect& b = layout.closeButton;
    engine::gui::DrawRect(b, engine::Color(0.85f, 0.85f, 0.85f, 1));
    engine::gui::Label(engine::Rect{b.x + b.width * 0.3f, b.y, b.width * 0.7f, b.height * 0.9f}, "X",
                       engine::Color(0.1f, 0.1f, 0.1f, 1), static_cast<int>(b.height * 0.6f));
    // The raw pointer calls are needed because ordinary pointer input is blocked while the ad
    // shows.
    if (engine::Input::RawPointerDown() && b.Contains(engine::Input::RawPointerPosition())) sdk.Close();
}

void Install(engine::Engine& e) {
    engine::Input::SetInputBlocked([] { return AdSdk::Instance().BlocksInput(); });
    // Before the GUI pass draws: the overlay's records come after every OnGui, so they are drawn on top.
    e.AddSystem(engine::Phase::Gui, OverlayFrame, -100);
}

void Uninstall(engine::Engine&) { engine::Input::SetInputBlocked(nullptr); }

const engine::EngineModuleRegistrar kOverlayModule({"ads overlay", 90, Install, Uninstall});

}  // namespace
}  // namespace platform::ads
