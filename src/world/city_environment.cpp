/*
 * Sets up how a city looks from its data row and from chance. SceneChanger writes sky, ambient
 * colour and light into the shared RenderSettings and scene light as it awakes, and leaves the
 * scenery variant in the static index. ItemSkin placeholders read that index when they start in
 * the garage, load their set through LoadSet and swap themselves for a random item. The weather
 * presets change the exposure of a sky copy made at Awake, so they depend on that step having run.
 * ChangeMap picks one of two map setups by the level's city.
 */
#include "world/city_environment.h"

#include "core/game_data_extensions.h"
#include "core/main.h"
#include "core/scene_data_record.h"
#include "core/user_data_record.h"
#include "metagame/scene_item.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "ui/sound_setting.h"
#include "world/mini_map.h"

namespace {

// A scene without a sky is allowed: the exposure is then skipped while the caller still shows its
// snow.
void SetExposure(engine::gfx::Material* sky, float value) {
    if (sky) sky->SetFloat(city_weather::kExposure, value);
}

void ShowSnow(const engine::Ref<engine::GameObject>& snow) {
    // A preset only shows snow: once shown it stays until its scene goes.
    if (engine::GameObject* s = snow.Get()) s->SetActive(true);
}

}  // namespace

// ---- SceneChanger

ENGINE_COMPONENT(SceneChanger, engine::Component)
void SceneChanger::Describe(engine::TypeBuilder<SceneChanger>& t) {
    t.Field("snow1", &SceneChanger::snow1);
    t.Field("snow2", &SceneChanger::snow2);
    t.Method("FreashScene", &SceneChanger::FreashScene);
    t.Method("SetNormal", &SceneChanger::SetNormal);
    t.Method("SetSmallSnow", &SceneChanger::SetSmallSnow);
    t.Method("SetBigSnow", &SceneChanger::SetBigSnow);
}

// Returns null when the first city's row is missing too, so callers must check.
std::shared_ptr<SceneDataRecord> SceneChanger::CurrentCity() {
    Main* main = Main::Sington();
    auto user = main->GetUserData();
    std::shared_ptr<SceneDataRecord> row;
    // Only a city the table has counts: a stored name of no row plays the first city.
    if (user && GameDataExtensions::ExistKey(user->nowScene.Get()))
        row = GameDataExtensions::TryGetCustom<SceneDataRecord>(user->nowScene.Get());
    if (!row) row = GameDataExtensions::TryGetCustom<SceneDataRecord>(main->scene1Name);
    return row;
}

// Runs in Awake because ItemSkin::Start reads the index set here.
void SceneChanger::Awake() { FreashScene(); }

void SceneChanger::FreashScene() {
    // A city applies its own look (a level may play in another city than the one chosen); a changer outside a
    // city applies the chosen city's.
    std::shared_ptr<SceneDataRecord> row;
    // The city is looked for on the root object, so a changer may sit at any depth below it. An
    // unknown sceneName falls through to the user's city.
    if (SceneItem* city = transform()->root()->gameObject()->GetComponent<SceneItem>();
        city && GameDataExtensions::ExistKey(city->sceneName))
        row = GameDataExtensions::TryGetCustom<SceneDataRecord>(city->sceneName);
    if (!row) row = CurrentCity();
    // Leaving here keeps the previous index and render settings.
    if (!row) {
        engine::LogError("SceneChanger: no \"SceneData\" row for the current city", this);
        return;
    }
    engine::RenderSettings::ambientLight = row->skyColor.Get();
    // The presets write into the sky: each city scene works on a copy of its own, so nothing leaks into later loads.
    if (auto sky = engine::Resources::Load<engine::gfx::Material>(row->skymat.Get()))
        engine::RenderSettings::skybox = std::make_shared<engine::gfx::Material>(*sky);
    else
        engine::LogWarning("SceneChanger: no sky material \"" + row->skymat.Get() + "\"", this);
    // The light is found by its object name; renaming that object in a scene leaves its light as
    // authored, without a message.
    if (engine::GameObject* go = engine::GameObject::Find("Directional light")) {
        if (auto* light = go->GetComponent<engine::Light>()) {
            light->intensity = row->light.Get();
            light->color = row->lightColor.Get();
        }
    }
    index = row->itemSkin.Get();
}

