/*
 * Holds the buttons and helpers that move the player through the widget stack. Clicks arrive
 * through onClick listeners added in Start, in two classes after a real-time delay, and end in
 * pushes to or pops from WidgetManager. One cache, shared by all instances, keeps widgets that
 * were taken off the stack; the back action puts them back before it considers anything else. The
 * remaining classes adapt their looks to what is on the stack or in the scene. Most lookups of the
 * manager allow for there being none.
 */
#include "ui/navigation_buttons.h"

#include "core/loading.h"
#include "core/notification_center.h"
#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "metagame/unlock_type_panel.h"
#include "services/sdk_manager.h"
#include "metagame/special_offer.h"
#include "ui/three_state_button.h"
#include "ui/widget_manager.h"

using Varnel::Widget::Widget;
using Varnel::Widget::WidgetManager;
using Varnel::Widget::WidgetName;
using Varnel::Widget::WidgetPushData;

namespace {
// Fills an unset reference with the component on the same object and stores it there, so later
// code can read the reference directly. The result is null when the object has no such component
// either.
template <class T>
T* OwnOr(engine::Ref<T>& ref, engine::Component* self) {
    if (!ref.Get()) ref = self->gameObject()->GetComponent<T>();
    return ref.Get();
}
}  // namespace

// ---------------------------------------------------------------------------------------------- MainBackButton

ENGINE_COMPONENT(MainBackButton, engine::Component)
void MainBackButton::Describe(engine::TypeBuilder<MainBackButton>& t) {
    t.Field("backButton", &MainBackButton::backButton);
    t.Field("actionDelayTime", &MainBackButton::actionDelayTime);
    t.Field("backSceneName", &MainBackButton::backSceneName);
    t.Field("clickMinInterval", &MainBackButton::clickMinInterval);
    t.Field("checkifNeedItem", &MainBackButton::checkifNeedItem);
    t.Field("conflitItems", &MainBackButton::conflitItems);
    t.Method("OnBackClickWithDelay", &MainBackButton::OnBackClickWithDelay);
    t.Method("OnBackClick", &MainBackButton::OnBackClick);
}

void MainBackButton::Start() {
    if (engine::ui::Button* b = OwnOr(backButton, this)) {
        engine::Ref<MainBackButton> self(this);
        // The listener's number is kept so that OnDestroy can remove exactly this one from a
        // button that may outlive this object.
        m_listener = b->onClick.AddListener([self] {
            if (self.Get()) self->OnBackClickWithDelay();
        });
    }
}

void MainBackButton::OnDestroy() {
    // Start may have found no button, and the button may be gone before this object is; in both
    // cases there is nothing to remove. A negative number means that no listener is registered.
    if (engine::ui::Button* b = backButton.Get(); b && m_listener >= 0) b->onClick.RemoveListener(m_listener);
    m_listener = -1;
}

// Each click gets its own delayed call, and the double-click check comes only when that call
// fires. With an unchanged delay, the gap between two clicks stays about the same. The delay runs
// on real time, so the button also works while the game is paused.
void MainBackButton::OnBackClickWithDelay() {
    engine::Ref<MainBackButton> self(this);
    engine::tween::DelayedCall(
        actionDelayTime, [self] {
            if (self.Get()) self->OnBackClick();
        },
        true, this);
}

void MainBackButton::OnBackClick() {
    const double now = engine::Time::realtimeSinceStartup;
    // A negative lastClickTime lets the first click through. An ignored click does not restart the
    // interval: with a minimum of 0.5 s and clicks at 10.0, 10.3 and 10.6, the first and third act
    // and the second is dropped.
    if (lastClickTime >= 0 && now - lastClickTime < clickMinInterval) {
        engine::LogError("Ignore Double Click", this);
        return;
    }
    lastClickTime = now;
    OnBackAction(this, backSceneName);
}

