/*
 * Hands a loaded city to MultiSceneManage in Awake, then settles its light and its lifetime in
 * Start. The rest is a thin layer over Prefs: getters read the store and setters write it on each
 * call, with no copy kept in the component. The keys are built from sceneName, so two items with
 * the same name share their values, and renaming a city leaves its stored values behind under the
 * old keys.
 */
#include "metagame/scene_item.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "metagame/multi_scene_manage.h"

using engine::Prefs;

ENGINE_COMPONENT(SceneItem, engine::Component)
void SceneItem::Describe(engine::TypeBuilder<SceneItem>& t) {
    t.Field("dontDestoy", &SceneItem::dontDestoy);
    t.Field("sceneName", &SceneItem::sceneName);
    t.Field("directLight", &SceneItem::directLight);
    // These six fields hold the first part of a Prefs key, not a coordinate or an angle.
    t.Field("carPosition_X", &SceneItem::carPosition_X);
    t.Field("carPosition_Y", &SceneItem::carPosition_Y);
    t.Field("carPosition_Z", &SceneItem::carPosition_Z);
    t.Field("carAngle_X", &SceneItem::carAngle_X);
    t.Field("carAngle_Y", &SceneItem::carAngle_Y);
    t.Field("carAngle_Z", &SceneItem::carAngle_Z);
    t.Method("FillInfo", &SceneItem::FillInfo);
    t.Method("showDirectLight", &SceneItem::showDirectLight);
    t.Method("hideDirectLight", &SceneItem::hideDirectLight);
}

void SceneItem::Awake() { MultiSceneManage::GetSingle()->SetNowScene(this); }

void SceneItem::Start() {
    FillInfo();
    if (dontDestoy)
        if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
}

// Works one way: it can show the light but never hides it, so a caller that wants it off uses
// hideDirectLight.
void SceneItem::FillInfo() {
    // The level rules are looked up by type name: a city shows its light only while a level runs.
    if (!engine::FindObjectsOfType("CarParkGameRule", true).empty()) showDirectLight();
}

void SceneItem::showDirectLight() {
    if (engine::Transform* t = directLight.Get()) t->gameObject()->SetActive(true);
}

void SceneItem::hideDirectLight() {
    if (engine::Transform* t = directLight.Get()) t->gameObject()->SetActive(false);
}

int SceneItem::nowMissionIndex() const { return Prefs::GetInt(sceneName + "_NowMission", 0); }
void SceneItem::SetNowMissionIndex(int value) { Prefs::SetInt(sceneName + "_NowMission", value); }
int SceneItem::nextMissionIndex() const { return Prefs::GetInt(sceneName + "_NextMission", 0); }
void SceneItem::SetNextMissionIndex(int value) { Prefs::SetInt(sceneName + "_NextMission", value); }
int SceneItem::nowPeopleNumber() const { return Prefs::GetInt(sceneName + "_nowPeopleNumber", 0); }
void SceneItem::SetNowPeopleNumber(int value) { Prefs::SetInt(sceneName + "_nowPeopleNumber", value); }

// The key order is the reverse of the mission values: here sceneName comes last, as in
// "carPosition_Xscene1" against "scene1_NowMission". The two pose readers below build the same
// keys, so all three must change together.
void SceneItem::StoreCarPosition(float posX, float posY, float posZ, float angleX, float angleY, float angleZ) {
    Prefs::SetFloat(carPosition_X + sceneName, posX);
    Prefs::SetFloat(carPosition_Y + sceneName, posY);
    Prefs::SetFloat(carPosition_Z + sceneName, posZ);
    Prefs::SetFloat(carAngle_X + sceneName, angleX);
    Prefs::SetFloat(carAngle_Y + sceneName, angleY);
    Prefs::SetFloat(carAngle_Z + sceneName, angleZ);
}

engine::Vector3 SceneItem::oldCarPosition() const {
    return {Prefs::GetFloat(carPosition_X + sceneName), Prefs::GetFloat(carPosition_Y + sceneName),
            Prefs::GetFloat(carPosition_Z + sceneName)};
}

engine::Vector3 SceneItem::oldCarAngle() const {
    return {Prefs::GetFloat(carAngle_X + sceneName), Prefs::GetFloat(carAngle_Y + sceneName),
            Prefs::GetFloat(carAngle_Z + sceneName)};
}
