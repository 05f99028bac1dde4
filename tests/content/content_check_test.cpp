// The content check: every template and scene under assets/ loads without an error naming it, and every type,
// field, method, reference, asset, template path and scene name they use resolves. Later content keeps it green.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/scene/event_binding.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "core/main.h"
#include "core/scene_data_record.h"
#include "engine/gfx/material.h"
#include "engine/render/light.h"
#include "metagame/scene_item.h"
#include "world/city_environment.h"
#include "core/car_park_ui_ctrl.h"
#include "core/free_mode_check_point_manager.h"
#include "core/game_data_extensions.h"
#include "core/level_select.h"
#include "core/bay_mission_nodes.h"
#include "core/truck_mission_manager.h"
#include "core/vehicle_mission_nodes.h"
#include "engine/data/data_tables.h"
#include "metagame/final_position.h"
#include "metagame/garage.h"
#include "metagame/mode_info.h"
#include "metagame/mode_select.h"
#include "metagame/unlock_type_panel.h"
#include "ui/widget_manager.h"
#include "ui/ui_tween.h"
#include "ui/widget.h"
#include "ui/widget_data.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Loads, instantiates and searches the shipped assets and reports names, references and table rows
// that do not resolve. Some helpers walk raw JSON or source text and add messages to a list that a
// test turns into failures; others look at live objects or at the errors captured while loading. A
// test that loads content creates a testing World and then points the engine at the real folders.
// The two tests that switch the current city set it to "scene1" and reset the data tables at their
// end.
const fs::path kAssets = fs::path(PARKSIM_SOURCE_DIR) / "assets";

// The tests call this again after constructing a World, even if it has run before, so the paths
// hold whatever the World's set-up did to them.
void UseRealContent() {
    engine::Resources::SetRoot(kAssets / "resources");
    engine::Scenes::SetBuildListPath(kAssets / "scenes" / "build.json");
}

// Resource paths of every template ("Level/Level1").
std::vector<std::string> TemplatePaths() {
    // Builds the names that Resources::Load takes: the path below the resource root without its
    // suffix. "Level/Level1.template.json" has 26 characters and the suffix 14, so the first 12
    // are kept.
    std::vector<std::string> out;
    const fs::path root = kAssets / "resources";
    const std::string suffix = ".template.json";
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        // generic_string gives forward slashes on Windows too, the form in which content writes
        // its paths.
        std::string rel = fs::relative(e.path(), root).generic_string();
        // Strictly longer than the suffix, so a file called just ".template.json" in the root does
        // not become a template with an empty path.
        if (rel.size() > suffix.size() && rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(rel.substr(0, rel.size() - suffix.size()));
    }
    // Directory iteration has no fixed order; sorting makes the tests visit templates, and report
    // failures, in the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}

// Takes error-level lines that contain the fragment as a plain substring. An error whose text does
// not mention the fragment is not returned, so callers must pass the form in which the engine
// names the item.
std::vector<std::string> ErrorsNaming(const engine::LogCapture& log, const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error && l.text.find(fragment) != std::string::npos) out.push_back(l.text);
    return out;
}

// Every live binding in the tree has a target with the method.
void CheckBindings(engine::GameObject& root, const std::string& what) {
    // Asking for the base class Component returns components of whatever type; the reflected field
    // list then tells which of their fields are bindings.
    for (engine::Component* c : root.GetComponentsInChildren<engine::Component>(true)) {
        for (const engine::FieldInfo* f : c->GetType().AllFields()) {
            // Opens a field only if its own type is EventBinding; a binding inside a list or
            // another struct is not looked into.
            if (f->cppType != typeid(engine::EventBinding)) continue;
            // The value stays in a named local while b is in use, because AsBoxed hands back a
            // pointer and not a copy.
            const engine::Value v = f->get(*c);
            const auto* b = v.AsBoxed<engine::EventBinding>();
            if (!b) continue;
            for (const auto& call : b->calls) {
                std::string why;
                EXPECT_TRUE(call.Resolves(&why)) << what << ": " << c->name() << " " << c->GetType().name() << "."
                                                 << f->name << ": " << why;
            }
        }
    }
}

