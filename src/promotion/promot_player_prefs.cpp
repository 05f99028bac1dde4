/*
 * Keeps click records in three lists that are loaded from JSON texts in the key-value store and
 * written back whole. Each getter fills its list on first use, the lookups search that list, and
 * the add methods build a record with ResetValues, append it and save at once. Lookups hand out
 * pointers into the live lists, so a flag changed through one reaches the store only when a save
 * of that list runs.
 */
#include "promotion/promot_player_prefs.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/core/engine.h"

namespace Quillet {

// Sets every field, so a reused record keeps nothing of its former click. A null game and a game
// without an id are treated alike: name and address are cleared too.
void InnerInstallOtherRecordData::ResetValues(const PromotResponseGameInfo* game, std::string_view accountId,
                                              std::string_view promotGameId, std::string_view broadcastId) {
    if (game && !game->game_id.empty()) {
        gameId = game->game_id;
        gameName = game->name;
        gameUrl = game->url;
    } else {
        gameId.clear();
        gameName.clear();
        gameUrl.clear();
    }
    hasSendInnerInstallOther = false;
    hasSendInnerFirstClick = false;
    // The broadcast id decides where promotGameId goes, and GetSendGameId later chooses by the
    // same test. With promotGameId "g7" and broadcast "b2", showBroadcast_game_id becomes "g7" and
    // the account id is dropped; without a broadcast, "g7" lands in promot_game_id.
    if (broadcastId.empty()) {
        showBroadcast_game_id.clear();
        promot_account_id = std::string(accountId);
        promot_game_id = std::string(promotGameId);
    } else {
        showBroadcast_game_id = std::string(promotGameId);
        promot_account_id.clear();
        promot_game_id.clear();
    }
    promot_broadcast_id = std::string(broadcastId);
}

InnerInstallOtherRecordData* InnerInstallOtherRecordData::CheckGetFromList_ByGameId(List& list, std::string_view id) {
    // The first match wins, so a later record with the same id stays hidden. The pointer leads
    // into the vector and may dangle once the list grows or is reset.
    return ChecGetFromList(list, [&](const InnerInstallOtherRecordData& r) { return r.gameId == id; });
}

InnerInstallOtherRecordData* InnerInstallOtherRecordData::CheckGetFromList_ByBroadcastId(List& list,
                                                                                         std::string_view id) {
    return ChecGetFromList(list, [&](const InnerInstallOtherRecordData& r) { return r.promot_broadcast_id == id; });
}

bool PromotPlayerPrefs::GetBool(std::string_view key, bool def) {
    // The default takes the same text path as a stored value but counts only when the key is
    // absent: a stored "1" reads false even if def is true.
    const std::string text = engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key) : engine::text::BoolText(def);
    const std::string t = engine::text::ToLowerInvariant(engine::text::Trim(text));
    return t == "true";
}

void PromotPlayerPrefs::SetBool(std::string_view key, bool value) {
    engine::Prefs::SetString(key, engine::text::BoolText(value));
}

void PromotPlayerPrefs::NoteRead(std::string_view key) {
    if (!WasRead(key)) initedListPrefsKeys_.emplace_back(key);
}

bool PromotPlayerPrefs::WasRead(std::string_view key) {
    return std::find(initedListPrefsKeys_.begin(), initedListPrefsKeys_.end(), key) != initedListPrefsKeys_.end();
}

// ---- installed-other records

InnerInstallOtherRecordData::List& PromotPlayerPrefs::GetInnerInstallOtherRecordData() {
    // After this call the optional holds a value, if only an empty list, so the dereference below
    // is valid. Because the key is noted as read, an empty list is not fetched again.
    GetListValue<InnerInstallOtherRecordData>(kInnerInstallOtherRecordDatas, innerInstallOtherRecordDatas_);
    return *innerInstallOtherRecordDatas_;
}

InnerInstallOtherRecordData* PromotPlayerPrefs::CheckHasRecordInnerInstallOtherClickEvent(std::string_view gameId) {
    return InnerInstallOtherRecordData::CheckGetFromList_ByGameId(GetInnerInstallOtherRecordData(), gameId);
}

