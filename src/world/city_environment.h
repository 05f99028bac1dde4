#pragma once
// The look of a loaded city: SceneChanger applies the current city's sky, ambient colour and main light from its
// "SceneData" row and publishes its scenery variant; ItemSkin placeholders turn into random scenery of that variant
// (in the garage); ChangeMap gives the minimap the city's picture, offset and zoom; the weather presets set the
// sky's exposure and show snow; SceneSoundPlay loops an ambience while its object lives.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/record_registry.h"

namespace engine {
class Template;
namespace gfx {
class Material;
}
namespace ui {
class Image;
class Sprite;
}  // namespace ui
}  // namespace engine
class SceneDataRecord;

namespace city_weather {
constexpr const char* kExposure = "_Exposure";
constexpr float kNormal = 1.73f;
constexpr float kSmallSnow = 1.15f;
constexpr float kBigSnow = 0.83f;
}  // namespace city_weather

class SceneChanger : public engine::Component {
    ENGINE_TYPE(SceneChanger)

    // The scenery variant of the city scene created last.
    static inline int index = 0;
    engine::Ref<engine::GameObject> snow1, snow2;  // light and heavy snow

    // FreashScene when the city is created.
    void Awake() override;
    // Applies the current city's sky material (a copy of its own), ambient colour and "Directional light".
    void FreashScene();
    void SetNormal();
    void SetSmallSnow();
    void SetBigSnow();

    // The row of the user's city; "scene1" when the stored city names no row.
    static std::shared_ptr<SceneDataRecord> CurrentCity();
};

class WeatherCtrl : public engine::Component {
    ENGINE_TYPE(WeatherCtrl)

    std::shared_ptr<engine::gfx::Material> sky;    // the sky whose exposure the presets set
    engine::Ref<engine::GameObject> snow1, snow2;

    // The presets write into the sky: the scene works on a copy of its own, which becomes the scene's sky.
    void Awake() override;

    void SetNormal();
    void SetSmallSnow();
    void SetBigSnow();
};

class ChangeMap : public engine::Component {
    ENGINE_TYPE(ChangeMap)

    engine::Ref<engine::ui::Image> mapImage;
    std::shared_ptr<engine::ui::Sprite> scene1Map, scene2Map;
    engine::Vector2 scene1Offset{0, 0}, scene2Offset{0, 0};
    float scaleScene1 = 1, scaleScene2 = 1;
    engine::Vector2 scene2Transform{400, 400};  // the picture's size in the second city

    void Awake() override;
};

// One variant of a scenery set: a label, the templates to draw from and how often a placeholder gets one.
struct ItemSkinMember {
    std::string skinName;
    std::vector<std::shared_ptr<engine::Template>> skinList;
    float density = 1;

    // A template drawn uniformly from skinList (none for an empty list).
    std::shared_ptr<engine::Template> GetNewItem() const;
    static void Describe(engine::RecordBuilder<ItemSkinMember>& r);
};

class ItemSkin : public engine::Component {
    ENGINE_TYPE(ItemSkin)

    // The set component of the "Skin/" template loaded last.
    static inline engine::Ref<ItemSkin> loadSkinItem;
    std::vector<ItemSkinMember> skinList;  // read from the set template
    std::string type = "Tree";             // the set: template "Skin/" + type

    // In the garage, re-skins itself with the current city's variant.
    void Start() override;
    // Replaces this placeholder with scenery of variant i (or nothing, by the member's density); a variant the
    // set lacks keeps the placeholder and logs.
    void ChangeSkin(int i);
    // Loads the set template "Skin/" + setType anew into loadSkinItem (none when it has no ItemSkin).
    static ItemSkin* LoadSet(const std::string& setType);
};

class SceneSoundPlay : public engine::Component {
    ENGINE_TYPE(SceneSoundPlay)

    std::string soundName = "Water_OceanLoop";

    void Start() override;
    void OnDisable() override;
};
