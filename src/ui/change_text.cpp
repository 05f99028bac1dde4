/*
 * Start picks a random index and hands over to Change, which steps on, schedules its own next run
 * and fades the new text in.
 */
#include "ui/change_text.h"

#include "engine/base/random.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/text.h"

ENGINE_COMPONENT(ChangeText, engine::Component)

void ChangeText::Describe(engine::TypeBuilder<ChangeText>& t) {
    t.Field("strs", &ChangeText::strs);
    t.Field("nowIndex", &ChangeText::nowIndex);
    t.Field("changetime", &ChangeText::changetime);
    t.Method("Change", &ChangeText::Change);
}

void ChangeText::Start() {
    if (strs.empty()) return;  // nothing to show
    nowIndex = engine::Random::Range(0, static_cast<int>(strs.size()));
    Change();
}

void ChangeText::Change() {
    if (strs.empty()) return;
    // The step comes before the showing: with 3 entries, a start at 2 shows entry 0. An index out
    // of range also returns to 0.
    nowIndex = nowIndex + 1 >= static_cast<int>(strs.size()) || nowIndex < 0 ? 0 : nowIndex + 1;
    // Scheduled before the component lookup, so the cycle goes on even while there is no Text.
    Invoke([this] { Change(); }, changetime, "Change");
    engine::ui::Text* text = GetComponent<engine::ui::Text>();
    if (!text) return;
    text->SetText(strs[static_cast<size_t>(nowIndex)]);
    text->color.a = 0;
    engine::tween::Prop(
        text, [](const engine::ui::Text& t) { return t.color.a; }, [](engine::ui::Text& t, float a) { t.color.a = a; },
        1.0f, 0.5f)
        .SetUpdate(true);
}