// Static walk of one content file: names that must resolve through the registries and resources.
void CheckNames(const json& j, const std::string& file, std::vector<std::string>& problems) {
    // The walk calls itself through a std::function, as a plain lambda has no name to call. Each
    // object is tested for the known shapes (component list, template path, $asset, $component,
    // event call) before its members are walked, so a shape is found at any depth.
    std::function<void(const json&)> walk = [&](const json& n) {
        if (n.is_array()) {
            for (const auto& e : n) walk(e);
            return;
        }
        if (!n.is_object()) return;
        if (auto c = n.find("components"); c != n.end() && c->is_array()) {
            for (const auto& comp : *c) {
                if (!comp.is_object()) continue;
                // "$type" wins when both keys are present. The field loop below skips just the key
                // chosen here, so a "type" beside "$type" has to be a real field of the component.
                const char* typeKey = comp.contains("$type") ? "$type" : "type";
                if (!comp.contains(typeKey) || !comp[typeKey].is_string()) continue;
                const std::string type = comp[typeKey].get<std::string>();
                const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
                const auto ambiguous = engine::TypeRegistry::AmbiguousNames();
                // Tested before the unknown-type case, so a doubly claimed name is reported as
                // such whatever Find gives for it. The continue also keeps its fields from being
                // compared with one of the two classes at random.
                if (std::find(ambiguous.begin(), ambiguous.end(), type) != ambiguous.end()) {
                    problems.push_back(file + ": component type " + type + " is claimed by two classes");
                    continue;
                }
                if (!info) {
                    problems.push_back(file + ": unknown component type " + type);
                    continue;
                }
                // Apart from the type key, each key must be a reflected field, so a component
                // entry has no room for notes or other free keys.
                for (auto it = comp.begin(); it != comp.end(); ++it)
                    if (it.key() != typeKey && !info->FindField(it.key()))
                        problems.push_back(file + ": unknown field " + type + "." + it.key());
            }
        }
        if (auto t = n.find("template"); t != n.end() && t->is_string() &&
                                         !engine::Resources::Exists<engine::Template>(t->get<std::string>()))
            problems.push_back(file + ": missing template " + t->get<std::string>());
        // A value that is not a string is a problem in itself here. dump() prints any kind of JSON
        // value, so the message can be built for a number or null as well.
        if (auto a = n.find("$asset"); a != n.end() &&
                                       (!a->is_string() || !engine::Resources::Exists(a->get<std::string>())))
            problems.push_back(file + ": missing asset " + a->dump());
        if (auto c = n.find("$component"); c != n.end() &&
                                           (!c->is_string() || !engine::TypeRegistry::Find(c->get<std::string>())))
            problems.push_back(file + ": unknown $component " + c->dump());
        // A "method" beside a "target" marks an event call. The method can be looked up just when
        // the target names its $component, since the file tells the class in no other way here. An
        // unknown class is passed over at this point, because the walk reaches the target object
        // later and reports it there.
        if (auto m = n.find("method"); m != n.end() && m->is_string() && n.contains("target")) {
            const json& target = n["target"];
            if (target.is_object() && target.contains("$component") && target["$component"].is_string()) {
                const auto* info = engine::TypeRegistry::Find(target["$component"].get<std::string>());
                if (info && !info->FindMethod(m->get<std::string>()))
                    problems.push_back(file + ": " + info->name() + " has no method " + m->get<std::string>());
            }
        }
        // Runs whatever the tests above found, component entries included, so references nested
        // inside field values are checked too.
        for (auto it = n.begin(); it != n.end(); ++it) walk(it.value());
    };
    walk(j);
}

// Two failures give two results: an unreadable file gives null, and malformed text gives a
// discarded value, as parse is told not to throw. A caller that tests is_discarded() alone
// therefore treats an unreadable file as empty content.
json ReadJson(const fs::path& file) {
    std::string text;
    if (!engine::ReadFileText(file, text)) return json();
    return json::parse(text, nullptr, false);
}

// ---- sound names ----

// What the sound bank defines.
struct SoundBank {
    // Kept apart because a group name is not accepted where a playlist is wanted, nor the other
    // way round.
    std::set<std::string> groups, playlists;
};

SoundBank ReadSoundBank() {
    SoundBank bank;
    // A missing or malformed file leaves the bank empty and raises no error here; the test that
    // uses the real bank asserts that it has content.
    const json j = ReadJson(kAssets / "resources" / "sound_groups.json");
    if (!j.is_object()) return bank;
    for (const auto& g : j.value("groups", json::array()))
        if (g.is_object() && g.contains("name") && g["name"].is_string()) bank.groups.insert(g["name"].get<std::string>());
    for (const auto& p : j.value("playlists", json::array()))
        if (p.is_object() && p.contains("name") && p["name"].is_string())
            bank.playlists.insert(p["name"].get<std::string>());
    return bank;
}

// Component fields whose text (or list of texts) names a sound group, or a playlist.
const std::set<std::string> kGroupFields = {"soundType", "audioGroupName", "soundEffectName", "fluidingSoundEffect",
                                            "fluidFinishSoundEffect", "eatSound", "soundName",
                                            "changeDataSoundEffect"};
// The two sets share no name. If a key stood in both, its values would be checked as playlists
// alone, since the playlist flag decides which set CheckSoundName reads.
const std::set<std::string> kPlaylistFields = {"MusicName", "gameBGMusic", "giftBGMusics", "startPlaylist",
                                               "playlists"};

