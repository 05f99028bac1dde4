/*
 * Drives the title screen by mapping button and toggle events onto the sound settings, named
 * tweens and scene changes. Start first brings the toggles in line with the stored settings and
 * only then listens to them; from then on a toggle change goes straight to the store. The settings
 * panel has no state of its own here beyond one flag, which both panel handlers must keep in step
 * with the tweens.
 */
#include "core/cover.h"

#include "core/change_scene.h"
#include "core/loading.h"
#include "engine/base/log.h"
#include "engine/data/prefs.h"
#include "services/message_box.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui/sound_setting.h"
#include "ui/ui_tween.h"

ENGINE_COMPONENT(Cover, SDKComponent)

void Cover::Describe(engine::TypeBuilder<Cover>& t) {
    t.Field("sound", &Cover::sound);
    t.Field("music", &Cover::music);
    t.Field("isSettingOpen", &Cover::isSettingOpen);
    t.Method("OnSound", &Cover::OnSound);
    t.Method("OnMusic", &Cover::OnMusic);
    t.Method("OnSetting", &Cover::OnSetting);
    t.Method("OnCloseSetting", &Cover::OnCloseSetting);
    t.Method("OnHelp", &Cover::OnHelp);
    t.Method("OnPlay", &Cover::OnPlay);
}

void Cover::Start() {
    Varnel::Widget::UITween::ShowTween("Cover", true);
    // A switch shows off only when its stored volume is exactly 0 (SoundSetting's reading of the switches).
    if (engine::ui::Toggle* t = sound.Get(); t && SoundSetting::MixerMuted()) t->SetIsOn(false);
    // Toggles are only ever switched off here, so an unmuted setting relies on the toggle already
    // being on.
    if (engine::ui::Toggle* t = music.Get(); t && SoundSetting::MusicMuted()) t->SetIsOn(false);
    // The toggles pass their state, which a template binding cannot: follow them from code.
    engine::Ref<Cover> self(this);
    // Listeners are added after the stored state is shown, so showing it is not taken for a
    // player's change. The handle is checked on each call because a toggle may still report after
    // this component is gone.
    if (engine::ui::Toggle* t = sound.Get())
        t->onValueChanged.AddListener([self](bool on) {
            if (Cover* c = self.Get()) c->OnSound(on);
        });
    if (engine::ui::Toggle* t = music.Get())
        t->onValueChanged.AddListener([self](bool on) {
            if (Cover* c = self.Get()) c->OnMusic(on);
        });
    if (!savingNoticeShown && !engine::Prefs::SavingProblem().empty()) {
        // The flag is static, so returning to the title screen does not repeat the notice.
        savingNoticeShown = true;
        engine::LogWarning("Cover: told the player that progress cannot be saved");
        MessageBox::ShowTip("Your progress cannot be saved right now. Free some disk space and restart the game.",
                            "OK", [] { MessageBox::CloseLive(); });
    }
}

void Cover::OnSound(bool on) { SoundSetting::SetMixerMuted(!on); }

void Cover::OnMusic(bool on) { SoundSetting::SetMusicMuted(!on); }

void Cover::OnSetting() {
    isSettingOpen = !isSettingOpen;
    if (isSettingOpen) Varnel::Widget::UITween::ShowTween("Setting", true);
    else Varnel::Widget::UITween::HideTween("Setting", true);
}

void Cover::OnCloseSetting() {
    // The panel is closed, so the next OnSetting opens it again.
    isSettingOpen = false;
    Varnel::Widget::UITween::HideTween("Setting", true);
}

// At 2 opacity per real second the cover needs 1 / 2 = 0.5 s to close.
void Cover::OnHelp() { ChangeScene::StartChange("Help", 2); }

void Cover::OnPlay() { Loading::LoadScene("SceneSelect", "Loading"); }
