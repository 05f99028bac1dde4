/*
 * Drives a panel from hidden to shown and back. Each run first cancels the end callback left by an
 * earlier one, then raises its event, then moves the tweens, and sets m_isActive last. Event
 * listeners run in the middle and may destroy the panel, so both runs hold a Ref to it and stop
 * early once that reads as empty. Close works the other way round: it asks the manager to pop the
 * panel, and the pop calls Hide here.
 */
#include "ui/widget.h"

#include "core/notification_center.h"
#include "ui/widget_manager.h"

#include "engine/base/log.h"
#include "engine/ui/canvas_group.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(Widget, engine::Component)

void Widget::Describe(engine::TypeBuilder<Widget>& t) {
    t.Field("m_id", &Widget::m_id);
    t.Field("m_isActive", &Widget::m_isActive);
    t.Field("m_isPool", &Widget::m_isPool);
    t.Field("m_isDialog", &Widget::m_isDialog);
    t.Field("m_tween", &Widget::m_tween);
    t.Field("uiTweenList", &Widget::uiTweenList);
    t.Field("m_canvasGroup", &Widget::m_canvasGroup);
    t.Field("OnShow", &Widget::OnShow);
    t.Field("OnHide", &Widget::OnHide);
    t.Field("isHiding", &Widget::isHiding);
    t.Method("Show", &Widget::Show);
    t.Method("Hide", &Widget::Hide);
    t.Method("SetShow", &Widget::SetShow);
    t.Method("SetHide", &Widget::SetHide);
    t.Method("Init", &Widget::Init);
    t.Method("UpdateWidget", &Widget::UpdateWidget);
    t.Method("DestroyWidget", &Widget::DestroyWidget);
    t.Method("Close", &Widget::Close);
}

void Widget::Awake() { m_tween = GetComponent<UITween>(); }

// A subclass that replaces Awake without calling the base still gets its tween here, as does a
// call made before Awake.
UITween* Widget::UITweens() {
    if (!m_tween) m_tween = GetComponent<UITween>();
    return m_tween.Get();
}

engine::ui::CanvasGroup* Widget::CanvasGroup() {
    if (!m_canvasGroup) m_canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!m_canvasGroup)
        engine::LogWarning("<color=red>Attach a CanvasGroup to the panel object:</color> " + gameObject()->name(),
                           this);
    return m_canvasGroup.Get();
}

void Widget::DestroyWidget() { engine::Destroy(gameObject()); }

void Widget::Close() {
    if (WidgetManager* stack = WidgetManager::Instance()) {
        // A destroyed panel left at the front would make GetTopWidget give nullptr, and this panel
        // would not be recognised as the top.
        stack->ClearNullItems();
        // The id lookup gives the first entry with m_id, so it is compared with this panel first;
        // another panel with the same id is not closed by mistake.
        if (stack->GetTopWidget() == this) stack->Pop(true);
        else if (stack->GetWidget(m_id) == this) stack->Pop(m_id, true);
    }
    NotificationCenter::DefaultCenter()->PostNotification(this, "SetAllUnchoosed");
}

void Widget::StopOwnTween() {
    if (UITween* own = UITweens()) {
        own->waitForDestroyTweener.Kill();
        // The handle is emptied too, because Hide and WidgetManager::DestroyAfterHide take a set
        // handle as a hide tween still running.
        own->waitForDestroyTweener = {};
        own->OverCallBack = nullptr;
    }
}

void Widget::Show(bool IsPlayTween) {
    const engine::Ref<Widget> self(this);
    StopOwnTween();
    // Listeners run before activation, so a panel that was switched off is still inactive when
    // they see it.
    OnShow.Invoke();
    if (!self) return;
    gameObject()->SetActive(true);
    UITween* own = UITweens();
    if (IsPlayTween) {
        if (own) own->Show();
        UITween::ShowTween(uiTweenList, true);
    } else {
        if (own) own->SetTarget();
        UITween::SetTweenTarget(uiTweenList);
    }
    if (!self) return;
    m_isActive = true;
    if (engine::ui::CanvasGroup* group = CanvasGroup()) group->interactable = true;
}

void Widget::Hide(bool IsPlayTween) {
    const engine::Ref<Widget> self(this);
    StopOwnTween();
    OnHide.Invoke();
    if (!self) return;
    UITween* own = UITweens();
    if (IsPlayTween && own) {
        // The object stays visible while the own tween hides it, and is switched off at its end.
        const engine::Ref<engine::GameObject> object(gameObject());
        // DestroyAfterHide may replace this callback once Hide returns; the object is then
        // destroyed at the end of the tween instead of switched off.
        own->OverCallBack = [object] {
            if (engine::GameObject* go = object.Get()) go->SetActive(false);
        };
        own->Hide();
        if (!own->waitForDestroyTweener) {
            // The own tween made no tween (its kind has nothing to animate), so its end never comes.
            own->OverCallBack = nullptr;
            gameObject()->SetActive(false);
        }
        UITween::HideTween(uiTweenList, true);
    } else if (IsPlayTween) {
        // Nothing would switch off a panel without an own tween: its list tweens start and it goes at once.
        UITween::HideTween(uiTweenList, true);
        if (self) gameObject()->SetActive(false);
    } else {
        if (own) own->SetHide();
        UITween::SetTweenHide(uiTweenList);
        if (self) gameObject()->SetActive(false);
    }
    if (!self) return;
    // After a tweened hide this is already false while the object is still active and animating
    // out.
    m_isActive = false;
}

}  // namespace Varnel::Widget