void CheckSoundName(const SoundBank& bank, bool playlist, const std::string& name, const std::string& where,
                    std::vector<std::string>& problems) {
    // An empty name means that no sound is set, which is allowed.
    if (name.empty()) return;
    const auto& defined = playlist ? bank.playlists : bank.groups;
    if (!defined.count(name))
        problems.push_back(where + ": " + (playlist ? "playlist '" : "sound group '") + name +
                           "' is not in sound_groups.json");
}

// Sound names in a template or scene.
void CheckSoundNamesInContent(const json& j, const std::string& file, const SoundBank& bank,
                              std::vector<std::string>& problems) {
    std::function<void(const json&)> walk = [&](const json& n) {
        if (n.is_array()) {
            for (const auto& e : n) walk(e);
            return;
        }
        if (!n.is_object()) return;
        for (auto it = n.begin(); it != n.end(); ++it) {
            // Keys are matched by name, whatever component holds them. A new sound field with
            // another name goes unchecked until its name is added to one of the two sets.
            const bool group = kGroupFields.count(it.key()) > 0;
            const bool playlist = kPlaylistFields.count(it.key()) > 0;
            if (group || playlist) {
                const json& v = it.value();
                // A field may hold one name or a list of names. Other kinds of value are not names
                // and are left to the walk below.
                if (v.is_string()) CheckSoundName(bank, playlist, v.get<std::string>(), file + " " + it.key(), problems);
                if (v.is_array())
                    for (const auto& e : v)
                        if (e.is_string()) CheckSoundName(bank, playlist, e.get<std::string>(), file + " " + it.key(), problems);
            }
            // Walked even when the key matched, to reach names in nested objects. Strings checked
            // just above are not reported twice, because the walk ignores bare strings.
            walk(it.value());
        }
    };
    walk(j);
}

