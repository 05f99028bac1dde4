#pragma once
// The facts the cross-promotion client keeps across runs, in the key-value store: whether this game's install
// was reported, the promoted games clicked (to report a later install from inside this game) and the games and
// broadcasts clicked for the first time. Flags are stored as "True"/"False"; lists as JSON texts, written whole.
// Each list is read from the store once per run and then lives in memory.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/prefs.h"
#include "promotion/json_custom.h"
#include "promotion/promot_protocol.h"

namespace Quillet {

struct InnerInstallOtherRecordData {
    static constexpr const char* kTypeName = "Quillet.InnerInstallOtherRecordData";
    std::string gameName;
    std::string gameId;
    std::string gameUrl;
    std::string promot_account_id;
    std::string promot_game_id;
    std::string promot_broadcast_id;    // empty for a game click
    std::string showBroadcast_game_id;  // for a broadcast record, the game the broadcast showed
    bool hasSendInnerInstallOther = false;
    bool hasSendInnerFirstClick = false;
    template <class V> void Fields(V& v) {
        v("gameName", gameName);
        v("gameId", gameId);
        v("gameUrl", gameUrl);
        v("promot_account_id", promot_account_id);
        v("promot_game_id", promot_game_id);
        v("promot_broadcast_id", promot_broadcast_id);
        v("showBroadcast_game_id", showBroadcast_game_id);
        v("hasSendInnerInstallOther", hasSendInnerInstallOther);
        v("hasSendInnerFirstClick", hasSendInnerFirstClick);
    }

    void ResetValues(const PromotResponseGameInfo* game, std::string_view accountId, std::string_view promotGameId,
                     std::string_view broadcastId);
    std::string GetSendGameId() const { return promot_broadcast_id.empty() ? gameId : showBroadcast_game_id; }

    using List = std::vector<InnerInstallOtherRecordData>;
    static InnerInstallOtherRecordData* CheckGetFromList_ByGameId(List& list, std::string_view id);
    static InnerInstallOtherRecordData* CheckGetFromList_ByBroadcastId(List& list, std::string_view id);
    template <class Test>
    static InnerInstallOtherRecordData* ChecGetFromList(List& list, Test&& test) {
        for (auto& r : list)
            if (test(r)) return &r;
        return nullptr;
    }
};

class PromotPlayerPrefs {
public:
    static constexpr const char* kHasSendInstallEvent = "Quillet.HasSendInstallEvent";
    static constexpr const char* kInnerInstallOtherRecordDatas = "Quillet.InnerInstallOtherRecordDatas";
    static constexpr const char* kInnerFirstClickRecordDatas = "Quillet.InnerFirstClickRecordDatas";
    static constexpr const char* kBroadcastFirstClickRecordDatas = "Quillet.BroadcastFirstClickRecordDatas";
    static constexpr const char* kOfferWallClickHistory = "Quillet.OfferWallClickHistory";
    static constexpr const char* kOfferWallRewardHistory = "Quillet.OfferWallRewardHistory";

    // "True"/"False" in any letter case, blanks around allowed; anything else reads false.
    static bool GetBool(std::string_view key, bool def);
    static void SetBool(std::string_view key, bool value);
    static bool hasSendInstalledEvent() { return GetBool(kHasSendInstallEvent, false); }
    static void hasSendInstalledEvent(bool value) { SetBool(kHasSendInstallEvent, value); }

    // The stored list (an empty one when missing or unreadable); notes the key as read in this run.
    template <class T>
    static std::vector<T> GetListValue(std::string_view key) {
        NoteRead(key);
        if (!engine::Prefs::HasKey(key)) return {};
        try {
            if (auto list = JsonCustom::ToObject<std::vector<T>>(engine::Prefs::GetString(key))) return *list;
        } catch (const std::exception& ex) {
            PromotDebug::LogError("GetListValue " + std::string(key) + " Error:" + ex.what());
        }
        return {};
    }
    // Reads through the first form only when the list is missing, or empty and its key not read in this run.
    template <class T>
    static void GetListValue(std::string_view key, std::optional<std::vector<T>>& list) {
        if (!list || (list->empty() && !WasRead(key))) list = GetListValue<T>(key);
    }
    template <class T>
    static void SetListValue(std::string_view key, const std::vector<T>& list) {
        engine::Prefs::SetString(key, JsonCustom::ToJson(list));
    }

    // The three record lists.
    static InnerInstallOtherRecordData::List& GetInnerInstallOtherRecordData();
    static InnerInstallOtherRecordData* CheckHasRecordInnerInstallOtherClickEvent(std::string_view gameId);
    static void AddInnerInstallOtherClickEvent(const PromotResponseGameInfo* game, std::string_view accountId,
                                               std::string_view promotGameId, std::string_view broadcastId);
    static void SaveInnerInstallOtheRecordData();

    static InnerInstallOtherRecordData::List& GetInnerFirstClickRecordData();
    static InnerInstallOtherRecordData* CheckHasRecordInnerFirstClickEvent(std::string_view gameId);
    static InnerInstallOtherRecordData* AddInnerFirstClickEvent(const PromotResponseGameInfo* game,
                                                                std::string_view accountId,
                                                                std::string_view promotGameId,
                                                                std::string_view broadcastId);
    static void SaveInnerFirstClickRecordData();

    static InnerInstallOtherRecordData::List& GetBroadcastFirstClickRecordData();
    static InnerInstallOtherRecordData* CheckHasRecordBroadcastFirstClickEvent(std::string_view broadcastId);
    static InnerInstallOtherRecordData* AddBroadcastFirstClickEvent(std::string_view gameId,
                                                                    std::string_view broadcastId);
    static void SaveBroadcastFirstClickRecordData();

    static const std::vector<std::string>& initedListPrefsKeys() { return initedListPrefsKeys_; }
    // Forgets what this run read (a new run; test worlds start and end with it).
    static void ResetForTests();

private:
    static void NoteRead(std::string_view key);
    static bool WasRead(std::string_view key);
    static inline std::vector<std::string> initedListPrefsKeys_;
    static inline std::optional<InnerInstallOtherRecordData::List> innerInstallOtherRecordDatas_;
    static inline std::optional<InnerInstallOtherRecordData::List> innerFirstClickRecordList_;
    static inline std::optional<InnerInstallOtherRecordData::List> broadcastFirstClickRecordDatas_;
};

}  // namespace Quillet
