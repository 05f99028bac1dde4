#include "core/notification_center.h"

#include <algorithm>

#include "core/morvel_method.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

engine::Ref<NotificationCenter> NotificationCenter::defaultCenter;

ENGINE_COMPONENT(NotificationCenter, engine::Component)
void NotificationCenter::Describe(engine::TypeBuilder<NotificationCenter>&) {}

NotificationCenter* NotificationCenter::DefaultCenter() {
    if (NotificationCenter* c = defaultCenter.Get()) return c;
    engine::GameObject* go = engine::GameObject::Create("Default Notification Center");
    defaultCenter = go->AddComponent<NotificationCenter>();
    return defaultCenter.Get();
}

void NotificationCenter::AddObserver(engine::Component* observer, std::string_view name) {
    if (name.empty()) {
        engine::Log("Null name specified for notification in AddObserver.");
        return;
    }
    auto it = notifications_.find(name);
    if (it == notifications_.end()) it = notifications_.emplace(std::string(name), std::vector<engine::Ref<engine::Component>>{}).first;
    auto& list = it->second;
    if (std::find(list.begin(), list.end(), observer) != list.end()) return;
    list.emplace_back(observer);
    ++changes_;
}

void NotificationCenter::RemoveObserver(engine::Component* observer, std::string_view name) {
    auto it = notifications_.find(name);
    if (it == notifications_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
    if (list.empty()) notifications_.erase(it);
    ++changes_;
}

void NotificationCenter::PostNotification(engine::Component* sender, std::string_view name) {
    PostNotification(Notification{sender, std::string(name), nullptr});
}

void NotificationCenter::PostNotification(engine::Component* sender, std::string_view name,
                                          std::unordered_map<std::string, engine::Value> data) {
    PostNotification(Notification{
        sender, std::string(name),
        std::make_shared<std::unordered_map<std::string, engine::Value>>(std::move(data))});
}

void NotificationCenter::PostNotification(const Notification& notification) {
    const std::string& name = notification.name;
    if (name.empty()) {
        engine::Log("Null name sent to PostNotification.");
        return;
    }
    auto it = notifications_.find(name);
    if (it == notifications_.end()) {
        engine::Log("Notify list not found in PostNotification: " + name);
        return;
    }
    // Delivery works on a snapshot taken now: observers added during it wait for the next post, observers
    // removed or destroyed meanwhile are skipped.
    struct Entry {
        engine::Ref<engine::Component> ref;
        bool activeAtStart;
        bool goingAtStart;  // already waiting for its deferred destroy when the post began
    };
    std::vector<Entry> snapshot;
    snapshot.reserve(it->second.size());
    for (const auto& r : it->second)
        snapshot.push_back({r, r && r->isActiveAndEnabled(), engine::GameObject::IsGoing(r.Get())});
    const engine::Value arg = engine::Value::Box(notification);
    const uint64_t changesAtStart = changes_;
    bool sawDead = false;
    for (const auto& [ref, activeAtStart, goingAtStart] : snapshot) {
        engine::Component* observer = ref.Get();
        if (!observer) {
            sawDead = true;
            continue;
        }
        // Destroyed (itself or its object) by an earlier handler of this post: its destroy is deferred to the
        // end of the frame, but it no longer takes part.
        if (!goingAtStart && engine::GameObject::IsGoing(observer)) continue;
        // Observers switched off by an earlier handler of this delivery are skipped; ones that were already
        // off when the post started still receive it, as messages reach disabled components.
        if (activeAtStart && !observer->isActiveAndEnabled()) continue;
        if (changes_ != changesAtStart) {
            // Registrations changed during this delivery: skip observers removed since it started.
            auto now = notifications_.find(name);
            if (now == notifications_.end() ||
                std::find(now->second.begin(), now->second.end(), ref) == now->second.end())
                continue;
        }
        engine::GameObject* go = observer->gameObject();
        if (!go) continue;
        // SendMessage wraps every receiver in its own exception boundary.
        go->SendMessage(name, arg, engine::SendMessageOptions::DontRequireReceiver);
    }
    if (!sawDead) return;
    // Prune after the visit; the list may have changed (or gone) during nested posts.
    auto after = notifications_.find(name);
    if (after == notifications_.end()) return;
    MorvelMethod::ClearNullItem(after->second);
}

std::vector<engine::Component*> NotificationCenter::ObserversOf(std::string_view name) const {
    std::vector<engine::Component*> out;
    auto it = notifications_.find(name);
    if (it == notifications_.end()) return out;
    for (const auto& r : it->second) out.push_back(r.Get());
    return out;
}

bool NotificationCenter::HasList(std::string_view name) const { return notifications_.find(name) != notifications_.end(); }