// Sound names that game code passes as literals: plays, stops and fades of groups, playlist starts, and the
// defaults of the sound-name fields.
void CheckSoundNamesInCode(const std::string& code, const std::string& file, const SoundBank& bank,
                           std::vector<std::string>& problems) {
    // Static, so the patterns are compiled once and not again for each source file. They match a
    // call whose first argument is a string literal; a name passed in a variable is not seen.
    static const std::regex groupCall(
        R"re(\b(?:PlaySound|PlaySoundDelay|PlaySoundWithReturn|StopSound|FadeOutAllOfSound|StopGroup|FadeOutGroup|Sounds::Play)\(\s*"([^"]*)")re");
    static const std::regex playlistCall(R"re(\b(?:PlayMusic|StartPlaylist|CrossFadeTo)\(\s*"([^"]*)")re");
    // Matches any identifier followed by = or { and a literal, and leaves the choice to the loop:
    // eatSound = "Missing" is checked since eatSound is a known field, while label = "Nope2"
    // matches and is then dropped.
    static const std::regex fieldDefault(R"re(\b(\w+)\s*(?:=|\{)\s*"([^"]*)")re");
    for (std::sregex_iterator it(code.begin(), code.end(), groupCall), end; it != end; ++it)
        CheckSoundName(bank, false, (*it)[1].str(), file, problems);
    for (std::sregex_iterator it(code.begin(), code.end(), playlistCall), end; it != end; ++it)
        CheckSoundName(bank, true, (*it)[1].str(), file, problems);
    for (std::sregex_iterator it(code.begin(), code.end(), fieldDefault), end; it != end; ++it) {
        const std::string field = (*it)[1].str();
        if (kGroupFields.count(field)) CheckSoundName(bank, false, (*it)[2].str(), file + " " + field, problems);
        // Just these two playlist fields are checked for defaults in code; the other names in
        // kPlaylistFields count in content files.
        if (field == "MusicName" || field == "gameBGMusic")
            CheckSoundName(bank, true, (*it)[2].str(), file + " " + field, problems);
    }
}

// Tries the checkers on made-up input with one known group, Buy, and one known playlist, Cover.
// PlaySound("Buy") and PlayMusic("Cover") pass, StopSound("Nope") and StartPlaylist("Gone") are
// reported, and label is no sound field, so Nope2 gives no message.
TEST(ContentCheck, TheSoundNameCheckReportsWhatNoGroupDefines) {
    const SoundBank bank{{"Buy"}, {"Cover"}};
    std::vector<std::string> problems;
    CheckSoundNamesInCode(R"(SoundSetting::PlaySound("Buy"); SoundSetting::StopSound("Nope");
        SoundSetting::PlayMusic("Cover"); SoundSetting::StartPlaylist("Gone");
        std::string eatSound = "Missing"; std::string label = "Nope2";)",
                          "x.cpp", bank, problems);
    CheckSoundNamesInContent(json::parse(R"({"components": [{"type": "EventSounds",
        "uishowSound": [{"soundType": "Buy"}, {"soundType": "Absent"}]}, {"type": "BGMStayCtrl", "MusicName": "Tune"}]})"),
                             "y.template.json", bank, problems);
    // The comparison includes the order: group calls, then playlist calls, then field defaults, as
    // the three loops run, and after them the content walk. Reordering those loops means
    // reordering this list.
    const std::vector<std::string> want = {
        "x.cpp: sound group 'Nope' is not in sound_groups.json",
        "x.cpp: playlist 'Gone' is not in sound_groups.json",
        "x.cpp eatSound: sound group 'Missing' is not in sound_groups.json",
        "y.template.json soundType: sound group 'Absent' is not in sound_groups.json",
        "y.template.json MusicName: playlist 'Tune' is not in sound_groups.json",
    };
    EXPECT_EQ(problems, want);
}

TEST(ContentCheck, EverySoundNameInContentAndCodeIsDefined) {
    engine::testing::World world;
    UseRealContent();
    const SoundBank bank = ReadSoundBank();
    // Stops here if the sound bank could not be read; otherwise each sound name in the game would
    // be reported as undefined.
    ASSERT_FALSE(bank.groups.empty());
    ASSERT_TRUE(bank.playlists.count("Cover"));  // the default of BGMStayCtrl
    std::vector<std::string> problems;
    for (const std::string& path : TemplatePaths()) {
        const json j = ReadJson(kAssets / "resources" / (path + ".template.json"));
        // Malformed JSON is passed over, as NamesInContentResolve reports it.
        if (!j.is_discarded()) CheckSoundNamesInContent(j, path + ".template.json", bank, problems);
    }
    for (const std::string& name : engine::Scenes::BuildList()) {
        const json j = ReadJson(engine::Scenes::SceneFile(name));
        if (!j.is_discarded()) CheckSoundNamesInContent(j, name + ".scene.json", bank, problems);
    }
    const fs::path src = fs::path(PARKSIM_SOURCE_DIR) / "src";
    for (auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string rel = fs::relative(e.path(), src).generic_string();
        // rfind with position 0 is a starts-with test. It relies on the forward slashes that
        // generic_string gave above.
        if (rel.rfind("engine/", 0) == 0) continue;  // the engine passes names through; the game names them
        std::string code;
        if (engine::ReadFileText(e.path(), code)) CheckSoundNamesInCode(code, rel, bank, problems);
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(ContentCheck, EveryTemplateInstantiatesCleanly) {
    for (const std::string& path : TemplatePaths()) {
        // A new World for each template, so that the log and the objects of one do not count
        // against the next.
        engine::testing::World world;
        UseRealContent();
        const std::string file = path + ".template.json";
        auto t = engine::Resources::Load<engine::Template>(path);
        // ASSERT leaves the whole test, so the templates after the first one that fails to load
        // are not tried in that run.
        ASSERT_TRUE(t) << file;
        engine::GameObject* go = engine::Instantiate(t);
        ASSERT_TRUE(go) << file;
        const engine::Ref<engine::GameObject> alive(go);  // a template may destroy its copy in its first frame
        // One frame runs before the log is read, so errors from the components' first frame are
        // caught along with those from loading.
        world.Step();
        for (const auto& e : ErrorsNaming(world.log(), file)) ADD_FAILURE() << e;
        // A second form of the name: the resource path in quotes. The closing quote keeps
        // "Level/Level1" from matching an error about "Level/Level10".
        for (const auto& e : ErrorsNaming(world.log(), "\"" + path + "\"")) ADD_FAILURE() << e;
        // Goes through the reference and not through go, which may point to a destroyed object
        // after the step.
        if (engine::GameObject* g = alive.Get(); g && g->IsAlive()) CheckBindings(*g, file);
    }
}

TEST(ContentCheck, EveryBuildListSceneLoadsCleanly) {
    // Needed before the first World exists, because the build list is read here; the loop repeats
    // it for each new World.
    UseRealContent();
    const auto names = engine::Scenes::BuildList();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        engine::testing::World world;
        UseRealContent();
        const std::string file = name + ".scene.json";
        // EXPECT and not ASSERT, so a scene that fails to load does not keep the later ones from
        // being tried.
        EXPECT_TRUE(engine::Scenes::LoadNow(name)) << file;
        world.Step();
        for (const auto& e : ErrorsNaming(world.log(), file)) ADD_FAILURE() << e;
        for (const auto& root : world.engine().ActiveScene()->roots()) CheckBindings(*root, file);
    }
    // Every scene file is reachable through the build list (or, for a developer scene, the developer list).
    std::set<std::string> devScenes;
    // The developer list is optional: for a missing file ReadJson gives null, which is not an
    // object, and no scene is excused.
    if (const json dev = ReadJson(kAssets / "scenes" / "build.dev.json"); dev.is_object() && dev.contains("scenes"))
        for (const auto& n : dev["scenes"])
            if (n.is_string()) devScenes.insert(n.get<std::string>());
    // Looks the other way round, from the files to the list, to find a scene file that nobody
    // entered. Subfolders are not searched.
    for (auto& e : fs::directory_iterator(kAssets / "scenes")) {
        const std::string fn = e.path().filename().string();
        const std::string suffix = ".scene.json";
        if (fn.size() <= suffix.size() || fn.compare(fn.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const std::string name = fn.substr(0, fn.size() - suffix.size());
        if (devScenes.count(name)) continue;
        EXPECT_GE(engine::Scenes::BuildIndexOf(name), 0) << fn << " is not in assets/scenes/build.json";
    }
}

TEST(ContentCheck, NamesInContentResolve) {
    // One World serves the whole test, since nothing is instantiated: names are looked up in the
    // type registry and paths in the resource folder.
    engine::testing::World world;
    UseRealContent();
    std::vector<std::string> problems;
    for (const std::string& path : TemplatePaths()) {
        const json j = ReadJson(kAssets / "resources" / (path + ".template.json"));
        if (j.is_discarded()) problems.push_back(path + ".template.json: not valid JSON");
        else CheckNames(j, path + ".template.json", problems);
    }
    for (const std::string& name : engine::Scenes::BuildList()) {
        const fs::path f = engine::Scenes::SceneFile(name);
        const json j = ReadJson(f);
        // Null is tested as well as discarded, because a scene on the build list may have no file
        // at all, and ReadJson gives null for that.
        if (j.is_discarded() || j.is_null()) problems.push_back(f.filename().string() + ": missing or not valid JSON");
        else CheckNames(j, f.filename().string(), problems);
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

// Every picture a scene, a template or the game's data file names by path ("Icon/Cash/cash" as a data table's
// icon, "Sprites/Panel" in a sprite field) is a picture under assets/resources.
void CollectPicturePaths(const json& j, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    // The whole string must match, so a sentence that merely contains such a path is not taken:
    // "Icon/Cash/cash" is collected, "Level/Level1" is not. Object keys are not tested, just
    // values.
    static const std::regex kPicture("^(Icon|Sprites|Textures)/[A-Za-z0-9_./-]+$");
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) CollectPicturePaths(it.value(), where, out);
    } else if (j.is_array()) {
        for (const json& e : j) CollectPicturePaths(e, where, out);
    } else if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (std::regex_match(s, kPicture)) out.emplace_back(s, where);
    }
}

TEST(ContentCheck, EveryPictureNamedInContentExists) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const std::string& path : TemplatePaths())
        CollectPicturePaths(ReadJson(kAssets / "resources" / (path + ".template.json")), path + ".template.json",
                            named);
    for (auto& e : fs::directory_iterator(kAssets / "scenes"))
        if (e.path().string().ends_with(".scene.json"))
            CollectPicturePaths(ReadJson(e.path()), e.path().filename().string(), named);
    CollectPicturePaths(ReadJson(kAssets / "resources" / "gde_data.json"), "gde_data.json", named);
    // Also keeps the test from passing when the files could not be read or the pattern stopped
    // matching.
    EXPECT_GT(named.size(), 20u);  // the data file alone names the car, paint and reward icons
    // Joins path and file, so a picture missing from one file is reported once however often that
    // file names it, and again for each other file that does.
    std::set<std::string> reported;
    for (const auto& [path, where] : named) {
        // The extension is appended to the text below and not set through fs::path, which would
        // cut a name at its last dot. A template or a material counts too, as a path in these
        // folders may name one.
        const fs::path base = kAssets / "resources" / path;
        bool found = false;
        for (const char* ext : {".png", ".jpg", ".template.json", ".material.json"})
            found = found || fs::exists(base.string() + ext);
        if (!found && reported.insert(path + where).second)
            ADD_FAILURE() << where << " names the picture \"" << path << "\", which is not under assets/resources";
    }
}

// Every class name means one class: a short name two classes share is registered once, the other class under
// its qualified name.
TEST(ContentCheck, NoTypeNameIsClaimedByTwoClasses) {
    for (const auto& name : engine::TypeRegistry::AmbiguousNames())
        ADD_FAILURE() << "component type name " << name << " is claimed by two classes";
    // Compares addresses: the short name must lead to the type object of this very class, not to
    // that of another class with the same short name.
    EXPECT_EQ(engine::TypeRegistry::Find("UITween"), &Varnel::Widget::UITween::StaticType());
}

// The panel table: a row for every panel the game opens, each template a panel the stack can show and close.
TEST(ContentCheck, ThePanelTableHasARowForEveryPanelTheGameOpens) {
    using Varnel::Widget::WidgetName;
    engine::testing::World world;
    UseRealContent();
    auto table = engine::Resources::Load<WidgetDatabase>("WidgetDatabase");
    ASSERT_TRUE(table) << "assets/resources/WidgetDatabase.asset.json";
    for (const auto& e : ErrorsNaming(world.log(), "WidgetDatabase")) ADD_FAILURE() << e;

    // The panels the menus, the top bar, the level screens, the level list, the truck missions, the garage, the
    // mode selection, the gift and the prize draw open by id.
    const WidgetName opened[] = {
        WidgetName::SettingPanel,     WidgetName::DailyPanel,          WidgetName::LevelSelectPanel,
        WidgetName::ModesSelectPanel, WidgetName::SpinPrizeWheelPanel, WidgetName::OutletsTipPanel,
        WidgetName::PhotoPanel,       WidgetName::NewsPanel,           WidgetName::InfoContact,
        WidgetName::GoldShopPanel,    WidgetName::ChangePositionAnimation, WidgetName::PipeLevel,
        WidgetName::GiftPanel,        WidgetName::MissionPanel,
    };
    // EXPECT lets one run name each missing row.
    for (WidgetName id : opened)
        EXPECT_NE(table->Find(id), nullptr) << "no panel-table row for " << Varnel::Widget::ToString(id);
    // Tips and the mission intro run their sequence on every opening, so they are never reused.
    for (WidgetName id : {WidgetName::OutletsTipPanel, WidgetName::ChangePositionAnimation, WidgetName::MissionPanel})
        if (const WidgetData* row = table->Find(id)) {
            // A missing row is passed over without a message here, because the three ids also
            // stand in the opened list, where it has already been reported.
            EXPECT_FALSE(row->PoolOnLoad) << Varnel::Widget::ToString(id) << " must not be pooled";
        }

    std::set<WidgetName> seen;
    // Goes through the rows of the table, not the list above, so panels that the list does not
    // mention must meet the same rules.
    for (const WidgetData& row : table->GetDatabase()) {
        const std::string what = "panel-table row " + Varnel::Widget::ToString(row.Id);
        EXPECT_TRUE(Varnel::Widget::IsNamed(row.Id) && row.Id != WidgetName::None) << what << ": not a panel id";
        // insert gives false in second when the id was already there, which is how a repeated row
        // shows.
        EXPECT_TRUE(seen.insert(row.Id).second) << what << ": a second row of the id is never read";
        auto tpl = engine::Resources::Load<engine::Template>(row.perfabPath);
        // Reports and goes on with the next row, so one missing template does not hide faults in
        // the others.
        if (!tpl) {
            ADD_FAILURE() << what << ": missing template \"" << row.perfabPath << "\"";
            continue;
        }
        engine::GameObject* go = engine::Instantiate(tpl);
        ASSERT_TRUE(go) << what;
        auto* widget = go->GetComponent<Varnel::Widget::Widget>();
        EXPECT_TRUE(widget) << what << ": the root of " << row.perfabPath << " has no Widget";
        EXPECT_TRUE(go->GetComponent<engine::ui::CanvasGroup>()) << what << ": the root has no CanvasGroup";
        // The own tween's end hides and destroys a closed panel, so its hide must end.
        auto* own = go->GetComponent<Varnel::Widget::UITween>();
        EXPECT_TRUE(own) << what << ": the root has no UITween of its own";
        // The missing tween was reported just above; this test keeps the null pointer from being
        // read. A count of 0 or less is taken as a hide that repeats without end.
        if (own) {
            EXPECT_GE(own->hideLoopTime, 1) << what << ": the own tween's hide never ends";
        }
        engine::Destroy(go);
    }
}

// A scene where a dialog can open (a panel stack, the garage, an unlock widget, the level screen) has the window
// layer, and the layer's canvas sorts over every other canvas of the scene, panels and top bar included.
TEST(ContentCheck, EverySceneThatOpensDialogsHasAWindowLayerOverItsPanels) {
    UseRealContent();
    for (const std::string& name : engine::Scenes::BuildList()) {
        SCOPED_TRACE(name);
        engine::testing::World world;
        UseRealContent();
        ASSERT_TRUE(engine::Scenes::LoadNow(name));
        // One frame runs before the searches, so the scene has started when its canvases and their
        // sorting orders are read.
        world.Step();
        // One object of any of these four types is enough to make the window layer necessary;
        // scenes with none of them are skipped.
        const bool opensDialogs = !engine::FindObjectsOfType<Varnel::Widget::WidgetManager>(true).empty() ||
                                  !engine::FindObjectsOfType<Garage>(true).empty() ||
                                  !engine::FindObjectsOfType<UnlockTypePanel>(true).empty() ||
                                  !engine::FindObjectsOfType<CarParkUICtrl>(true).empty();
        if (!opensDialogs) continue;
        engine::Transform* layer = FinalPosition::GetFWindow();
        ASSERT_NE(layer, nullptr) << name << ".scene.json opens dialogs but has no FWindow layer";
        auto* own = layer->gameObject()->GetComponent<engine::ui::Canvas>();
        // Without a canvas of its own that overrides sorting, the layer would be drawn in its
        // parent's place and its sortingOrder would say nothing in the comparison below.
        ASSERT_TRUE(own && own->overrideSorting) << "the FWindow layer of " << name << " sorts with its parent";
        for (auto* c : engine::FindObjectsOfType<engine::ui::Canvas>(true)) {
            // Skips the layer itself and nested canvases without an override: those are drawn with
            // their parent, so their own number does not count.
            if (c == own || !(c->overrideSorting || c->isRootCanvas())) continue;
            if (c->sortingOrder >= 900) continue;  // the message boxes stay over every dialog
            // Strictly greater, so a canvas with the same order as the window layer fails too.
            EXPECT_GT(own->sortingOrder, c->sortingOrder) << c->gameObject()->name() << " draws over the dialogs";
        }
    }
}

// Every city row names what its screen and its scene need: the picture "Icon/" + viewImage, a sky material with an
// exposure, a scene in the build whose root carries SceneItem with the row's key and a light named "Directional
// light", the city's SceneChanger, and a scenery set whose variants cover the row's itemSkin and the brushes' 0-3.
TEST(ContentCheck, EveryCityRowHasItsPictureSkySceneAndScenery) {
    engine::testing::World world;
    UseRealContent();
    // The tables are reset after the resource root is set, so the rows come from the real files
    // and not from what an earlier test left behind.
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
    const auto rows = Main::Sington()->GetAnyData<SceneDataRecord>(SceneDataRecord::kTable);
    // Fixed at the number of cities in the data file; adding a city row means raising it.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        const std::string key = row->Key;
        EXPECT_TRUE(fs::exists(kAssets / "resources" / ("Icon/" + row->viewImage.Get() + ".png"))) << key;
        auto sky = engine::Resources::Load<engine::gfx::Material>(row->skymat.Get());
        ASSERT_TRUE(sky) << key << ": no sky " << row->skymat.Get();
        EXPECT_TRUE(sky->HasProperty("_Exposure")) << key;
        ASSERT_GE(engine::Scenes::BuildIndexOf(key), 0) << key << " is not in the build";
        // Set before the scene is loaded, because the light and the scenery index checked below
        // are compared with this row's values.
        Main::Sington()->GetUserData()->nowScene = key;
        ASSERT_TRUE(engine::Scenes::Load(key));
        // Two frames pass before the root is looked up, giving the load and the scene's start-up
        // time to take effect.
        world.Steps(2);
        engine::GameObject* root = engine::GameObject::Find(key);
        ASSERT_NE(root, nullptr) << key;
        auto* item = root->GetComponent<SceneItem>();
        ASSERT_NE(item, nullptr) << key;
        EXPECT_EQ(item->sceneName, key);
        // The path starts at the root, which bears the row's key: for scene1 it is
        // "scene1/Directional light". The light is therefore that city's own.
        engine::GameObject* sun = engine::GameObject::Find(key + "/Directional light");
        ASSERT_NE(sun, nullptr) << key;
        ASSERT_NE(sun->GetComponent<engine::Light>(), nullptr) << key;
        EXPECT_FLOAT_EQ(sun->GetComponent<engine::Light>()->intensity, row->light.Get()) << key;
        EXPECT_NE(root->GetComponentInChildren<SceneChanger>(true), nullptr) << key;
        // index is a static shared by the cities, so it has to be read while this city is the one
        // loaded.
        EXPECT_EQ(SceneChanger::index, row->itemSkin.Get()) << key;
        EXPECT_FALSE(root->GetComponentsInChildren<ItemSkin>(true).empty()) << key << " has no scenery placeholders";
        ItemSkin* set = ItemSkin::LoadSet("Tree");
        ASSERT_NE(set, nullptr);
        // itemSkin is an index counted from 0, so the set needs one more variant than its value.
        // With itemSkin 1 the larger number is 4, for the brushes' 0-3; with itemSkin 5 it would
        // be 6.
        EXPECT_GE(static_cast<int>(set->skinList.size()), std::max(4, row->itemSkin.Get() + 1)) << key;
        for (const ItemSkinMember& m : set->skinList) EXPECT_FALSE(m.skinList.empty()) << m.skinName;
        // Destroys the city and lets a frame pass before the next turn of the loop, so that the
        // next city's lookups do not meet objects of this one.
        engine::Destroy(root);
        world.Steps(1);
    }
    Main::Sington()->GetUserData()->nowScene = "scene1";
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
}

// Every level a level row offers plays a template that exists, and a mode whose level template is missing cannot be
// played, stored as unlocked or not.
TEST(ContentCheck, EveryTemplateALevelRowOrModeNamesExistsOrItsModeStaysLocked) {
    engine::testing::World world;
    UseRealContent();
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
    // The level count depends on the current mode, so it is set before any level is counted.
    ModeInfo::GetSington()->SetNowModeType(ModeTypes::Mission);
    // Each city's rows play that city's templates.
    for (const std::string& city : Main::Sington()->GetKeysBySchema("SceneData")) {
        Main::Sington()->GetUserData()->nowScene = city;
        const int levels = LevelSelect::GetNowModeLevelCount();
        // A floor of 12 keeps the loop below from passing because a city has few rows or none.
        EXPECT_GE(levels, 12) << city;
        // Level numbers start at 1 and include the count itself.
        for (int n = 1; n <= levels; ++n) {
            const std::string path = Main::Sington()->GetLevelTemplate(n);
            EXPECT_TRUE(engine::Resources::Exists<engine::Template>(path))
                << city << " level row " << n << " plays " << path << ".template.json, which does not exist";
            auto row = Main::Sington()->GetNowLevelData(n);
            // ASSERT, because the next line reads through row.
            ASSERT_TRUE(row) << city << " level " << n;
            EXPECT_EQ(row->belongscene.Get(), city) << row->Key;
        }
    }
    Main::Sington()->GetUserData()->nowScene = "scene1";
    // With both modes stored as unlocked, a locked answer cannot come from the stored flag, so
    // isUnlock() should follow the template alone: true if it exists, false if not.
    ModeInfo::GetSington()->SetTruckIsUnlock(true);
    ModeInfo::GetSington()->SetCranesIsUnlock(true);
    auto panel = engine::Resources::Load<engine::Template>("UI/Panels/ModesSelectPanel");
    ASSERT_TRUE(panel);
    engine::GameObject* go = engine::Instantiate(panel);
    ASSERT_TRUE(go);
    for (auto* truck : go->GetComponentsInChildren<ModeSelect_Truck>(true))
        EXPECT_EQ(truck->isUnlock(), engine::Resources::Exists<engine::Template>(truck->levelTemplate))
            << truck->levelTemplate;
    for (auto* crane : go->GetComponentsInChildren<ModeSelect_Crane>(true))
        EXPECT_EQ(crane->isUnlock(), engine::Resources::Exists<engine::Template>(crane->levelTemplate))
            << crane->levelTemplate;
    engine::Destroy(go);
    engine::DataTables::ResetForTests();
    GameDataExtensions::ResetForTests();
}

}  // namespace

