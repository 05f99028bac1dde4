#pragma once
// Small components wired on menu buttons and panels to move through the panel stack:
// - MainBackButton: restores panels put aside by the cache button, else closes the top panel, else loads the
//   scene it returns to; it can hide itself while there is nothing to return from.
// - WidgetButton: opens its panel, or closes it when it is already on top; shows the chosen look meanwhile.
// - WidgetPopAndCacheButton: puts every open panel aside and, pressed again, reopens them (one cache per process).
// - WidgetConflictDetect: switches, rescales and moves objects by whether one of a list of panels is open.
// - WidgetConflictTopBarW: a panel that adapts its layout to a top bar present when it is created.
// - popButton: opens one panel on click, optionally tied to the interstitial switch.
// Clicks of the first two run after a short delay of unscaled time, so they work while the game is paused.
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"
#include "ui/widget.h"
#include "ui/widget_name.h"
#include "ui/widget_push_data.h"

namespace engine::ui {
class Button;
class RectTransform;
}  // namespace engine::ui
class ThreeStateButton;

class MainBackButton : public engine::Component {
    ENGINE_TYPE(MainBackButton)

    engine::Ref<engine::ui::Button> backButton;  // the button on the same object when unset
    float actionDelayTime = 0.3f;                // seconds of unscaled time between click and action
    std::string backSceneName;                   // loaded when there is nothing else to return from
    float clickMinInterval = 1;                  // clicks closer than this to the last accepted one are ignored
    double lastClickTime = -1;                   // real time of the last accepted click
    bool checkifNeedItem = false;                // every frame: shown only while a back action exists
    std::vector<engine::Ref<engine::GameObject>> conflitItems;  // shown exactly while the button is hidden

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void OnBackClickWithDelay();
    // Ignores a click within clickMinInterval of the last accepted one ("Ignore Double Click"), else acts.
    void OnBackClick();
    // The first that applies: reopen the cached panels (empty stack), close the top panel, hide the special-offer
    // items (none exist in this game), load backSceneName through "Loading". Then posts "SetAllUnchoosed".
    // Returns whether a back action was performed.
    static bool OnBackAction(engine::Component* aSender, const std::string& backSceneName);
    static bool NeedBackButton(const std::string& backSceneName);

private:
    int m_listener = -1;
};

class WidgetButton : public engine::Component {
    ENGINE_TYPE(WidgetButton)

    bool togglePushAndPopClick = true;  // a click while the panel is on top closes it
    bool addCanvas = false;             // a click only instantiates the panel's template, outside the stack
    float actionDelayTime = 0.3f;
    engine::Ref<engine::ui::Button> button;              // the button on the same object when unset
    engine::Ref<ThreeStateButton> widgetStateItem;       // chosen look while the panel is on top (optional)
    Varnel::Widget::WidgetPushData widgetData{Varnel::Widget::WidgetName::DailyPanel, true, false, false, false, true};

    void Start() override;
    void Update() override;
    void OnButtonClickWithDelay();
    void OnButtonClick();
    void OnPushClick();
    void OnPopClick();
    void OnIntiGameobject();
    static bool CheckTopWidget(Varnel::Widget::WidgetName id);
};

class WidgetPopAndCacheButton : public engine::Component {
    ENGINE_TYPE(WidgetPopAndCacheButton)

    // The panels put aside, bottom first; one list per process, kept across scene changes.
    static std::vector<Varnel::Widget::WidgetPushData>& cacheWidgets();
    static int cacheWidgetCount() { return static_cast<int>(cacheWidgets().size()); }
    engine::Ref<engine::ui::Button> button;

    void Start() override;
    void OnButtonClick();
    // Pops every open panel, remembering how to reopen it (the bottom one first in the cache).
    static void CacheWidgets();
    // Reopens the cached panels bottom first and empties the cache.
    static void PushCacheWidgets();
    // True when the cache holds records and the stack is empty; with pushCache the cache is pushed regardless.
    static bool CheckPushCacheWidgets(bool pushCache);
};

class WidgetConflictDetect : public engine::Component {
    ENGINE_TYPE(WidgetConflictDetect)

    bool stateFlag = false;
    bool preStateFlag = true;
    std::vector<engine::Ref<engine::GameObject>> setActiveItems;         // shown while available
    std::vector<engine::Ref<engine::GameObject>> setInverseActiveItems;  // shown while not available
    std::vector<engine::Ref<engine::ui::RectTransform>> scaleItems;
    engine::Vector3 availableStateScale{1, 1, 1};
    engine::Vector3 unAvailableStateScale{1, 1, 1};
    std::vector<engine::Ref<engine::ui::RectTransform>> positionItems;
    engine::Vector3 availableStatePosition{0, 0, 0};
    engine::Vector3 unAvailableStatePosition{0, 0, 0};
    bool requireTopWidget = true;  // a listed panel conflicts only on top; false: anywhere in the stack
    std::vector<Varnel::Widget::WidgetName> conflictWidgets;

    void Start() override;
    void Update() override { CheckState(); }
    bool CheckAvailable();
    bool CheckAvailable(Varnel::Widget::WidgetName id);
    void CheckState();
    void SetState(bool flag);
    void SetState();
    void SetScale(engine::Vector3 scale);
    void SetPosition(engine::Vector3 position);
};

class WidgetConflictTopBarW : public Varnel::Widget::Widget {
    ENGINE_TYPE(WidgetConflictTopBarW)

    engine::Ref<engine::ui::RectTransform> panelRootAdjustTopAnchor;
    float topBarTopAdjustValue = -80;
    engine::Ref<engine::GameObject> closeButton;
    std::vector<engine::Ref<engine::GameObject>> itemWithTopbar;
    std::vector<engine::Ref<engine::GameObject>> itemsWithoutTopbar;
    bool hasTopBar = true;

    void Awake() override;
    // Looks for a live top bar (a panel with the id TopBar in the scene) once, at creation.
    void CheckAdjust();
    void SetState(bool flag);
};

class popButton : public engine::Component {
    ENGINE_TYPE(popButton)

    bool isRemoveButton = false;  // tie the button to the interstitial switch
    Varnel::Widget::WidgetName _tWidgetType = static_cast<Varnel::Widget::WidgetName>(2);
    engine::EventBinding btnShow;    // raised after the panel is opened
    engine::EventBinding btnNormal;  // not raised by the component

    void Start() override;
    void Update() override;
    void ShopOnClick();

private:
    static bool SwitchOff();
    void Tint();
    engine::Ref<engine::ui::Button> thisBtn;
    bool isNeedFresh = true;
};
