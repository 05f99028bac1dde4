/*
 * Turns callbacks of a game object into sound group plays. Each callback only names its event to
 * PlayEvent, which looks up the event's list and switch and passes the list to PlaySet, where
 * every named entry becomes one call to Sounds::Play. Clicks take another path: Start adds a
 * listener to the button, and that listener calls PlayEvent later. The lists and switches are read
 * when the event fires, so changes made at run time count from the next event.
 */
#include "engine/audio/event_sounds.h"

#include <optional>

#include "engine/audio/sounds.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace engine {

void EventSoundGroup::Describe(RecordBuilder<EventSoundGroup>& r) {
    r.Field("soundType", &EventSoundGroup::soundType);
    r.Field("volume", &EventSoundGroup::volume);
    r.Field("pitch", &EventSoundGroup::pitch);
    r.Field("delaySound", &EventSoundGroup::delaySound);
    r.Field("followObject", &EventSoundGroup::followObject);
}

ENGINE_RECORD(EventSoundGroup)

ENGINE_COMPONENT(EventSounds, Component)

void EventSounds::Describe(TypeBuilder<EventSounds>& t) {
    t.Field("useStartSound", &EventSounds::useStartSound);
    t.Field("startSound", &EventSounds::startSound);
    t.Field("useEnableSound", &EventSounds::useEnableSound);
    t.Field("enableSound", &EventSounds::enableSound);
    t.Field("useDisableSound", &EventSounds::useDisableSound);
    t.Field("disableSound", &EventSounds::disableSound);
    t.Field("useClickSound", &EventSounds::useClickSound);
    t.Field("clickSound", &EventSounds::clickSound);
    t.Field("useCollisionSound", &EventSounds::useCollisionSound);
    t.Field("collisionSound", &EventSounds::collisionSound);
    t.Field("useTriggerEnterSound", &EventSounds::useTriggerEnterSound);
    t.Field("triggerEnterSound", &EventSounds::triggerEnterSound);
    t.Field("useuishowSound", &EventSounds::useuishowSound);
    t.Field("uishowSound", &EventSounds::uishowSound);
    t.Field("useuihidesound", &EventSounds::useuihidesound);
    t.Field("uihideSound", &EventSounds::uihideSound);
    // Registered by name so that the messages a UI tween sends can reach these two methods.
    t.Method("BRASKUIShow", &EventSounds::BRASKUIShow);
    t.Method("BRASKUIHide", &EventSounds::BRASKUIHide);
}

// The pointer leads into this component, so it must not outlive it. A number outside the enum,
// such as 6, gives null, which PlayEvent treats as nothing to play. A new event needs a case both
// here and in IsOn.
const std::vector<EventSoundGroup>* EventSounds::SetOf(EventSoundType type) const {
    switch (type) {
        case EventSoundType::Start: return &startSound;
        case EventSoundType::Enable: return &enableSound;
        case EventSoundType::Disable: return &disableSound;
        case EventSoundType::Click: return &clickSound;
        case EventSoundType::CollisionEnter: return &collisionSound;
        case EventSoundType::TriggerEnter: return &triggerEnterSound;
        case EventSoundType::UIShow: return &uishowSound;
        case EventSoundType::UIHide: return &uihideSound;
    }
    return nullptr;
}

bool EventSounds::IsOn(EventSoundType type) const {
    switch (type) {
        case EventSoundType::Start: return useStartSound;
        case EventSoundType::Enable: return useEnableSound;
        case EventSoundType::Disable: return useDisableSound;
        case EventSoundType::Click: return useClickSound;
        case EventSoundType::CollisionEnter: return useCollisionSound;
        case EventSoundType::TriggerEnter: return useTriggerEnterSound;
        case EventSoundType::UIShow: return useuishowSound;
        case EventSoundType::UIHide: return useuihidesound;
    }
    return false;
}

bool EventSounds::PlayEvent(EventSoundType type) {
    const std::vector<EventSoundGroup>* set = SetOf(type);
    // True means only that the switch is on and the list has entries; it does not tell whether a
    // sound was really started.
    if (!set || !IsOn(type) || set->empty()) return false;
    PlaySet(*set);
    return true;
}

void EventSounds::PlaySet(const std::vector<EventSoundGroup>& set) {
    // Runs over a copy, so a list changed while a sound is being started cannot invalidate the
    // loop.
    for (const EventSoundGroup& g : std::vector<EventSoundGroup>(set)) {
        if (g.soundType.empty()) continue;
        // An empty optional leaves the pitch to the variation. A pitch of 0 or below is passed
        // that way, while 1.2 is passed as it is.
        const std::optional<float> pitch = g.pitch > 0.0f ? std::optional<float>(g.pitch) : std::nullopt;
        audio::Sounds::Play(g.soundType, g.volume, pitch, g.delaySound, g.followObject ? transform() : nullptr);
    }
}

void EventSounds::BRASKUIShow() { PlayEvent(EventSoundType::UIShow); }
void EventSounds::BRASKUIHide() { PlayEvent(EventSoundType::UIHide); }

// The click sound listens to the object's button rather than taking pointer clicks itself, so it never takes a
// click away from a button further up. It is connected at start, when every component of the object is there.
void EventSounds::Start() {
    if (ui::Button* button = GetComponent<ui::Button>()) {
        // The button may outlive this component, so the listener holds a Ref and asks it at each
        // click instead of capturing this. It is added even when useClickSound is off, since
        // PlayEvent checks the switch at click time.
        Ref<EventSounds> self(this);
        button->onClick.AddListener([self] {
            if (EventSounds* s = self.Get()) s->PlayEvent(EventSoundType::Click);
        });
    }
    PlayEvent(EventSoundType::Start);
}
void EventSounds::OnEnable() { PlayEvent(EventSoundType::Enable); }
void EventSounds::OnDisable() { PlayEvent(EventSoundType::Disable); }
// The other object is ignored here and in OnTriggerEnter: the same set plays whatever was touched.
void EventSounds::OnCollisionEnter(const Collision&) { PlayEvent(EventSoundType::CollisionEnter); }
void EventSounds::OnTriggerEnter(Collider&) { PlayEvent(EventSoundType::TriggerEnter); }

}  // namespace engine
