/*
 * Counts colliders in and out and acts only when num reaches 1 on entry or 0 on exit: with two
 * inside, the first to leave changes nothing.
 */
#include "ui/door_trigger.h"

#include "ui/ui_tween.h"

ENGINE_COMPONENT(DoorTrigger, engine::Component)

void DoorTrigger::Describe(engine::TypeBuilder<DoorTrigger>& t) {
    t.Field("uitween", &DoorTrigger::uitween);
    t.Field("num", &DoorTrigger::num);
}

void DoorTrigger::OnTriggerEnter(engine::Collider&) {
    num += 1;
    if (num == 1)
        if (Varnel::Widget::UITween* tween = uitween.Get()) tween->Show();
}

void DoorTrigger::OnTriggerExit(engine::Collider&) {
    num -= 1;
    if (num == 0)
        if (Varnel::Widget::UITween* tween = uitween.Get()) tween->Hide();
}