// Takes the first step that applies: bring back cached widgets if the stack is empty, pop the top
// widget, hide the special offer items, or load the back scene. The result is true for all of
// these except hiding the offer, which reports false just as doing nothing does.
bool MainBackButton::OnBackAction(engine::Component* aSender, const std::string& backSceneName) {
    WidgetManager* manager = WidgetManager::Instance();
    // Clears the stack before counting, since the count decides which branch is taken.
    if (manager) manager->ClearNullItems();
    const int stack = manager ? manager->nowStackSize() : 0;
    bool result = false;
    if (WidgetPopAndCacheButton::cacheWidgetCount() > 0 && stack == 0) {
        WidgetPopAndCacheButton::PushCacheWidgets();
        result = true;
    } else if (stack > 0) {
        // A count above zero is only possible with a manager, so the pointer needs no check here.
        manager->Pop(true);
        result = true;
    } else if (SpecialOfferScroll* offer = SpecialOfferScroll::Instance(); offer && offer->inShowingItems()) {
        offer->hideSpecialOfferItems();
        if (offer->inShowingTimer()) offer->ToggleSpecialOfferTimer(true);
    } else if (!backSceneName.empty()) {
        Loading::LoadScene(backSceneName, "Loading");
        result = true;
    }
    // Posted on every path, even when no step applied.
    NotificationCenter::DefaultCenter()->PostNotification(aSender, "SetAllUnchoosed");
    return result;
}

// Repeats the conditions of OnBackAction without acting on them. Change the two together, or the
// button may show with nothing to do, or hide while there is something to go back to.
bool MainBackButton::NeedBackButton(const std::string& backSceneName) {
    WidgetManager* manager = WidgetManager::Instance();
    if (manager) manager->ClearNullItems();
    const int stack = manager ? manager->nowStackSize() : 0;
    SpecialOfferScroll* offer = SpecialOfferScroll::Instance();
    return (WidgetPopAndCacheButton::cacheWidgetCount() > 0 && stack == 0) || stack > 0 ||
           (offer && offer->inShowingItems()) || !backSceneName.empty();
}

void MainBackButton::Update() {
    if (!checkifNeedItem) return;
    const bool need = NeedBackButton(backSceneName);
    // Hides by scaling to zero instead of deactivating the object, so that this per-frame check
    // can bring the button back. The conflitItems are switched the opposite way and show only
    // while the button is hidden.
    transform()->SetLocalScale(need ? engine::Vector3(1, 1, 1) : engine::Vector3(0, 0, 0));
    UnlockTypePanel::ToggleOjectActive(conflitItems, !need);
}

// ------------------------------------------------------------------------------------------------ WidgetButton

ENGINE_COMPONENT(WidgetButton, engine::Component)
void WidgetButton::Describe(engine::TypeBuilder<WidgetButton>& t) {
    t.Field("togglePushAndPopClick", &WidgetButton::togglePushAndPopClick);
    t.Field("addCanvas", &WidgetButton::addCanvas);
    t.Field("actionDelayTime", &WidgetButton::actionDelayTime);
    t.Field("button", &WidgetButton::button);
    t.Field("widgetStateItem", &WidgetButton::widgetStateItem);
    t.Field("widgetData", &WidgetButton::widgetData);
    t.Method("OnButtonClickWithDelay", &WidgetButton::OnButtonClickWithDelay);
    t.Method("OnButtonClick", &WidgetButton::OnButtonClick);
    t.Method("OnPushClick", &WidgetButton::OnPushClick);
    t.Method("OnPopClick", &WidgetButton::OnPopClick);
}

void WidgetButton::Start() {
    if (engine::ui::Button* b = OwnOr(button, this)) {
        engine::Ref<WidgetButton> self(this);
        b->onClick.AddListener([self] {
            if (self.Get()) self->OnButtonClickWithDelay();
        });
    }
    // Called only to fill widgetStateItem; it may stay null, and Update then skips the highlight.
    OwnOr(widgetStateItem, this);
}

void WidgetButton::OnButtonClickWithDelay() {
    engine::Ref<WidgetButton> self(this);
    engine::tween::DelayedCall(
        actionDelayTime, [self] {
            if (self.Get()) self->OnButtonClick();
        },
        true, this);
}

// addCanvas wins over the toggle setting. Whether the widget is on top is decided when the delay
// is over, not at the moment of the click.
void WidgetButton::OnButtonClick() {
    if (addCanvas) {
        OnIntiGameobject();
        return;
    }
    if (togglePushAndPopClick && CheckTopWidget(widgetData.id)) OnPopClick();
    else OnPushClick();
}

