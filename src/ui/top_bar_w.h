#pragma once
// TopBarW: the top bar of the menu scenes. Its buttons open dialog panels (daily bonus, prize wheel, settings,
// photos, news, contact, gold shop) over the current panel and, clicked again, close them; the chosen look of a
// button mirrors the dialog it opened (news and contact use the photo button's). The daily button's dot is lit
// while today's video reward is still to take. `instance` is the top bar created last.
#include <functional>
#include <string>
#include <string_view>

#include "core/notification_center.h"
#include "engine/core/object.h"
#include "ui/three_state_button.h"
#include "ui/widget.h"

namespace engine::ui {
class Button;
}

namespace Varnel::Widget {

class TopBarW : public Widget {
    ENGINE_TYPE(TopBarW)
    using Notification = NotificationCenter::Notification;

    static inline engine::Ref<TopBarW> instance;

    engine::Ref<ThreeStateButton> dailyButton;      // DailyPanel; its dot: the daily video reward is still to take
    engine::Ref<ThreeStateButton> dailySpinButton;  // SpinPrizeWheelPanel
    engine::Ref<ThreeStateButton> photosButton;     // PhotoPanel (and the chosen look of news and contact)
    engine::Ref<ThreeStateButton> infoButton;       // InfoContact
    engine::Ref<ThreeStateButton> settingButton;    // SettingPanel
    engine::Ref<ThreeStateButton> newsButton;       // NewsPanel
    engine::Ref<engine::ui::Button> golaButton;     // GoldShopPanel

    // Logs "Conflict TopBarW Items " when a live top bar exists, connects the clicks, becomes instance.
    void Awake() override;
    // Un-chooses all, observes "SetAllUnchoosed", "FreshRedPointSymbol", "FreshDailySpinButton", follows the
    // daily reward event and lights the daily dot.
    void Start() override;
    // Disconnects the clicks and the reward event.
    void OnDestroy() override;

    // Without a button: opens id in place of the top. A chosen button: OnBack and hides tweenName. Otherwise:
    // opens id over the top (kept shown), chooses the button alone and shows tweenName. With a button,
    // ChechTweenOverButtonState follows 0.6 s later (game time).
    void WidgetDialogButtonClick(ThreeStateButton* dialogButton, WidgetName id, std::string tweenName);
    void OnDailyClick();
    void OnDailySpinClick();
    void OnSettingClick();
    void OnPhotoClick();
    void OpenNewsPanel();
    void OnInfoClicked();
    void OnGoldClick();
    void OnGoldShopClick();
    // Un-chooses all and closes the top panel.
    void OnBack();
    // A top panel that closed itself (its object inactive) is dropped from the stack and the marks cleared.
    void ChechTweenOverButtonState();
    // The daily, spin, setting and photo buttons become not chosen (news and contact keep their look).
    void SetAllUnchoosed();
    void SetAllUnchoosed(const Notification&) { SetAllUnchoosed(); }
    // The daily dot is lit exactly when today's video reward has not been taken.
    void FreshDailyLightState();
    // FreshDailyLightState 3 s later (real time).
    void FreshRedPointSymbol();
    void FreshRedPointSymbol(const Notification&) { FreshRedPointSymbol(); }
    void FreshDailySpinButton() {}
    void FreshDailySpinButton(const Notification&) {}

    // Connects fn to the button's click; returns the listener id (0 without a button).
    static int AddListener(ThreeStateButton* button, std::function<void()> fn);
    static int AddListener(engine::ui::Button* button, std::function<void()> fn);
    // Disconnects that listener (null-safe).
    static void RemoveListener(ThreeStateButton* button, int id);
    static void RemoveListener(engine::ui::Button* button, int id);

private:
    struct Connection {
        engine::Ref<engine::ui::Button> button;
        int id = 0;
    };
    std::vector<Connection> m_connections;
    int m_rewardListener = 0;
    void Connect(ThreeStateButton* button, void (TopBarW::*handler)());
};

}  // namespace Varnel::Widget
