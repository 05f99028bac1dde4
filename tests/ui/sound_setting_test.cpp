// The two sound switches over the persisted volumes.
#include <gtest/gtest.h>

#include "engine/audio/sounds.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/testing/world.h"
#include "ui/sound_setting.h"

namespace {

using engine::audio::Sounds;

class SoundSettingTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Prefs::OpenInMemory(); }
    void TearDown() override { engine::Prefs::OpenInMemory(); }
    engine::testing::World world;
};

TEST_F(SoundSettingTest, FirstFrameWritesBothSwitchesAsOn) {
    EXPECT_FALSE(SoundSetting::MixerMuted());
    EXPECT_FALSE(SoundSetting::MusicMuted());
    engine::GameObject::Create("Settings")->AddComponent<SoundSetting>();
    world.Steps(2);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 1.0f);
    EXPECT_NE(engine::GameObject::Find("SoundsTimeFreezeChecker"), nullptr);
}

TEST_F(SoundSettingTest, SwitchesWriteTheKeysAtOnceAndMute) {
    auto* s = engine::GameObject::Create("Settings")->AddComponent<SoundSetting>();
    s->OnSound(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 0.0f);
    EXPECT_TRUE(SoundSetting::MixerMuted());
    EXPECT_EQ(Sounds::effectsVolume(), 0.0f);
    s->OnMusic(false);
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kMusicVolumeKey, -1), 0.0f);
    EXPECT_TRUE(SoundSetting::MusicMuted());
    EXPECT_EQ(Sounds::musicVolume(), 0.0f);

    s->OnSoundToggle();
    EXPECT_EQ(engine::Prefs::GetFloat(SoundSetting::kSfxVolumeKey, -1), 1.0f);
    EXPECT_EQ(Sounds::effectsVolume(), 1.0f);
    SoundSetting::SetMusicMuted(false);
    EXPECT_FALSE(SoundSetting::MusicMuted());
}

TEST_F(SoundSettingTest, OnlyAStoredZeroReadsMuted) {
    struct Case { float stored; bool muted; };
    for (Case c : {Case{0.5f, false}, Case{0.0f, true}, Case{1.0f, false}}) {
        engine::Prefs::SetFloat(SoundSetting::kSfxVolumeKey, c.stored);
        EXPECT_EQ(SoundSetting::MixerMuted(), c.muted) << c.stored;
    }
}

TEST_F(SoundSettingTest, EmptyNamesDoNothing) {
    SoundSetting::PlaySound("");
    SoundSetting::StopSound("");
    SoundSetting::FadeOutAllOfSound("", 1);
    SoundSetting::PlayMusic("");
    SoundSetting::StartPlaylist("");
    world.Step();
    EXPECT_FALSE(world.log().ContainsAt(engine::LogLevel::Error, ""));
}

}  // namespace