// Creates the panel straight from its template without pushing it here. Without a manager the path
// is empty, which ends in the same logged error as a template that cannot be loaded.
void WidgetButton::OnIntiGameobject() {
    WidgetManager* manager = WidgetManager::Instance();
    const std::string path = manager ? manager->GetWidgetPath(widgetData.id) : std::string();
    auto tpl = path.empty() ? nullptr : engine::Resources::Load<engine::Template>(path);
    if (!tpl) {
        engine::LogError("No panel template for " + Varnel::Widget::ToString(widgetData.id), this);
        return;
    }
    engine::Instantiate(*tpl);
}

// Pops whatever is on top without comparing it with widgetData. OnButtonClick makes that
// comparison first; a direct call does not.
void WidgetButton::OnPopClick() {
    WidgetManager* manager = WidgetManager::Instance();
    if (manager && manager->nowStackSize() > 0) manager->Pop(true);
}

void WidgetButton::OnPushClick() { widgetData.Push(); }

bool WidgetButton::CheckTopWidget(WidgetName id) {
    WidgetManager* manager = WidgetManager::Instance();
    return manager && manager->CheckTopWidget(id);
}

void WidgetButton::Update() {
    // Asked every frame, because the top widget can also be changed by other buttons or by code.
    if (ThreeStateButton* look = widgetStateItem.Get()) look->SetChoosed(CheckTopWidget(widgetData.id));
}

// ------------------------------------------------------------------------------------- WidgetPopAndCacheButton

ENGINE_COMPONENT(WidgetPopAndCacheButton, engine::Component)
void WidgetPopAndCacheButton::Describe(engine::TypeBuilder<WidgetPopAndCacheButton>& t) {
    t.Field("button", &WidgetPopAndCacheButton::button);
    t.Method("OnButtonClick", &WidgetPopAndCacheButton::OnButtonClick);
}

// A function-level static, so every instance works on the same list, and the list outlives the
// button that filled it.
std::vector<WidgetPushData>& WidgetPopAndCacheButton::cacheWidgets() {
    static std::vector<WidgetPushData> cache;
    return cache;
}

void WidgetPopAndCacheButton::Start() {
    if (engine::ui::Button* b = OwnOr(button, this)) {
        engine::Ref<WidgetPopAndCacheButton> self(this);
        b->onClick.AddListener([self] {
            if (self.Get()) self->OnButtonClick();
        });
    }
}

// One button does both jobs: with an empty cache a click puts the open widgets away, otherwise it
// brings the cached ones back.
void WidgetPopAndCacheButton::OnButtonClick() {
    if (cacheWidgetCount() > 0) CheckPushCacheWidgets(true);
    else CacheWidgets();
}

void WidgetPopAndCacheButton::CacheWidgets() {
    // This only logs. The widgets taken now are still added, in front of those already cached.
    if (cacheWidgetCount() > 0)
        engine::LogError("Already Cache widgets before, Please push it before cache widgets again");
    WidgetManager* manager = WidgetManager::Instance();
    if (!manager) return;
    manager->ClearNullItems();
    std::vector<WidgetPushData> taken;
    while (manager->nowStackSize() > 0) {
        Widget* top = manager->GetTopWidget();
        if (!top) break;
        Widget* below = manager->GetWidget(1);
        engine::ui::CanvasGroup* group = below ? below->gameObject()->GetComponent<engine::ui::CanvasGroup>() : nullptr;
        // Notes whether the widget underneath can still be used while this one is open: true
        // without a CanvasGroup or with an interactable one, false when there is nothing
        // underneath. It has to be read before the pop changes the stack.
        const bool interactive = below && (!group || group->interactable);
        const bool firstChild = top->transform()->GetSiblingIndex() == 0;
        // Widgets come off from the top, so each goes to the front of the list. For A, B, C with C
        // on top the cache grows from C to B, C to A, B, C, and pushing it in list order rebuilds
        // the stack.
        cacheWidgets().insert(cacheWidgets().begin(), WidgetPushData(top->Id(), false, true, interactive, firstChild, true));
        const int before = manager->nowStackSize();
        manager->Pop(false);
        if (manager->nowStackSize() >= before) break;  // a pop that changes nothing would loop for ever
    }
}

