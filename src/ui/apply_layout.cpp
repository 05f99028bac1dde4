/*
 * Pairs items with slots in list order every frame, so switching an item off closes the gap: of A,
 * B and C with B off, C takes the second slot.
 */
#include "ui/apply_layout.h"

#include "engine/ui/rect_transform.h"

ENGINE_COMPONENT(ApplyLayout, engine::Component)

void ApplyLayout::Describe(engine::TypeBuilder<ApplyLayout>& t) {
    t.Field("items", &ApplyLayout::items);
    t.Field("layouts", &ApplyLayout::layouts);
}

void ApplyLayout::Update() {
    size_t slot = 0;
    for (const auto& ref : items) {
        engine::GameObject* item = ref.Get();
        if (!item || !item->activeSelf()) continue;
        if (slot >= layouts.size()) return;  // more active items than slots: the rest stay put
        // The slot is used up even when its reference is empty: this item stays put and the next
        // active one takes the following slot.
        engine::ui::RectTransform* target = layouts[slot++].Get();
        if (!target) continue;
        item->transform()->SetPosition(target->position());
        // An item without a RectTransform gets the position only.
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(item->transform())) {
            rect->SetAnchorMin(target->anchorMin());
            rect->SetAnchorMax(target->anchorMax());
            rect->SetAnchoredPosition(target->anchoredPosition());
            rect->SetPivot(target->pivot());
        }
    }
}
