/*
 * Fills in the mission texts at once and leaves the rest of the intro to a delayed call. That call
 * starts the flights, and both ways through it lead to the same closing step, arrive. Each
 * callback looks the widget up again through a Ref, so the sequence ends quietly if the widget is
 * gone by then.
 */
#include "ui/mission_w.h"

#include "engine/base/text.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/object_tweens.h"
#include "engine/ui/text.h"
#include "ui/ui_tween.h"
#include "ui/widget_manager.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(MissionW, Widget)
void MissionW::Describe(engine::TypeBuilder<MissionW>& t) {
    t.Field("missionReward", &MissionW::missionReward);
    t.Field("missionTime", &MissionW::missionTime);
    t.Field("missionRoot", &MissionW::missionRoot);
    t.Field("missionTimeRoot", &MissionW::missionTimeRoot);
    t.Field("targetReward", &MissionW::targetReward);
    t.Field("targetTime", &MissionW::targetTime);
    t.Field("animationTime", &MissionW::animationTime);
    t.Field("uiTweenName", &MissionW::uiTweenName);
}

void MissionW::OnDestroy() { DestroyWidget(); }

void MissionW::SetInfo(int reward, float time, float delayPlayTime, float /*disaaperTime*/,
                       std::function<void()> backAction) {
    if (engine::ui::Text* t = missionReward.Get()) t->SetText(engine::text::FormatInt(reward));
    if (engine::ui::Text* t = missionTime.Get()) t->SetText(engine::text::FormatFloat(time));
    engine::Ref<MissionW> self(this);
    engine::tween::DelayedCall(delayPlayTime, [self, backAction] {
        MissionW* w = self.Get();
        if (!w) return;
        UITween::ShowTween("MissionBg", true);
        // The caller's action runs before the panel is popped, so it still finds the panel on the
        // stack. It may be empty and is then skipped.
        auto arrive = [self, backAction] {
            MissionW* m = self.Get();
            if (!m) return;
            if (backAction) backAction();
            if (WidgetManager* stack = WidgetManager::Instance()) stack->Pop(WidgetName::MissionPanel, true);
            UITween::HideTween(m->uiTweenName, true);
        };
        engine::GameObject* reward = w->missionRoot.Get();
        engine::Transform* rewardTarget = w->targetReward.Get();
        // This flight has no completion callback: the end of the intro depends on the time group
        // alone, and the reward group may be missing without holding it up.
        if (reward && rewardTarget)
            engine::tween::Move(reward->transform(), rewardTarget->position(), w->animationTime);
        engine::GameObject* timeRoot = w->missionTimeRoot.Get();
        engine::Transform* timeTarget = w->targetTime.Get();
        if (timeRoot && timeTarget)
            engine::tween::Move(timeRoot->transform(), timeTarget->position(), w->animationTime).OnComplete(arrive);
        else
            arrive();  // nothing flies: the intro ends at once
    }, true, this);
}

}  // namespace Varnel::Widget