void WidgetPopAndCacheButton::PushCacheWidgets() {
    if (WidgetManager* manager = WidgetManager::Instance()) manager->PushWidgets(cacheWidgets());
    // Emptied even when there is no manager to push to. An empty cache is what makes the next
    // click store widgets again.
    cacheWidgets().clear();
}

bool WidgetPopAndCacheButton::CheckPushCacheWidgets(bool pushCache) {
    WidgetManager* manager = WidgetManager::Instance();
    // Worked out before the push, which empties the cache and would turn the answer into false.
    // The result does not hold back the push: with pushCache set, the widgets are pushed even onto
    // a stack that is not empty.
    const bool result = cacheWidgetCount() > 0 && (!manager || manager->nowStackSize() == 0);
    if (pushCache) PushCacheWidgets();
    return result;
}

// ---------------------------------------------------------------------------------------- WidgetConflictDetect

ENGINE_COMPONENT(WidgetConflictDetect, engine::Component)
void WidgetConflictDetect::Describe(engine::TypeBuilder<WidgetConflictDetect>& t) {
    t.Field("setActiveItems", &WidgetConflictDetect::setActiveItems);
    t.Field("setInverseActiveItems", &WidgetConflictDetect::setInverseActiveItems);
    t.Field("scaleItems", &WidgetConflictDetect::scaleItems);
    t.Field("availableStateScale", &WidgetConflictDetect::availableStateScale);
    t.Field("unAvailableStateScale", &WidgetConflictDetect::unAvailableStateScale);
    t.Field("positionItems", &WidgetConflictDetect::positionItems);
    t.Field("availableStatePosition", &WidgetConflictDetect::availableStatePosition);
    t.Field("unAvailableStatePosition", &WidgetConflictDetect::unAvailableStatePosition);
    t.Field("requireTopWidget", &WidgetConflictDetect::requireTopWidget);
    t.Field("conflictWidgets", &WidgetConflictDetect::conflictWidgets);
}

// A widget on top of the stack always conflicts; one further down conflicts only while
// requireTopWidget is off. Without a manager nothing can conflict.
bool WidgetConflictDetect::CheckAvailable(WidgetName id) {
    WidgetManager* manager = WidgetManager::Instance();
    if (!manager) return true;
    if (manager->CheckTopWidget(id)) return false;
    if (!requireTopWidget && manager->GetWidget(id)) return false;
    // The special offer also counts as open while its items are showing, whatever the stack says.
    if (id == WidgetName::SpecialOfferScroll) {
        SpecialOfferScroll* offer = SpecialOfferScroll::Instance();
        if (offer && offer->inShowingItems()) return false;
    }
    return true;
}

// One conflict is enough to make the state unavailable; an empty list is always available.
bool WidgetConflictDetect::CheckAvailable() {
    for (WidgetName id : conflictWidgets)
        if (!CheckAvailable(id)) return false;
    return true;
}

void WidgetConflictDetect::Start() { SetState(CheckAvailable()); }

// Applies the state only when it differs from the recorded one, so calling this often does not
// switch the items again and again.
void WidgetConflictDetect::CheckState() {
    stateFlag = CheckAvailable();
    if (stateFlag != preStateFlag) {
        preStateFlag = stateFlag;
        SetState(stateFlag);
    }
}

void WidgetConflictDetect::SetState(bool flag) {
    UnlockTypePanel::ToggleOjectActive(setActiveItems, flag);
    UnlockTypePanel::ToggleOjectActive(setInverseActiveItems, !flag);
    SetScale(flag ? availableStateScale : unAvailableStateScale);
    SetPosition(flag ? availableStatePosition : unAvailableStatePosition);
}

// Applies the last computed stateFlag again without looking for conflicts, then records it, so
// that CheckState waits for the next real change.
void WidgetConflictDetect::SetState() {
    SetState(stateFlag);
    preStateFlag = stateFlag;
}

void WidgetConflictDetect::SetScale(engine::Vector3 scale) {
    for (auto& r : scaleItems)
        if (r.Get()) r->SetLocalScale(scale);
}

