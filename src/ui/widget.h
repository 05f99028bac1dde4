#pragma once
// Widget: the component on the root of every panel template that the panel stack (WidgetManager) opens and
// closes. Show activates the panel and plays (or jumps) its own UITween and the tweens of uiTweenList, then
// makes it interactable; Hide plays (or jumps) their hide and deactivates the panel, at the end of the own
// tween when tweened. Both first stop the own tween without completing it and drop its pending one-shot end
// callback, so a panel shown again while its hide still runs stays shown.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/scene/event_binding.h"
#include "ui/ui_tween.h"
#include "ui/widget_name.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Varnel::Widget {

// A parameterless event whose listeners are bound on the template or added by code.
using WidgetEvent = engine::EventBinding;

// What the stack needs of a panel.
class IWidget {
public:
    virtual ~IWidget() = default;
    virtual WidgetName Id() const = 0;
    virtual void SetId(WidgetName id) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
    virtual bool IsPoolOnLoad() const = 0;
    virtual void SetIsPoolOnLoad(bool pool) = 0;
    virtual void Init() = 0;
    virtual void Show(bool IsPlayTween) = 0;
    virtual void Hide(bool IsPlayTween) = 0;
    virtual void UpdateWidget() = 0;
    virtual void DestroyWidget() = 0;
};

class Widget : public engine::Component, public IWidget {
    ENGINE_TYPE(Widget)

    WidgetName m_id = WidgetName::None;  // set by the manager at instantiation (and by a composite for its tabs)
    bool m_isActive = false;             // true after Show, false after Hide
    bool m_isPool = false;               // the row's PoolOnLoad, copied at instantiation
    bool m_isDialog = false;             // the row's dialogWidget, copied at instantiation
    engine::Ref<UITween> m_tween;        // the UITween on the panel's own object
    std::vector<engine::Ref<UITween>> uiTweenList;  // further tweens shown and hidden with the panel
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;
    WidgetEvent OnShow;  // raised at the start of every Show
    WidgetEvent OnHide;  // raised at the start of every Hide
    bool isHiding = false;  // public flag that nothing of the stack reads or writes

    // --- IWidget
    WidgetName Id() const override { return m_id; }
    void SetId(WidgetName id) override { m_id = id; }
    bool IsActive() const override { return m_isActive; }
    void SetIsActive(bool active) override { m_isActive = active; }
    bool IsPoolOnLoad() const override { return m_isPool; }
    void SetIsPoolOnLoad(bool pool) override { m_isPool = pool; }
    bool IsDialogWidget() const { return m_isDialog; }
    void SetIsDialogWidget(bool dialog) { m_isDialog = dialog; }

    // The own tween, looked up on the panel's object while unset.
    UITween* UITweens();
    void SetUITweens(UITween* tween) { m_tween = tween; }
    // The canvas group on the panel's object, looked up while unset; when there is none each access logs a note
    // and gives nullptr.
    engine::ui::CanvasGroup* CanvasGroup();

    // The creation hook: the base looks up the own tween. Panel classes may replace it.
    void Awake() override;
    // Called by the manager on every push (empty here).
    void Init() override {}
    // A refresh hook (empty here).
    void UpdateWidget() override {}
    // Destroys the panel's object (at the end of the frame).
    void DestroyWidget() override;
    // The close button of a panel: takes this panel off the stack when it is there (the one below shown with
    // its tween) and posts "SetAllUnchoosed" so the buttons that opened it lose their chosen look.
    void Close();

    // Raises OnShow, activates the object, plays the show tweens (or jumps to the shown values without tween),
    // marks the panel active and makes its canvas group interactable.
    void Show(bool IsPlayTween) override;
    // Raises OnHide and plays the hide tweens; the object is deactivated when the own tween ends, or at once
    // without tween or without an own tween. Marks the panel inactive; the canvas group is left as it is.
    void Hide(bool IsPlayTween) override;
    void SetShow() { Show(false); }
    void SetHide() { Hide(false); }

private:
    // Stops the own tween without completing it and drops a pending one-shot end callback.
    void StopOwnTween();
};

}  // namespace Varnel::Widget
