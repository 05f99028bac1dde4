/*
 * Reads the toggle's state on each update instead of listening for changes, and passes it to two
 * graphics.
 */
#include "core/onoff.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"

ENGINE_COMPONENT(ONOFF, engine::Component)

void ONOFF::Describe(engine::TypeBuilder<ONOFF>& t) {
    t.Field("on", &ONOFF::on);
    t.Field("off", &ONOFF::off);
}

void ONOFF::Start() { toggle = GetComponent<engine::ui::Toggle>(); }

void ONOFF::Update() {
    const engine::ui::Toggle* t = toggle.Get();
    // Without a toggle both graphics keep their current state.
    if (!t) return;
    if (engine::ui::Graphic* g = on.Get()) g->SetEnabled(t->isOn());
    if (engine::ui::Graphic* g = off.Get()) g->SetEnabled(!t->isOn());
}
