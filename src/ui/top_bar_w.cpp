/*
 * Runs the menu's top bar: a click on one of its buttons opens a dialog panel on the WidgetManager
 * stack or goes back from it. Awake connects the clicks, Start observes notifications and the
 * daily reward event, and OnDestroy disconnects clicks and reward event through the ids kept in
 * m_connections and m_rewardListener. The dialog buttons meet in WidgetDialogButtonClick, where
 * the button's chosen mark decides between opening and going back, while the gold button pushes
 * its shop directly. Delayed work holds a Ref to the bar, so it does nothing once the bar is gone.
 */
#include "ui/top_bar_w.h"

#include "engine/base/log.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "metagame/daily_bonus_control.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(TopBarW, Widget)
void TopBarW::Describe(engine::TypeBuilder<TopBarW>& t) {
    t.Field("dailyButton", &TopBarW::dailyButton);
    t.Field("dailySpinButton", &TopBarW::dailySpinButton);
    t.Field("photosButton", &TopBarW::photosButton);
    t.Field("infoButton", &TopBarW::infoButton);
    t.Field("settingButton", &TopBarW::settingButton);
    t.Field("newsButton", &TopBarW::newsButton);
    t.Field("golaButton", &TopBarW::golaButton);
    t.Method("OnDailyClick", &TopBarW::OnDailyClick);
    t.Method("OnDailySpinClick", &TopBarW::OnDailySpinClick);
    t.Method("OnSettingClick", &TopBarW::OnSettingClick);
    t.Method("OnPhotoClick", &TopBarW::OnPhotoClick);
    t.Method("OpenNewsPanel", &TopBarW::OpenNewsPanel);
    t.Method("OnInfoClicked", &TopBarW::OnInfoClicked);
    t.Method("OnGoldClick", &TopBarW::OnGoldClick);
    t.Method("OnGoldShopClick", &TopBarW::OnGoldShopClick);
    t.Method("OnBack", &TopBarW::OnBack);
    t.Method("ChechTweenOverButtonState", &TopBarW::ChechTweenOverButtonState);
    t.Method("FreshDailyLightState", &TopBarW::FreshDailyLightState);
    // SetAllUnchoosed, FreshRedPointSymbol and FreshDailySpinButton are the names Start passes to
    // AddObserver. Each has an overload without arguments too, so the cast picks the one that
    // takes a Notification.
    t.Method("SetAllUnchoosed", static_cast<void (TopBarW::*)(const Notification&)>(&TopBarW::SetAllUnchoosed));
    t.Method("FreshRedPointSymbol",
             static_cast<void (TopBarW::*)(const Notification&)>(&TopBarW::FreshRedPointSymbol));
    t.Method("FreshDailySpinButton",
             static_cast<void (TopBarW::*)(const Notification&)>(&TopBarW::FreshDailySpinButton));
}

namespace {
// Gives the engine button inside a three-state button. An unset _button gets one Reset before it
// is read, and the result can still be null, which is why callers test it.
engine::ui::Button* ButtonOf(ThreeStateButton* b) {
    if (!b) return nullptr;
    if (!b->_button) b->Reset();
    return b->_button.Get();
}
}  // namespace

// Returns 0 when nothing was connected. RemoveListener skips id 0, so a stored result can be
// handed back without another check.
int TopBarW::AddListener(engine::ui::Button* button, std::function<void()> fn) {
    if (!button || !fn) return 0;
    return button->onClick.AddListener(std::move(fn));
}
int TopBarW::AddListener(ThreeStateButton* button, std::function<void()> fn) {
    return AddListener(ButtonOf(button), std::move(fn));
}
void TopBarW::RemoveListener(engine::ui::Button* button, int id) {
    if (button && id) button->onClick.RemoveListener(id);
}
void TopBarW::RemoveListener(ThreeStateButton* button, int id) { RemoveListener(ButtonOf(button), id); }

// A missing button leaves no entry in m_connections. The handler runs through a Ref instead of a
// plain this, so a click that arrives after the bar is gone calls nothing.
void TopBarW::Connect(ThreeStateButton* button, void (TopBarW::*handler)()) {
    engine::ui::Button* b = ButtonOf(button);
    if (!b) return;
    engine::Ref<TopBarW> self(this);
    m_connections.push_back({b, AddListener(b, [self, handler] {
                                 if (TopBarW* bar = self.Get()) (bar->*handler)();
                             })});
}

void TopBarW::Awake() {
    Widget::Awake();
    // A second live bar is only logged: it still connects its buttons and takes over instance at
    // the end of Awake.
    if (TopBarW* live = instance.Get(); live && live != this) engine::LogError("Conflict TopBarW Items ", this);
    Connect(dailyButton.Get(), &TopBarW::OnDailyClick);
    Connect(dailySpinButton.Get(), &TopBarW::OnDailySpinClick);
    Connect(photosButton.Get(), &TopBarW::OnPhotoClick);
    Connect(settingButton.Get(), &TopBarW::OnSettingClick);
    Connect(infoButton.Get(), &TopBarW::OnInfoClicked);
    Connect(newsButton.Get(), &TopBarW::OpenNewsPanel);
    // The gold button is a plain engine button without a three-state wrapper, so it can't go
    // through Connect and is stored by hand in the same list.
    if (engine::ui::Button* gold = golaButton.Get()) {
        engine::Ref<TopBarW> self(this);
        m_connections.push_back({gold, AddListener(gold, [self] {
                                     if (TopBarW* bar = self.Get()) bar->OnGoldClick();
                                 })});
    }
    instance = this;
}

