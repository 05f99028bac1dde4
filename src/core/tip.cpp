/*
 * Start locks game time and starts a timer; Update ignores presses until readOver is set, then
 * CloseTip ends the panel once.
 */
#include "core/tip.h"

#include "core/notification_center.h"
#include "core/time_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/object_tweens.h"

ENGINE_COMPONENT(Tip, engine::Component)

void Tip::Describe(engine::TypeBuilder<Tip>& t) {
    t.Field("message", &Tip::message);
    t.Field("readOver", &Tip::readOver);
    t.Method("ReadOver", &Tip::ReadOver);
    t.Method("CloseTip", &Tip::CloseTip);
}

void Tip::Start() {
    TimeManager::FreezeTime(gameObject());
    // Real time: the tip's own lock stops game time.
    engine::tween::DelayedCall(1.0f, [this] { ReadOver(); }, true, this);
}

void Tip::Update() {
    if (readOver && !closed_ && engine::Input::GetMouseButtonDown(0)) CloseTip();
}

void Tip::CloseTip() {
    if (closed_) return;
    closed_ = true;
    // The lines below still use this object, so they rely on destruction being deferred; closed_
    // blocks a second close and a second post meanwhile.
    engine::Destroy(gameObject());
    TimeManager::UnFreezeTime(gameObject());
    if (!message.empty()) NotificationCenter::DefaultCenter()->PostNotification(this, message);
}
