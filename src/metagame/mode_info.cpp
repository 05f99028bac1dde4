/*
 * Keeps the current mode, three unlock flags and a single car pose in the preferences store,
 * behind one service object made on demand. Getters go back to the store, so a value written under
 * the same key elsewhere is seen on the next call. The mode is also copied into a field on each
 * read and write, but that copy decides nothing here.
 */
#include "metagame/mode_info.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"

using engine::Prefs;

engine::Ref<ModeInfo> ModeInfo::instance;

ENGINE_COMPONENT(ModeInfo, engine::Component)
void ModeInfo::Describe(engine::TypeBuilder<ModeInfo>& t) {
    t.Field("_nowModeType", &ModeInfo::_nowModeType);
    t.Method("IsInMissionMode", &ModeInfo::IsInMissionMode);
    t.Method("IsInTruckMode", &ModeInfo::IsInTruckMode);
    t.Method("IsInCraneMode", &ModeInfo::IsInCraneMode);
    t.Method("IsInFreeMode", &ModeInfo::IsInFreeMode);
}

ModeInfo* ModeInfo::GetSington() {
    if (ModeInfo* m = instance.Get()) return m;
    engine::GameObject* go = engine::GameObject::Create("ModeInfo");
    instance = go->AddComponent<ModeInfo>();
    // Without a current engine the object is still created and returned, just not marked to
    // survive scene loads.
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(go);
    return instance.Get();
}

ModeTypes ModeInfo::nowModeType() {
    const int stored = Prefs::GetInt(NowTypeKey, 0);
    // The range check comes before the cast: 2 gives Crane, while 7 or -1 gives Mission. The
    // fallback is not written back, so the bad number stays stored until SetNowModeType replaces
    // it.
    _nowModeType = stored >= 0 && stored <= static_cast<int>(ModeTypes::Free) ? static_cast<ModeTypes>(stored)
                                                                               : ModeTypes::Mission;
    return _nowModeType;
}

void ModeInfo::SetNowModeType(ModeTypes mode) {
    _nowModeType = mode;
    Prefs::SetInt(NowTypeKey, static_cast<int>(mode));
}

bool ModeInfo::CranesIsUnlock() const { return Prefs::GetInt(CraneModeKey, 0) != 0; }
void ModeInfo::SetCranesIsUnlock(bool on) { Prefs::SetInt(CraneModeKey, on ? 1 : 0); }
bool ModeInfo::TruckIsUnlock() const { return Prefs::GetInt(TruckModeKey, 0) != 0; }
void ModeInfo::SetTruckIsUnlock(bool on) { Prefs::SetInt(TruckModeKey, on ? 1 : 0); }
bool ModeInfo::CareerIsUnlock() const { return Prefs::GetInt(CareerModeKey, 0) != 0; }
void ModeInfo::SetCareerIsUnlock(bool on) { Prefs::SetInt(CareerModeKey, on ? 1 : 0); }

// There is room for one pose: a second call overwrites the first.
void ModeInfo::StoreCarPosition(float posX, float posY, float posZ, float angleX, float angleY, float angleZ) {
    Prefs::SetFloat(carPosition_X, posX);
    Prefs::SetFloat(carPosition_Y, posY);
    Prefs::SetFloat(carPosition_Z, posZ);
    Prefs::SetFloat(carAngle_X, angleX);
    Prefs::SetFloat(carAngle_Y, angleY);
    Prefs::SetFloat(carAngle_Z, angleZ);
}

engine::Vector3 ModeInfo::oldCarPosition() const {
    return {Prefs::GetFloat(carPosition_X), Prefs::GetFloat(carPosition_Y), Prefs::GetFloat(carPosition_Z)};
}

engine::Vector3 ModeInfo::oldCarAngle() const {
    return {Prefs::GetFloat(carAngle_X), Prefs::GetFloat(carAngle_Y), Prefs::GetFloat(carAngle_Z)};
}
