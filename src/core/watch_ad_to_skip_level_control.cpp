#include "core/watch_ad_to_skip_level_control.h"

#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_data_record.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/time_manager.h"
#include "engine/audio/sounds.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/scene/scenes.h"
#include "metagame/rewarded_ad_buttons.h"

ENGINE_COMPONENT(WatchAdToSkipLevelControl, engine::Component)

void WatchAdToSkipLevelControl::Describe(engine::TypeBuilder<WatchAdToSkipLevelControl>& t) {
    t.Field("skipButtons", &WatchAdToSkipLevelControl::skipButtons);
    t.Method("GetSkipButtons", &WatchAdToSkipLevelControl::GetSkipButtons);
    t.Method("OnAdNoAvailable", &WatchAdToSkipLevelControl::OnAdNoAvailable);
    t.Method("OnSkilLevel", &WatchAdToSkipLevelControl::OnSkilLevel);
}

void WatchAdToSkipLevelControl::GetSkipButtons() {
    skipButtons.clear();
    for (WatchAdButtonWithTwoStates* b : GetComponentsInChildren<WatchAdButtonWithTwoStates>(true))
        skipButtons.emplace_back(b);
}

bool WatchAdToSkipLevelControl::CanShowSkipButton() {
    Main* main = Main::Sington();
    const int level = main->nowlevel();
    const std::string nextKey = main->GetLevelKey(level + 1);
    bool can = true;
    if (!GameDataExtensions::ExistKey(nextKey)) {
        engine::Log(" Last Level", this);
        can = false;
    } else {
        engine::Log(nextKey, this);
        if (main->GetNowLevelData(level + 1)->isunlock) {
            engine::Log("Next Level unlocked", this);
            can = false;
        } else if (!enabled()) {
            engine::Log("Has Skip Level", this);
            can = false;
        }
    }
    engine::Log("Can Show Skip Button : " + std::to_string(level) + " --> " + (can ? "True" : "False"), this);
    return can;
}

void WatchAdToSkipLevelControl::Start() {
    std::erase_if(skipButtons, [](const engine::Ref<WatchAdButtonWithTwoStates>& b) { return !b; });
    if (skipButtons.empty()) GetSkipButtons();
    if (!CanShowSkipButton()) {
        for (const auto& b : skipButtons) b->gameObject()->SetActive(false);
        return;
    }
    engine::Ref<WatchAdToSkipLevelControl> self(this);
    for (const auto& b : skipButtons) {
        b->onNoAvailable.AddListener([self] {
            if (self) self->OnAdNoAvailable();
        });
        b->OnReward.AddListener([self] {
            if (self) self->OnSkilLevel();
        });
    }
}

void WatchAdToSkipLevelControl::OnAdNoAvailable() { rewarded_ads::ShowNoAdTip(gameObject()); }

void WatchAdToSkipLevelControl::OnSkilLevel() {
    if (!CanShowSkipButton()) return;
    SetEnabled(false);
    Main* main = Main::Sington();
    main->SetNowlevel(main->nowlevel() + 1);
    main->GetNowLevelData(main->nowlevel())->isunlock = true;
    engine::audio::Sounds::StopAllAudio();
    TimeManager::SetScale(1);
    engine::Scene* scene = engine::Scenes::ActiveScene();
    Loading::LoadScene(scene ? scene->name() : std::string(), "Loading");
}
