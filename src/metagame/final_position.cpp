/*
 * Keeps one shared list of enabled markers and looks up targets in it. OnEnable appends and
 * OnDisable removes, so a marker switched off and on again becomes the newest of its type.
 */
#include "metagame/final_position.h"

#include <algorithm>

#include "core/morvel_method.h"
#include "engine/core/game_object.h"

ENGINE_COMPONENT(FinalPosition, engine::Component)

void FinalPosition::Describe(engine::TypeBuilder<FinalPosition>& t) {
    t.Field("positionType", &FinalPosition::positionType);
}

std::vector<engine::Ref<FinalPosition>>& FinalPosition::positionList() {
    static std::vector<engine::Ref<FinalPosition>> list;
    return list;
}

FinalPosition* FinalPosition::GetFinalPosition(PositionType type) {
    auto& list = positionList();
    // Walks from the back so the newest match wins, and passes over entries whose marker no longer
    // exists.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (FinalPosition* m = it->Get(); m && m->positionType == type) return m;
    return nullptr;
}

engine::Transform* FinalPosition::GetFWindow() {
    if (FinalPosition* m = GetFinalPosition(PositionType::FWindow)) return m->transform();
    engine::GameObject* go = engine::GameObject::Find("FWindow");
    return go ? go->transform() : nullptr;
}

void FinalPosition::AddToList(FinalPosition* marker) {
    if (!marker) return;
    auto& list = positionList();
    // Entries of destroyed markers are dropped here so the list does not grow across scenes.
    MorvelMethod::ClearNullItem(list);
    // Adding a listed marker again keeps its old place, so it does not become the newest.
    if (std::find(list.begin(), list.end(), marker) == list.end()) list.emplace_back(marker);
}

void FinalPosition::RemoveFromList(FinalPosition* marker) {
    if (!marker) return;
    auto& list = positionList();
    // Removing a marker that is not listed changes nothing.
    list.erase(std::remove(list.begin(), list.end(), marker), list.end());
}

void FinalPosition::OnEnable() { AddToList(this); }
void FinalPosition::OnDisable() { RemoveFromList(this); }