// Writes to whatever sky RenderSettings holds, normally the copy from FreashScene. Calling
// FreashScene again loads the sky anew and so drops the preset.
void SceneChanger::SetNormal() { SetExposure(engine::RenderSettings::skybox.get(), city_weather::kNormal); }

void SceneChanger::SetSmallSnow() {
    SetExposure(engine::RenderSettings::skybox.get(), city_weather::kSmallSnow);
    ShowSnow(snow1);
}

// Snow shown by an earlier SetSmallSnow stays on beside this one.
void SceneChanger::SetBigSnow() {
    SetExposure(engine::RenderSettings::skybox.get(), city_weather::kBigSnow);
    ShowSnow(snow2);
}

// ---- WeatherCtrl

ENGINE_COMPONENT(WeatherCtrl, engine::Component)
void WeatherCtrl::Describe(engine::TypeBuilder<WeatherCtrl>& t) {
    t.Field("sky", &WeatherCtrl::sky);
    t.Field("snow1", &WeatherCtrl::snow1);
    t.Field("snow2", &WeatherCtrl::snow2);
    t.Method("SetNormal", &WeatherCtrl::SetNormal);
    t.Method("SetSmallSnow", &WeatherCtrl::SetSmallSnow);
    t.Method("SetBigSnow", &WeatherCtrl::SetBigSnow);
}

// After this, sky and the scene's skybox are one object, which is why the presets below can write
// to sky alone. SceneChanger also sets the skybox in Awake, so with both in a scene the later one
// decides what is seen. Without a sky the skybox is left untouched.
void WeatherCtrl::Awake() {
    if (!sky) return;
    sky = std::make_shared<engine::gfx::Material>(*sky);
    engine::RenderSettings::skybox = sky;
}

void WeatherCtrl::SetNormal() { SetExposure(sky.get(), city_weather::kNormal); }

void WeatherCtrl::SetSmallSnow() {
    SetExposure(sky.get(), city_weather::kSmallSnow);
    ShowSnow(snow1);
}

void WeatherCtrl::SetBigSnow() {
    SetExposure(sky.get(), city_weather::kBigSnow);
    ShowSnow(snow2);
}

// ---- ChangeMap

ENGINE_COMPONENT(ChangeMap, engine::Component)
void ChangeMap::Describe(engine::TypeBuilder<ChangeMap>& t) {
    t.Field("mapImage", &ChangeMap::mapImage);
    t.Field("scene1Map", &ChangeMap::scene1Map);
    t.Field("scene2Map", &ChangeMap::scene2Map);
    t.Field("scene1Offset", &ChangeMap::scene1Offset);
    t.Field("scene2Offset", &ChangeMap::scene2Offset);
    t.Field("scaleScene1", &ChangeMap::scaleScene1);
    t.Field("scaleScene2", &ChangeMap::scaleScene2);
    t.Field("scene2Transform", &ChangeMap::scene2Transform);
}

void ChangeMap::Awake() {
    // The map of the city the level plays in.
    const bool second = Main::Sington()->LevelCity() != Main::Sington()->scene1Name;
    engine::ui::Image* image = mapImage.Get();
    const auto& picture = second ? scene2Map : scene1Map;
    if (image) {
        image->sprite = picture;
        image->SetNativeSize();
    }
    // The zoom goes through the minimap, which keeps a zoom the player stored.
    if (MiniMap* map = GetComponent<MiniMap>())
        map->ChangeMap(picture, second ? scene2Offset : scene1Offset, second ? scaleScene2 : scaleScene1);
    // Must follow SetNativeSize, which would otherwise overwrite this size.
    if (second && image)
        if (auto* rect = image->gameObject()->GetComponent<engine::ui::RectTransform>())
            rect->SetSizeDelta(scene2Transform);
}

// ---- ItemSkin

ENGINE_RECORD(ItemSkinMember)
void ItemSkinMember::Describe(engine::RecordBuilder<ItemSkinMember>& r) {
    r.Field("skinName", &ItemSkinMember::skinName);
    r.Field("skinList", &ItemSkinMember::skinList);
    r.Field("density", &ItemSkinMember::density);
}

