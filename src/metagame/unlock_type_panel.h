#pragma once
// The reusable unlock widget: offers the ways one item may be unlocked (cash, rewarded video) and calls its
// owner back on success. The class also carries the null-safe show/hide rule the whole game uses.
//
// This version has the widget's scene slots and callbacks and the show/hide rule; setting up an item, the
// routes and the success sequence come with the item records.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "services/sdk_component.h"

class UnlockTypePanel : public SDKComponent {
    ENGINE_TYPE(UnlockTypePanel)

    // Item name used in the usage events.
    std::string analyticsKeyWord;
    // The owner's success operation, and the second one run last when checkAfterSuccessCallback is set.
    std::function<void()> successCallback;
    bool checkAfterSuccessCallback = false;
    std::function<void()> afterSuccessCallback;
    // The live routes and the cover shown instead when the item is not offered.
    engine::Ref<engine::GameObject> unlockTypesRoot, unlockTypeMaskRoot;
    // The cash route's button and its inactive look.
    engine::Ref<engine::GameObject> coinUnlockRoot, coinUnlockMaskRoot;
    std::function<void()> coinClickAnalyticsAction, coinSuccessAnalyticsAction;
    // The video route's button and its inactive look.
    engine::Ref<engine::GameObject> watchUnlockRoot, watchUnlockMaskRoot;
    std::function<void()> watchAdClickAdditionAction, watchAdClickAnalyticsAction, watchAdSuccessAnalyticsAction;
    // Slots of a second cash button (read by no operation).
    engine::Ref<engine::GameObject> goldUnlockRoot, goldUnlockMaskRoot;
    std::function<void()> goldClickAnalyticsAction, goldSuccessAnalyticsAction;

    // Sets the object's own active state to flag only when it exists and its state differs.
    static void ToggleOjectActive(engine::GameObject* obj, bool flag);
    static void ToggleOjectActive(const engine::Ref<engine::GameObject>& obj, bool flag);
    // The same on a component's object.
    static void ToggleOjectActive(engine::Component* component, bool flag);
    // The same for every present entry of a list (an absent list does nothing).
    static void ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>* list, bool flag);
    static void ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag);
    static void ToggleOjectActive(bool flag, std::initializer_list<engine::GameObject*> objects);
    template <class C>
    static void ToggleOjectActive(const std::vector<engine::Ref<C>>& components, bool flag) {
        for (const auto& c : components) ToggleOjectActive(static_cast<engine::Component*>(c.Get()), flag);
    }
    static void ToggleOjectActive(bool flag, std::initializer_list<engine::Component*> components);
};
