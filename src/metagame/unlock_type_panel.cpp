#include "metagame/unlock_type_panel.h"

ENGINE_COMPONENT(UnlockTypePanel, SDKComponent)

void UnlockTypePanel::Describe(engine::TypeBuilder<UnlockTypePanel>& t) {
    t.Field("analyticsKeyWord", &UnlockTypePanel::analyticsKeyWord);
    t.Field("unlockTypesRoot", &UnlockTypePanel::unlockTypesRoot);
    t.Field("unlockTypeMaskRoot", &UnlockTypePanel::unlockTypeMaskRoot);
    t.Field("coinUnlockRoot", &UnlockTypePanel::coinUnlockRoot);
    t.Field("coinUnlockMaskRoot", &UnlockTypePanel::coinUnlockMaskRoot);
    t.Field("watchUnlockRoot", &UnlockTypePanel::watchUnlockRoot);
    t.Field("watchUnlockMaskRoot", &UnlockTypePanel::watchUnlockMaskRoot);
    t.Field("goldUnlockRoot", &UnlockTypePanel::goldUnlockRoot);
    t.Field("goldUnlockMaskRoot", &UnlockTypePanel::goldUnlockMaskRoot);
}

void UnlockTypePanel::ToggleOjectActive(engine::GameObject* obj, bool flag) {
    if (!obj || !obj->IsAlive() || obj->IsDestroyPending()) return;
    if (obj->activeSelf() != flag) obj->SetActive(flag);
}

void UnlockTypePanel::ToggleOjectActive(const engine::Ref<engine::GameObject>& obj, bool flag) {
    ToggleOjectActive(obj.Get(), flag);
}

void UnlockTypePanel::ToggleOjectActive(engine::Component* component, bool flag) {
    if (!component || !component->IsAlive()) return;
    ToggleOjectActive(component->gameObject(), flag);
}

void UnlockTypePanel::ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>* list, bool flag) {
    if (!list) return;
    ToggleOjectActive(*list, flag);
}

void UnlockTypePanel::ToggleOjectActive(const std::vector<engine::Ref<engine::GameObject>>& list, bool flag) {
    // A snapshot: enable or disable hooks of one entry may change the list.
    const std::vector<engine::Ref<engine::GameObject>> snapshot = list;
    for (const auto& r : snapshot) ToggleOjectActive(r.Get(), flag);
}

void UnlockTypePanel::ToggleOjectActive(bool flag, std::initializer_list<engine::GameObject*> objects) {
    for (engine::GameObject* o : objects) ToggleOjectActive(o, flag);
}

void UnlockTypePanel::ToggleOjectActive(bool flag, std::initializer_list<engine::Component*> components) {
    for (engine::Component* c : components) ToggleOjectActive(c, flag);
}
