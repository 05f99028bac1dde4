// The title and help screens on the shipped scenes: the sound and music switches read and store the persisted
// volumes through SoundSetting, the settings panel opens and closes with its tween, and the screens lead to
// each other behind the scene changer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/cover.h"
#include "core/help_ctrl.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_engine_hook.h"
#include "engine/audio/playlist_controller.h"
#include "engine/audio/sounds.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"
#include "services/message_box.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui/sound_setting.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Prefs;
using engine::Scenes;

class CoverTest : public ::testing::Test {
protected:
    CoverTest() {
        const fs::path assets = fs::path(PARKSIM_SOURCE_DIR) / "assets";
        engine::Resources::SetRoot(assets / "resources");
        Scenes::SetBuildListPath(assets / "scenes" / "build.json");
    }
    // Loads the title with the stored volumes (nullopt: the key is absent) and runs its Start.
    Cover* OpenCover(std::optional<float> sfx, std::optional<float> music) {
        if (sfx) Prefs::SetFloat(SoundSetting::kSfxVolumeKey, *sfx);
        if (music) Prefs::SetFloat(SoundSetting::kMusicVolumeKey, *music);
        EXPECT_TRUE(Scenes::LoadNow("Cover"));
        world.Step();
        return engine::FindObjectOfType<Cover>();
    }
    static float PanelScale() { return GameObject::Find("Canvas/SettingPanel")->transform()->localScale().x; }
    std::string ActiveName() const { return Scenes::ActiveScene() ? Scenes::ActiveScene()->name() : ""; }

    engine::testing::World world;
};

TEST_F(CoverTest, TogglesShowOffOnlyForAStoredZero) {
    struct Case {
        std::optional<float> sfx, music;
        bool soundOn, musicOn;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, true},
        {0.0f, 1.0f, false, true},
        {1.0f, 0.0f, true, false},
        {0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sfx.value_or(-1) << " " << c.music.value_or(-1));
        Prefs::DeleteAll();
        Cover* cover = OpenCover(c.sfx, c.music);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->sound->isOn(), c.soundOn);
        EXPECT_EQ(cover->music->isOn(), c.musicOn);
        EXPECT_EQ(SoundSetting::MixerMuted(), !c.soundOn);
        EXPECT_EQ(SoundSetting::MusicMuted(), !c.musicOn);
    }
}

TEST_F(CoverTest, ToggleChangesStoreTheSwitches) {
    Cover* cover = OpenCover(std::nullopt, std::nullopt);
    cover->sound->SetIsOn(false);
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 0);
    cover->music->SetIsOn(false);
    EXPECT_TRUE(SoundSetting::MusicMuted());
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 0);
    cover->sound->SetIsOn(true);
    cover->music->SetIsOn(true);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 1);
    EXPECT_FALSE(SoundSetting::MixerMuted() || SoundSetting::MusicMuted());
}