namespace {

// Gives null for a template that cannot be loaded, so callers must test the result before using
// it.
engine::GameObject* InstantiateShipped(const char* path) {
    auto tpl = engine::Resources::Load<engine::Template>(path);
    return tpl ? engine::Instantiate(tpl) : nullptr;
}

}  // namespace

// The truck loop needs more targets than it holds back and a trailer at every pickup point; its hand-over step
// is marked with "卡车"; the free ride needs spawn points and check point candidates.
TEST(ContentCheck, TheTruckLoopAndTheFreeRideHaveWhatTheirRulesNeed) {
    engine::testing::World world;
    // Sets just the resource root: this test loads templates and no scene, so it needs no build
    // list.
    engine::Resources::SetRoot(fs::path(PARKSIM_SOURCE_DIR) / "assets" / "resources");
    engine::GameObject* truck = InstantiateShipped("Level/TruckMissionManager");
    ASSERT_NE(truck, nullptr);
    auto* manager = truck->GetComponent<TruckMissionManager>();
    ASSERT_NE(manager, nullptr);
    // Strictly more, so that a target is left to choose once the recent ones are held back:
    // holding back 3 takes at least 4 points.
    EXPECT_GT(static_cast<int>(manager->truckMissionPoints.size()), manager->cullHistoryMissionCount);
    EXPECT_FALSE(manager->trailPoints.empty());
    for (auto& p : manager->trailPoints) {
        ASSERT_TRUE(p);
        // Looks inside the prefab itself, so a pickup point whose prefab has no body to couple is
        // found without running a mission.
        EXPECT_NE(TruckMissionSourcePoint::CoupledBody(p->trailPrefab.Get()), nullptr) << p->gameObject()->name();
    }
    for (auto& t : manager->truckMissionPoints) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->unlockAreaPrefabs.empty()) << t->gameObject()->name();
    }
    // A manager without a mission handle also ends as a null handover, so the one ASSERT below
    // covers both cases.
    auto* handover = manager->missionHandle ? manager->missionHandle->GetComponentInChildren<ChangeVehicleNode>(true) : nullptr;
    ASSERT_NE(handover, nullptr);
    EXPECT_NE(handover->gameObject()->name().find("卡车"), std::string::npos);
    engine::GameObject* free = InstantiateShipped("Level/FreeRide");
    ASSERT_NE(free, nullptr);
    auto* ride = free->GetComponent<FreeModeCheckPointManager>();
    ASSERT_NE(ride, nullptr);
    EXPECT_FALSE(ride->carSpawnPoints.empty());
    // Three candidates are the least accepted here; the spawn points above are counted in a list
    // of their own.
    EXPECT_GE(ride->allPointList.size(), 3u);
    EXPECT_TRUE(ride->freeModeCheckPointPrefab);
}