void PromotPlayerPrefs::AddInnerInstallOtherClickEvent(const PromotResponseGameInfo* game, std::string_view accountId,
                                                       std::string_view promotGameId, std::string_view broadcastId) {
    InnerInstallOtherRecordData r;
    r.ResetValues(game, accountId, promotGameId, broadcastId);
    // Nothing here looks for an earlier record of the same game, so a second call for it appends a
    // second record.
    GetInnerInstallOtherRecordData().push_back(std::move(r));
    SaveInnerInstallOtheRecordData();
}

void PromotPlayerPrefs::SaveInnerInstallOtheRecordData() {
    SetListValue(kInnerInstallOtherRecordDatas, GetInnerInstallOtherRecordData());
}

// ---- first-click records

InnerInstallOtherRecordData::List& PromotPlayerPrefs::GetInnerFirstClickRecordData() {
    GetListValue<InnerInstallOtherRecordData>(kInnerFirstClickRecordDatas, innerFirstClickRecordList_);
    return *innerFirstClickRecordList_;
}

InnerInstallOtherRecordData* PromotPlayerPrefs::CheckHasRecordInnerFirstClickEvent(std::string_view gameId) {
    return InnerInstallOtherRecordData::CheckGetFromList_ByGameId(GetInnerFirstClickRecordData(), gameId);
}

InnerInstallOtherRecordData* PromotPlayerPrefs::AddInnerFirstClickEvent(const PromotResponseGameInfo* game,
                                                                        std::string_view accountId,
                                                                        std::string_view promotGameId,
                                                                        std::string_view broadcastId) {
    InnerInstallOtherRecordData r;
    r.ResetValues(game, accountId, promotGameId, broadcastId);
    auto& list = GetInnerFirstClickRecordData();
    list.push_back(std::move(r));
    SaveInnerFirstClickRecordData();
    // The save went through the getter again, but a non-empty list is not reloaded, so the new
    // record is still the last one. A later append may move the records and invalidate this
    // pointer.
    return &list.back();
}

void PromotPlayerPrefs::SaveInnerFirstClickRecordData() {
    SetListValue(kInnerFirstClickRecordDatas, GetInnerFirstClickRecordData());
}

// ---- broadcast first-click records

InnerInstallOtherRecordData::List& PromotPlayerPrefs::GetBroadcastFirstClickRecordData() {
    GetListValue<InnerInstallOtherRecordData>(kBroadcastFirstClickRecordDatas, broadcastFirstClickRecordDatas_);
    return *broadcastFirstClickRecordDatas_;
}

InnerInstallOtherRecordData* PromotPlayerPrefs::CheckHasRecordBroadcastFirstClickEvent(std::string_view broadcastId) {
    return InnerInstallOtherRecordData::CheckGetFromList_ByBroadcastId(GetBroadcastFirstClickRecordData(),
                                                                       broadcastId);
}

InnerInstallOtherRecordData* PromotPlayerPrefs::AddBroadcastFirstClickEvent(std::string_view gameId,
                                                                            std::string_view broadcastId) {
    InnerInstallOtherRecordData r;
    // With no game given, the record's own gameId stays empty; it is meant to be found by its
    // broadcast id.
    r.ResetValues(nullptr, "", gameId, broadcastId);
    auto& list = GetBroadcastFirstClickRecordData();
    list.push_back(std::move(r));
    SaveBroadcastFirstClickRecordData();
    return &list.back();
}

void PromotPlayerPrefs::SaveBroadcastFirstClickRecordData() {
    SetListValue(kBroadcastFirstClickRecordDatas, GetBroadcastFirstClickRecordData());
}

// Drops memory only: the stored texts remain and the next getter call reads them again. Pointers
// and references handed out earlier are invalid afterwards.
void PromotPlayerPrefs::ResetForTests() {
    initedListPrefsKeys_.clear();
    innerInstallOtherRecordDatas_.reset();
    innerFirstClickRecordList_.reset();
    broadcastFirstClickRecordDatas_.reset();
}

namespace {
// Each test world is a new run over its own store.
void ResetInTestWorld(engine::Engine& engine) {
    // In a normal run this does nothing, so changes not yet saved stay in memory.
    if (engine.isTestWorld()) PromotPlayerPrefs::ResetForTests();
}
const engine::EngineModuleRegistrar kPromotPrefsModule({"promotion_prefs", 61, ResetInTestWorld, ResetInTestWorld});
}  // namespace

}  // namespace Quillet
