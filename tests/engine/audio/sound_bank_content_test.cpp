// The shipped sound bank: it loads, every clip it names exists and decodes within the size budget, and
// every group and playlist the game asks for is defined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "audio_test_util.h"

namespace {

using namespace engine::audio;
namespace fs = std::filesystem;

// The source directory is fixed at compile time, so the test finds the assets from any working
// directory.
const fs::path kResources = fs::path(PARKSIM_SOURCE_DIR) / "assets" / "resources";

// Gives the bank loader a real file resolver in place of the game's resource system, so the
// shipped files are decoded directly. The tests pass Resolve as a callback and also call it
// themselves to inspect single clips.
class SoundBankContent : public audiotest::AudioFixture {
protected:
    // Resolves "Sounds/x" to assets/resources/Sounds/x.wav (or .ogg), decoding it; failures are kept.
    ClipPtr Resolve(const std::string& path) {
        // The first extension that exists decides: a .wav that fails to decode returns a null clip
        // with its error kept, and an .ogg beside it is not tried.
        for (const char* ext : {".wav", ".ogg"}) {
            const fs::path file = kResources / (path + ext);
            if (!fs::exists(file)) continue;
            files.insert(file.string());
            auto r = AudioClip::LoadFile(file.string());
            if (!r) failures.push_back(r.error);
            return r.clip;
        }
        failures.push_back("no file for '" + path + "'");
        return nullptr;
    }

    std::set<std::string> files;
    // Reasons collected from Resolve, so a failing test can say which file was at fault and not
    // only that a clip was null.
    std::vector<std::string> failures;
};

TEST_F(SoundBankContent, LoadsAndEveryClipExistsAndDecodes) {
    std::ifstream in(kResources / "sound_groups.json");
    ASSERT_TRUE(in) << "assets/resources/sound_groups.json missing";
    std::stringstream text;
    text << in.rdbuf();
    auto resolve = [this](const std::string& p) { return Resolve(p); };
    ASSERT_TRUE(sys().LoadSoundBank(text.str(), resolve));
    // Stricter than the return value above: even a single warning while loading fails the test.
    EXPECT_TRUE(log.lines().empty());

    // Every variation and song resolves to a mono 22050 Hz clip.
    for (const std::string& name : sys().groups().Names())
        for (const SoundVariation& v : sys().groups().Find(name)->variations) {
            ClipPtr c = Resolve(v.clipPath);
            // Fatal, because the lines below dereference the clip.
            ASSERT_NE(c, nullptr) << name << ": " << v.clipPath;
            EXPECT_EQ(c->channels(), 1) << v.clipPath;
            EXPECT_EQ(c->sampleRate(), 22050) << v.clipPath;
        }
    for (const char* playlist : {"Cover", "Garage", "mission", "truck", "pipe", "GIFT"}) {
        SCOPED_TRACE(playlist);
        const Playlist* pl = sys().playlists().Find(playlist);
        ASSERT_NE(pl, nullptr);
        for (const std::string& song : pl->songs) EXPECT_NE(Resolve(song), nullptr) << song;
        // Group and playlist names must stay distinct, so a name refers to only one of them.
        EXPECT_FALSE(sys().groups().Has(playlist)) << "a playlist and a group share a name";
    }
    EXPECT_EQ(sys().playlists().startPlaylistName(), "Cover");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();

    // Size budget: each clip well under 100 KB, all of them under 2 MB.
    std::uintmax_t total = 0;
    // Walks the folder and not the bank, so a file that no group names still counts towards the
    // budget. Subfolders are included; anything outside Sounds is not.
    for (const auto& entry : fs::recursive_directory_iterator(kResources / "Sounds")) {
        if (!entry.is_regular_file()) continue;
        EXPECT_LT(entry.file_size(), 100u * 1024u) << entry.path();
        total += entry.file_size();
    }
    EXPECT_LT(total, 2u * 1024u * 1024u);
}

TEST_F(SoundBankContent, DefinesEveryGroupTheGamePlays) {
    std::ifstream in(kResources / "sound_groups.json");
    std::stringstream text;
    text << in.rdbuf();
    // Loads the groups alone, without the playlists, since only groups are played here.
    ASSERT_TRUE(sys().groups().Load(text.str(), [this](const std::string& p) { return Resolve(p); }));
    // Names are matched as the game spells them. "CheckPoint" and "Checkpoint" are both listed,
    // and both must be found; add a name here when the game starts to play a new group.
    const char* used[] = {"Menu_Click01", "UI_Show", "UI_Hide", "Buy", "Coin", "upgrade", "paint", "wheel",
                          "GetReward", "LevelComplete", "Win", "Fail", "TimeOut", "Slime_Flow_Loop",
                          "Fluid_Finish", "Water_OceanLoop", "BodyConnect", "CheckPoint", "Checkpoint",
                          "Door_Open", "CarBackSound", "Ride", "Engine_Loop", "Horn", "Ship_Horn", "Crash",
                          "Brake", "Indicator_Tick", "Crane_Move", "Warning", "Rotor_Loop"};
    for (const char* name : used) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(sys().groups().Has(name));
        // Having the group is not enough: playing it has to pick a variation and return a voice.
        VoicePtr v = sys().groups().Play(name);
        ASSERT_NE(v, nullptr);
        // Stopped at once so that voices do not build up over the list.
        v->Stop();
    }
    EXPECT_TRUE(sys().groups().Find("Slime_Flow_Loop")->loop);
    EXPECT_TRUE(sys().groups().Find("Water_OceanLoop")->loop);
}