void WidgetConflictDetect::SetPosition(engine::Vector3 position) {
    for (auto& r : positionItems)
        if (r.Get()) r->SetAnchoredPosition3D(position);
}

// --------------------------------------------------------------------------------------- WidgetConflictTopBarW

ENGINE_COMPONENT(WidgetConflictTopBarW, Varnel::Widget::Widget)
void WidgetConflictTopBarW::Describe(engine::TypeBuilder<WidgetConflictTopBarW>& t) {
    t.Field("panelRootAdjustTopAnchor", &WidgetConflictTopBarW::panelRootAdjustTopAnchor);
    t.Field("topBarTopAdjustValue", &WidgetConflictTopBarW::topBarTopAdjustValue);
    t.Field("closeButton", &WidgetConflictTopBarW::closeButton);
    t.Field("itemWithTopbar", &WidgetConflictTopBarW::itemWithTopbar);
    t.Field("itemsWithoutTopbar", &WidgetConflictTopBarW::itemsWithoutTopbar);
}

void WidgetConflictTopBarW::Awake() {
    Widget::Awake();
    CheckAdjust();
}

// Searches the scene's widgets rather than the stack, so a top bar counts however it was opened.
// Awake runs this once; a top bar that comes or goes later needs another call.
void WidgetConflictTopBarW::CheckAdjust() {
    bool found = false;
    for (Widget* w : engine::FindObjectsOfType<Widget>())
        if (w->Id() == WidgetName::TopBar) found = true;
    SetState(found);
}

void WidgetConflictTopBarW::SetState(bool flag) {
    hasTopBar = flag;
    // Without a top bar the offset goes back to zero, so switching back and forth does not add up.
    // The panel's own close button shows only when there is no top bar.
    if (engine::ui::RectTransform* r = panelRootAdjustTopAnchor.Get())
        r->SetOffsetMax(flag ? engine::Vector2(0, topBarTopAdjustValue) : engine::Vector2(0, 0));
    UnlockTypePanel::ToggleOjectActive(closeButton, !flag);
    UnlockTypePanel::ToggleOjectActive(itemWithTopbar, flag);
    UnlockTypePanel::ToggleOjectActive(itemsWithoutTopbar, !flag);
}

// ------------------------------------------------------------------------------------------------- popButton

ENGINE_COMPONENT(popButton, engine::Component)
void popButton::Describe(engine::TypeBuilder<popButton>& t) {
    t.Field("isRemoveButton", &popButton::isRemoveButton);
    t.Field("_tWidgetType", &popButton::_tWidgetType);
    t.Field("btnShow", &popButton::btnShow);
    t.Field("btnNormal", &popButton::btnNormal);
    t.Method("ShopOnClick", &popButton::ShopOnClick);
}

// Without an SDKManager the answer is false, so the button then stays usable.
bool popButton::SwitchOff() {
    SDKManager* sdk = SDKManager::Instance();
    return sdk && !sdk->isInterstitialOpen;
}

void popButton::Tint() {
    if (auto* image = gameObject()->GetComponent<engine::ui::Image>()) image->color = engine::Color(0.5f, 0.5f, 0.5f, 1);
}

void popButton::Start() {
    if (isRemoveButton && SwitchOff()) Tint();
    thisBtn = gameObject()->GetComponent<engine::ui::Button>();
    if (engine::ui::Button* b = thisBtn.Get()) {
        engine::Ref<popButton> self(this);
        b->onClick.AddListener([self] {
            if (self.Get()) self->ShopOnClick();
        });
    }
}

void popButton::Update() {
    // The switch can turn off after Start has run, so it is watched here; clearing isNeedFresh
    // makes the tint happen once.
    if (isRemoveButton && isNeedFresh && SwitchOff()) {
        isNeedFresh = false;
        Tint();
    }
}

// With the switch off, a remove button neither pushes its widget nor fires btnShow. Other buttons
// ignore the switch, and btnShow fires even when there is no manager to push to.
void popButton::ShopOnClick() {
    if (isRemoveButton && SwitchOff()) return;
    if (WidgetManager* manager = WidgetManager::Instance()) manager->Push(_tWidgetType, true, false, false, false, true);
    btnShow.Invoke();
}
