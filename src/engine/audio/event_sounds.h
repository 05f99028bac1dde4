#pragma once
// Plays configured sound groups on the events of its object: start, enable, disable, a click of its UI button,
// the first contact of a collision or a trigger, and the UI tweens' show and hide (the messages "BRASKUIShow" /
// "BRASKUIHide" that a UI tween sends to its object). Each event has a switch (use...) and a set of groups that
// all play when it fires, in order. A group plays at the object (following it) when the set asks for it.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/record_registry.h"

namespace engine {

// The events a set belongs to; the numbers are the content's.
enum class EventSoundType {
    Start = 0,
    Enable = 1,
    Disable = 2,
    Click = 3,
    CollisionEnter = 4,
    TriggerEnter = 5,
    UIShow = 47,
    UIHide = 48,
};

// One sound group of a set.
struct EventSoundGroup {
    std::string soundType;      // the group's name; empty plays nothing
    float volume = 1.0f;        // fraction of the variation's volume
    float pitch = 0.0f;         // 0: the variation's own pitch
    float delaySound = 0.0f;    // seconds (real time)
    bool followObject = false;  // play at the object and follow it (a 3D sound)
    static void Describe(RecordBuilder<EventSoundGroup>& r);
};

class EventSounds : public Component {
    ENGINE_TYPE(EventSounds)

    bool useStartSound = false;
    std::vector<EventSoundGroup> startSound;
    bool useEnableSound = false;
    std::vector<EventSoundGroup> enableSound;
    bool useDisableSound = false;
    std::vector<EventSoundGroup> disableSound;
    bool useClickSound = false;  // plays when the Button on the same object is clicked
    std::vector<EventSoundGroup> clickSound;
    bool useCollisionSound = false;
    std::vector<EventSoundGroup> collisionSound;
    bool useTriggerEnterSound = false;
    std::vector<EventSoundGroup> triggerEnterSound;
    bool useuishowSound = false;
    std::vector<EventSoundGroup> uishowSound;
    bool useuihidesound = false;
    std::vector<EventSoundGroup> uihideSound;

    // Plays the set of an event when its switch is on; false when nothing was asked to play.
    bool PlayEvent(EventSoundType type);
    // The set and switch of an event.
    const std::vector<EventSoundGroup>* SetOf(EventSoundType type) const;
    bool IsOn(EventSoundType type) const;

    // The UI tween messages.
    void BRASKUIShow();
    void BRASKUIHide();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision&) override;
    void OnTriggerEnter(Collider&) override;

private:
    void PlaySet(const std::vector<EventSoundGroup>& set);
};

}  // namespace engine