TEST_F(SoundBankContent, LoopsJoinWithoutAClick) {
    std::ifstream in(kResources / "sound_groups.json");
    std::stringstream text;
    text << in.rdbuf();
    auto resolve = [this](const std::string& p) { return Resolve(p); };
    ASSERT_TRUE(sys().LoadSoundBank(text.str(), resolve));
    // A set, so a clip shared by several groups or playlists is measured once.
    std::set<std::string> loops;
    for (const std::string& name : sys().groups().Names()) {
        const SoundGroup* g = sys().groups().Find(name);
        if (g->loop)
            for (const SoundVariation& v : g->variations) loops.insert(v.clipPath);
    }
    // Songs are held to the same rule as looping groups, whatever the playlist's own loop setting.
    for (const char* playlist : {"Cover", "Garage", "mission", "truck", "pipe", "GIFT"})
        for (const std::string& song : sys().playlists().Find(playlist)->songs) loops.insert(song);
    // Guards against an empty or nearly empty set, with which the loop below would pass without
    // testing much.
    ASSERT_GE(loops.size(), 5u);
    // The jump from the last sample back to the first is no larger than the largest step inside the clip:
    // the join sounds like any other moment of it.
    for (const std::string& path : loops) {
        SCOPED_TRACE(path);
        ClipPtr c = Resolve(path);
        ASSERT_NE(c, nullptr);
        const std::size_t n = c->frameCount();
        // Ensures there are steps to compare and that n - 1 below cannot wrap around.
        ASSERT_GT(n, 2u);
        float largest = 0.0f;
        for (std::size_t i = 1; i < n; ++i) largest = std::max(largest, std::fabs(c->Sample(i, 0) - c->Sample(i - 1, 0)));
        // For samples 0, 0.2, 0.3, 0.1 the largest step is 0.2 and the join is 0.1, which passes;
        // ending on 0.5 after 0.3 would give a join of 0.5 against 0.2 and fail. The slack of
        // 0.001 matters for very quiet clips, whose largest step is close to zero.
        EXPECT_LE(std::fabs(c->Sample(0, 0) - c->Sample(n - 1, 0)), largest + 1e-3f);
    }
}

}  // namespace