std::shared_ptr<engine::Template> ItemSkinMember::GetNewItem() const {
    // No index comes back for an empty list, and a list entry may itself be null; ChangeSkin
    // treats both as nothing to place.
    auto i = engine::Random::PickIndex(skinList.size());
    return i ? skinList[*i] : nullptr;
}

ENGINE_COMPONENT(ItemSkin, engine::Component)
void ItemSkin::Describe(engine::TypeBuilder<ItemSkin>& t) {
    t.Field("skinList", &ItemSkin::skinList);
    t.Field("type", &ItemSkin::type);
    t.Method("ChangeSkin", &ItemSkin::ChangeSkin);
}

void ItemSkin::Start() {
    engine::Scene* active = engine::Scenes::ActiveScene();
    // In other scenes the placeholder stays as it is.
    if (active && active->name() == "Garage") ChangeSkin(SceneChanger::index);
}

ItemSkin* ItemSkin::LoadSet(const std::string& setType) {
    // The set templates are kept as inactive copies under one kept holder, so their own ItemSkin never starts.
    static engine::Ref<engine::GameObject> holder;
    // Also true once the holder has been destroyed, so it is made again when needed.
    if (!holder) {
        engine::GameObject* h = engine::GameObject::Create("ItemSkinSets");
        h->SetActive(false);
        if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(h);
        holder = h;
    }
    // Just one set is held at a time: the result of an earlier call must not be used after this.
    // Clearing the reference first means a failed load leaves none behind.
    if (ItemSkin* old = loadSkinItem.Get()) engine::Destroy(old->gameObject());
    loadSkinItem = nullptr;
    auto set = engine::Resources::Load<engine::Template>("Skin/" + setType);
    engine::GameObject* copy = set ? engine::Instantiate(set, holder->transform()) : nullptr;
    ItemSkin* setSkin = copy ? copy->GetComponent<ItemSkin>() : nullptr;
    loadSkinItem = setSkin;
    return setSkin;
}

void ItemSkin::ChangeSkin(int i) {
    const std::string path = "Skin/" + type;
    ItemSkin* setSkin = LoadSet(type);
    if (!setSkin) {
        engine::LogError("ItemSkin: no scenery set \"" + path + "\"", this);
        return;
    }
    // The variant number comes from the city's row and the set from a template, so the two can
    // disagree. Both error exits come before the Destroy at the end, which is what keeps the
    // placeholder.
    if (i < 0 || i >= static_cast<int>(setSkin->skinList.size()) || setSkin->skinList[i].skinList.empty()) {
        engine::LogError("ItemSkin: the set \"" + path + "\" has no variant " + engine::text::FormatInt(i), this);
        return;
    }
    // Refers into the loaded set, so LoadSet must not run again before the last use of member.
    const ItemSkinMember& member = setSkin->skinList[i];
    const float r = engine::Random::Value();
    // With density 0.3, a draw of 0.25 places an item and a draw of 0.6 places none.
    if (r <= member.density) {
        if (auto item = member.GetNewItem()) {
            engine::Transform* own = transform();
            engine::GameObject* copy = engine::Instantiate(item, own->position(), own->rotation());
            if (copy) {
                // Parenting with the world pose kept may rewrite the local scale, so the
                // placeholder's scale is copied afterwards.
                copy->transform()->SetParent(own->parent(), true);
                copy->transform()->SetLocalScale(own->localScale());
            }
        }
    }
    // Reached with or without a new item: a draw above the density leaves an empty spot.
    engine::Destroy(gameObject());
}

// ---- SceneSoundPlay

ENGINE_COMPONENT(SceneSoundPlay, engine::Component)
void SceneSoundPlay::Describe(engine::TypeBuilder<SceneSoundPlay>& t) { t.Field("soundName", &SceneSoundPlay::soundName); }

void SceneSoundPlay::Start() { SoundSetting::PlaySound(soundName, 1.0f); }

// The sound is stopped by name, so soundName must not change between Start and here.
void SceneSoundPlay::OnDisable() { SoundSetting::StopSound(soundName); }
