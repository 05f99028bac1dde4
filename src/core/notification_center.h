#pragma once
// The message bus: components register for a notification name; posting the name calls the method of that
// name (through the type registry) on every registered component's object, with the Notification as the one
// argument. One default bus per scene, made on first use and not kept across scene loads.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

class NotificationCenter : public engine::Component {
    ENGINE_TYPE(NotificationCenter)
    // One post: who sent it, its name and optional named values. Handlers take it as
    // `void Name(const NotificationCenter::Notification&)` (or an engine::Value holding it boxed).
    struct Notification {
        engine::Ref<engine::Component> sender;
        std::string name;
        std::shared_ptr<std::unordered_map<std::string, engine::Value>> data;  // null unless the poster gave one
    };

    // The bus of the current scene; a new object "Default Notification Center" when there is none (or the last
    // one went with its scene).
    static NotificationCenter* DefaultCenter();

    // Registers the observer for the name (once; a second registration is ignored). An empty name logs
    // "Null name specified for notification in AddObserver.".
    void AddObserver(engine::Component* observer, std::string_view name);
    // Removes the observer from the name's list; an emptied list is dropped.
    void RemoveObserver(engine::Component* observer, std::string_view name);
    // Delivers the name to every observer registered when the post starts, in registration order; observers
    // destroyed since are skipped and pruned afterwards. Nested posts are delivered before this one goes on.
    void PostNotification(engine::Component* sender, std::string_view name);
    void PostNotification(engine::Component* sender, std::string_view name,
                          std::unordered_map<std::string, engine::Value> data);
    // Delivers an already built notification.
    void PostNotification(const Notification& notification);

    // The observers registered for a name (live or not yet pruned), in order.
    std::vector<engine::Component*> ObserversOf(std::string_view name) const;
    // Whether the name has a list (possibly empty).
    bool HasList(std::string_view name) const;

    static engine::Ref<NotificationCenter> defaultCenter;

private:
    std::map<std::string, std::vector<engine::Ref<engine::Component>>, std::less<>> notifications_;
    uint64_t changes_ = 0;  // counts registrations and removals
};