void TopBarW::Start() {
    SetAllUnchoosed();
    NotificationCenter* bus = NotificationCenter::DefaultCenter();
    for (const char* name : {"SetAllUnchoosed", "FreshRedPointSymbol", "FreshDailySpinButton"})
        bus->AddObserver(this, name);
    engine::Ref<TopBarW> self(this);
    // The reward event goes through the delayed refresh, while the call at the end of Start sets
    // the dot at once. The id is kept for OnDestroy.
    m_rewardListener = DailyBonusControl::AddOnGetReward([self] {
        if (TopBarW* bar = self.Get()) bar->FreshRedPointSymbol();
    });
    FreshDailyLightState();
}

void TopBarW::OnDestroy() {
    // A button destroyed before the bar gives null from its Ref, and RemoveListener passes over
    // it.
    for (const Connection& c : m_connections) RemoveListener(c.button.Get(), c.id);
    m_connections.clear();
    if (m_rewardListener) DailyBonusControl::RemoveOnGetReward(m_rewardListener);
    m_rewardListener = 0;
    DestroyWidget();
}

void TopBarW::WidgetDialogButtonClick(ThreeStateButton* dialogButton, WidgetName id, std::string tweenName) {
    WidgetManager* stack = WidgetManager::Instance();
    if (!dialogButton) {
        // The third argument is what differs between the two Push calls here: false puts the panel
        // in place of the top one, true below keeps the top one shown.
        if (stack) stack->Push(id, true, false, false, false, true);
        return;
    }
    // The mark on the button decides, not the stack. With daily chosen, a click on spin opens the
    // wheel and moves the mark to spin; another click on spin finds it chosen and goes back.
    if (dialogButton->choosed) {
        OnBack();
        if (!tweenName.empty()) UITween::HideTween(tweenName, true);
    } else {
        if (stack) stack->Push(id, true, true, false, false, true);
        // Clearing has to come before choosing, because it would also wipe the mark of the clicked
        // button.
        SetAllUnchoosed();
        dialogButton->SetChoosed(true);
        if (!tweenName.empty()) UITween::ShowTween(tweenName, true);
    }
    engine::Ref<TopBarW> self(this);
    Invoke([self] {
        if (TopBarW* bar = self.Get()) bar->ChechTweenOverButtonState();
    }, 0.6f);
}

void TopBarW::OnDailyClick() { WidgetDialogButtonClick(dailyButton.Get(), WidgetName::DailyPanel, ""); }
void TopBarW::OnDailySpinClick() {
    WidgetDialogButtonClick(dailySpinButton.Get(), WidgetName::SpinPrizeWheelPanel, "");
}
void TopBarW::OnSettingClick() {
    WidgetDialogButtonClick(settingButton.Get(), WidgetName::SettingPanel, "SettingButton");
}
void TopBarW::OnPhotoClick() { WidgetDialogButtonClick(photosButton.Get(), WidgetName::PhotoPanel, ""); }
void TopBarW::OpenNewsPanel() { WidgetDialogButtonClick(photosButton.Get(), WidgetName::NewsPanel, ""); }
void TopBarW::OnInfoClicked() { WidgetDialogButtonClick(photosButton.Get(), WidgetName::InfoContact, ""); }
void TopBarW::OnGoldClick() { OnGoldShopClick(); }
void TopBarW::OnGoldShopClick() {
    // The shop has no three-state button to mark, so the other marks are cleared and none is set.
    SetAllUnchoosed();
    if (WidgetManager* stack = WidgetManager::Instance())
        stack->Push(WidgetName::GoldShopPanel, true, true, false, false, true);
}

void TopBarW::OnBack() {
    // The marks are cleared even when the stack is empty and there is nothing to pop.
    SetAllUnchoosed();
    WidgetManager* stack = WidgetManager::Instance();
    if (stack && stack->nowStackSize() > 0) stack->Pop(true);
}

void TopBarW::ChechTweenOverButtonState() {
    WidgetManager* stack = WidgetManager::Instance();
    if (!stack || stack->nowStackSize() == 0) return;
    Widget* top = stack->GetTopWidget();
    // An active top panel means the dialog is still open, so its mark stays.
    if (!top || top->gameObject()->activeSelf()) return;
    stack->SetPopOver(top->Id());
    SetAllUnchoosed();
}

void TopBarW::SetAllUnchoosed() {
    for (ThreeStateButton* b : {dailyButton.Get(), dailySpinButton.Get(), settingButton.Get(), photosButton.Get()})
        if (b) b->SetChoosed(false);
}

void TopBarW::FreshDailyLightState() {
    if (ThreeStateButton* daily = dailyButton.Get()) daily->SetLight(!DailyBonusControl::HasGotAdsReward());
}

void TopBarW::FreshRedPointSymbol() {
    engine::Ref<TopBarW> self(this);
    // The reward state is read when the delay ends, not when the refresh was asked for, so two
    // requests within 3 s both show the state of their own firing time.
    engine::tween::DelayedCall(3.0f, [self] {
        if (TopBarW* bar = self.Get()) bar->FreshDailyLightState();
    }, true, this);
}

}  // namespace Varnel::Widget