TEST_F(CoverTest, EntranceTweenFadesTheMenuIn) {
    OpenCover(std::nullopt, std::nullopt);
    auto* group = GameObject::Find("Canvas/Menu")->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_LT(group->alpha, 0.5f);
    world.RunFor(1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(CoverTest, SettingsPanelOpensClosesAndOpensAgainAfterClose) {
    Cover* cover = OpenCover(std::nullopt, std::nullopt);
    EXPECT_FLOAT_EQ(PanelScale(), 0);
    cover->OnSetting();
    world.RunFor(1);
    EXPECT_TRUE(cover->isSettingOpen);
    EXPECT_FLOAT_EQ(PanelScale(), 1);
    cover->OnSetting();
    world.RunFor(1);
    EXPECT_FALSE(cover->isSettingOpen);
    EXPECT_FLOAT_EQ(PanelScale(), 0);

    // Closing with the panel's own button: the next press of the settings button opens it again.
    cover->OnSetting();
    world.RunFor(1);
    cover->OnCloseSetting();
    world.RunFor(1);
    EXPECT_FLOAT_EQ(PanelScale(), 0);
    cover->OnSetting();
    world.RunFor(1);
    EXPECT_FLOAT_EQ(PanelScale(), 1);
}

TEST_F(CoverTest, TitleMusicPlaysAndTheSettingsButtonAndPanelSound) {
    OpenCover(std::nullopt, std::nullopt);
    world.RunFor(0.3);
    // The title's sound settings wrote both switches on its first frame and made the persistent checker.
    EXPECT_EQ(Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_EQ(Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 1.0f);
    EXPECT_NE(GameObject::Find("SoundsTimeFreezeChecker"), nullptr);
    EXPECT_EQ(engine::audio::Sounds::Playlist().currentPlaylistName(), "Cover");
    EXPECT_EQ(engine::audio::Sounds::Playlist().state(), engine::audio::PlaylistState::Playing);

    auto& rec = *engine::audio::TestBackend();
    rec.Clear();
    GameObject::Find("Canvas/Menu/SettingButton")->GetComponent<engine::ui::Button>()->OnPointerClick({});
    world.RunFor(1);
    EXPECT_EQ(rec.Starts("Menu_Click01").size(), 1u);
    EXPECT_EQ(rec.Starts("UI_Show").size(), 1u);
    GameObject::Find("Canvas/SettingPanel/CloseButton")->GetComponent<engine::ui::Button>()->OnPointerClick({});
    world.RunFor(1);
    EXPECT_EQ(rec.Starts("UI_Hide").size(), 1u);
}

TEST_F(CoverTest, HelpAndBackGoThroughTheChanger) {
    Cover* cover = OpenCover(std::nullopt, std::nullopt);
    cover->OnHelp();
    ASSERT_TRUE(world.RunUntil([&] { return ActiveName() == "Help"; }, 2));
    world.RunFor(1);
    auto* panel = GameObject::Find("Canvas/Panel")->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(panel->alpha, 1);  // the help tween ran to its end
    auto* help = engine::FindObjectOfType<HelpCtrl>();
    ASSERT_NE(help, nullptr);
    // The help describes this game: its keys, parking in the bay (which alone wins a level), the stars by time, the
    // city's edge.
    std::string body;  // every tip, those shown and those a pull past the end shows
    engine::Transform* tips = GameObject::Find("Canvas/Panel/Tips/Content")->transform();
    for (int i = 0; i < tips->childCount(); ++i)
        body += tips->GetChild(i)->gameObject()->GetComponent<engine::ui::Text>()->text() + "\n";
    for (const char* says : {"arrows", "Space", "green arrow", "bay", "stars", "edge"})
        EXPECT_NE(body.find(says), std::string::npos) << says;
    for (const char* never : {"wheel", "pedal", "runs out", "walls", "press A"})
        EXPECT_EQ(body.find(never), std::string::npos) << never;
    // The list holds the tips shown; a pull past its end shows two more and the list grows to hold them.
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < tips->childCount(); ++i) n += tips->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    auto* content = static_cast<engine::ui::RectTransform*>(tips);
    const int before = shown();
    const float height = content->rect().height;
    EXPECT_LT(before, tips->childCount());
    EXPECT_FLOAT_EQ(height, 20 + 40.0f * before + 4.0f * (before - 1));
    help->ShowMoreTips();
    EXPECT_EQ(shown(), before + 2);
    EXPECT_FLOAT_EQ(content->rect().height, height + 2 * 44);
    help->OnBack();
    EXPECT_TRUE(world.RunUntil([&] { return ActiveName() == "Cover"; }, 2));
}

}  // namespace

namespace {

// A store that cannot be saved (its folder cannot be made: a file stands in its place) is told to the player
// once per run, in the message box over the title.
TEST_F(CoverTest, TellsThePlayerOnceWhenProgressCannotBeSaved) {
    engine::testing::TempDir dir;
    engine::testing::WriteFile(dir.path() / "blocked", "a file where the data folder should be");
    EXPECT_FALSE(Prefs::Open(dir.path() / "blocked" / "prefs.sqlite3"));
    ASSERT_FALSE(Prefs::SavingProblem().empty());
    Cover::savingNoticeShown = false;
    ASSERT_NE(OpenCover(std::nullopt, std::nullopt), nullptr);
    world.Step();
    MessageBox* box = engine::FindObjectOfType<MessageBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->messageText.Get(), nullptr);
    EXPECT_NE(box->messageText->text().find("cannot be saved"), std::string::npos);
    MessageBox::CloseLive();
    world.Step();
    ASSERT_NE(OpenCover(std::nullopt, std::nullopt), nullptr);  // back at the title: not again
    world.Step();
    EXPECT_EQ(engine::FindObjectOfType<MessageBox>(), nullptr);
    Cover::savingNoticeShown = false;
    Prefs::OpenInMemory();
}

}  // namespace
