#pragma once
// The promotion server's wire: request, event and answer records (field names are the wire names), their
// repairs after reading, the cache names of resources and the request signature. Every exchange is one
// POST of a record's compact JSON; every answer is one JSON object whose `code` is "0000" on success.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/json_custom.h"
#include "promotion/promot_types.h"

namespace Quillet {

// ---------------------------------------------------------------- requests and events

struct PromotRequestBodyGameKey {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyGameKey";
    std::string bundle;    // the application identifier
    std::string platform;  // decimal PromotPlatformType
    template <class V> void Fields(V& v) { v("bundle", bundle); v("platform", platform); }
};

struct PromotRequestBodyResourceType : PromotRequestBodyGameKey {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyResourceType";
    std::vector<std::string> resource_type;  // decimal PromotResourceTypes
    template <class V> void Fields(V& v) { PromotRequestBodyGameKey::Fields(v); v("resource_type", resource_type); }
    // Refills `list` with the decimal texts of `types`.
    static void SetResourceTypesJson(std::vector<std::string>& list, const std::vector<PromotResourceType>& types);
};

struct PromotRequestBodyResourceTypeAndPage : PromotRequestBodyResourceType {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyResourceTypeAndPage";
    std::string page;
    template <class V> void Fields(V& v) { PromotRequestBodyResourceType::Fields(v); v("page", page); }
};

struct PromotRequestBodyGameIDResourceType {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyGameIDResourceType";
    std::string game_id;
    std::vector<std::string> resource_type;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("resource_type", resource_type); }
};

struct PromotRequestBodyGameResourceList {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyGameResourceList";
    std::vector<PromotRequestBodyGameIDResourceType> game_ids;
    template <class V> void Fields(V& v) { v("game_ids", game_ids); }
};

struct PromotRequestBodyGameBroadcast {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyGameBroadcast";
    std::string game_id;
    std::string lang;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("lang", lang); }
};

struct PromotEventBodyPromotIDs {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyPromotIDs";
    std::string game_id;
    std::vector<std::string> resource_ids;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("resource_ids", resource_ids); }
};

struct PromotEventBodyDeviceAndPromotIds {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyDeviceAndPromotIds";
    std::string device_id;
    std::vector<PromotEventBodyPromotIDs> info;
    template <class V> void Fields(V& v) { v("device_id", device_id); v("info", info); }
};

struct PromotEventBodyClientDevice : PromotRequestBodyGameKey {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyClientDevice";
    std::string device_id;
    template <class V> void Fields(V& v) { PromotRequestBodyGameKey::Fields(v); v("device_id", device_id); }
};

struct PromotEventBodyGameInstallStart {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyGameInstallStart";
    std::string game_id, country, lang;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("country", country); v("lang", lang); }
};

struct PromotEventBodyGameInnerInstallClick {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyGameInnerInstallClick";
    std::string game_id, promot_account_id, promot_game_id, promot_broadcast_id;
    template <class V> void Fields(V& v) {
        v("game_id", game_id);
        v("promot_account_id", promot_account_id);
        v("promot_game_id", promot_game_id);
        v("promot_broadcast_id", promot_broadcast_id);
    }
};

struct PromotEventBodyBroadcastDisplayIds {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyBroadcastDisplayIds";
    std::string game_id, promot_broadcast_id;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("promot_broadcast_id", promot_broadcast_id); }
};

struct PromotEventBodyGameFavorite {
    static constexpr const char* kTypeName = "Quillet.PromotEventBodyGameFavorite";
    std::string game_id;
    std::vector<std::string> tags;
    template <class V> void Fields(V& v) { v("game_id", game_id); v("tags", tags); }
};

// A sample record; no operation sends it.
struct PromotRequestBodyExample {
    static constexpr const char* kTypeName = "Quillet.PromotRequestBodyExample";
    std::string id1;  // bundle
    std::string id2;  // decimal platform
    template <class V> void Fields(V& v) { v("id1", id1); v("id2", id2); }
};

// ---------------------------------------------------------------- answers

struct PromotResponseResourceInfo {
    static constexpr const char* kTypeName = "Quillet.PromotResponseResourceInfo";
    std::string resource_id;
    PromotResourceType resource_type = PromotResourceType::Icon;
    std::string name;  // file name on the server, with its extension
    std::string size;
    std::string md5;   // lower-case hex; empty means unchecked
    std::string url;
    template <class V> void Fields(V& v) {
        v("resource_id", resource_id);
        v("resource_type", resource_type);
        v("name", name);
        v("size", size);
        v("md5", md5);
        v("url", url);
    }

    // "<type>_<id><extension>" ("4_ab12.mp4"), or "<type>_<name>" when the id is empty; empty without a name.
    // The raw name: only GetSafeCacheFileName may reach the disk.
    std::string GetCacheFileName() const;
    // The cache name when it is fit for the disk, else empty after one warning per name: the id and the
    // extension only of [A-Za-z0-9._-], neither empty, no "..", at most 128 characters in all.
    std::string GetSafeCacheFileName() const;
    static bool IsSafeCacheFileName(std::string_view id, std::string_view tail, std::string_view whole);
    std::string ToString() const;
    std::string Info() const;
};

// The first resource of that kind in the list, or none.
const PromotResponseResourceInfo* GetResource(const std::vector<PromotResponseResourceInfo>& list,
                                              PromotResourceType type, bool log);

struct PromotResponseGameTagInfo {
    static constexpr const char* kTypeName = "Quillet.PromotResponseGameTagInfo";
    std::string tag_id, name;
    template <class V> void Fields(V& v) { v("tag_id", tag_id); v("name", name); }
};

struct PromotResponseGameInfo {
    static constexpr const char* kTypeName = "Quillet.PromotResponseGameInfo";
    std::string name;
    std::string game_id;
    std::string gtoken;       // offer-wall reward amount as decimal text
    std::string gtoken_desc;
    std::string price;        // empty means free
    std::string url;          // store address
    bool interstitial = false;
    std::string install;      // install count as the store shows it ("1000-5000")
    float rating_value = 0;
    std::string rating_count;
    template <class V> void Fields(V& v) {
        v("name", name);
        v("game_id", game_id);
        v("gtoken", gtoken);
        v("gtoken_desc", gtoken_desc);
        v("price", price);
        v("url", url);
        v("interstitial", interstitial);
        v("install", install);
        v("rating_value", rating_value);
        v("rating_count", rating_count);
    }
    virtual ~PromotResponseGameInfo() = default;

    bool IsFreeDownload() const { return price.empty(); }
    static bool IsNullOrEmpty(const PromotResponseGameInfo* game) { return !game || game->game_id.empty(); }
    std::string GetRatingValueShowString() const;
    std::string GetRatingCountShowString() const;
    std::string GetInstallCountShowString() const;
    virtual std::string ToString() const;
};

struct PromotResponseGameInfoAndResource : PromotResponseGameInfo {
    static constexpr const char* kTypeName = "Quillet.PromotResponseGameInfoAndResource";
    std::vector<PromotResponseResourceInfo> resources;
    std::vector<PromotResponseGameTagInfo> tags;
    template <class V> void Fields(V& v) {
        PromotResponseGameInfo::Fields(v);
        v("resources", resources);
        v("tags", tags);
    }
    std::string ToString() const override;
    virtual const PromotResponseResourceInfo* GetResource(PromotResourceType type, bool log) const;
    std::vector<std::string> GetTagIds() const;
    // The game repair: "&amp;" in the name becomes "&".
    void CheckAndFixNullError();
    // The list repair: each game runs the game repair.
    static void CheckAndFixNullError(std::vector<PromotResponseGameInfoAndResource>& games);
};

struct PromotResponseResourceInfoList {
    static constexpr const char* kTypeName = "Quillet.PromotResponseResourceInfoList";
    std::vector<PromotResponseResourceInfo> resources;
    template <class V> void Fields(V& v) { v("resources", resources); }
    virtual ~PromotResponseResourceInfoList() = default;
    virtual std::string ToString() const;
    virtual const PromotResponseResourceInfo* GetResource(PromotResourceType type, bool log) const;
    virtual void CheckAndFixNullError();
};

struct PromotResponseGameIDResource : PromotResponseResourceInfoList {
    static constexpr const char* kTypeName = "Quillet.PromotResponseGameIDResource";
    std::string game_id;
    template <class V> void Fields(V& v) {
        PromotResponseResourceInfoList::Fields(v);
        v("game_id", game_id);
    }
    std::string ToString() const override;
};

struct PromotResponseBroadcastInfo {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBroadcastInfo";
    std::string id;
    std::string content;
    std::string image;  // picture address, may be empty
    std::string video;  // video address, may be empty
    std::string link;   // opened when the broadcast is tapped
    int sort = 0;
    std::string type;   // switch text: the broadcast advertises a game
    std::optional<PromotResponseGameInfoAndResource> game;
    template <class V> void Fields(V& v) {
        v("id", id);
        v("content", content);
        v("image", image);
        v("video", video);
        v("link", link);
        v("sort", sort);
        v("type", type);
        v("game", game);
    }

    // Not on the wire.
    bool type_bool() const { return JsonCustom::StringForceToBool(type, false); }
    // Resource records made from the picture and video addresses, kept once made; none for an empty address.
    const PromotResponseResourceInfo* imageResourceInfo();
    const PromotResponseResourceInfo* videoResourceInfo();
    // The kind by content and media; computed once and kept unless it is None.
    PromotBroadcastType CheckBroadcastType();
    // True when the list is empty or starts with None, or holds None or the kind.
    static bool CheckContainInDisplayTypes(const std::vector<PromotBroadcastType>* types, PromotBroadcastType kind);
    // The record a broadcast address gives (name = last segment before any "?", id = name without extension).
    static std::optional<PromotResponseResourceInfo> ResourceFromAddress(std::string_view address,
                                                                         PromotResourceType type);

private:
    std::optional<PromotResponseResourceInfo> imageResource_;
    std::optional<PromotResponseResourceInfo> videoResource_;
    PromotBroadcastType broadcastType_ = PromotBroadcastType::None;
};

struct PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyBaseMessage";
    std::string code;
    std::string msg;
    bool ExplainedValueFlag = false;  // not on the wire
    template <class V> void Fields(V& v) { v("code", code); v("msg", msg); }
    virtual ~PromotResponseBodyBaseMessage() = default;

    static constexpr const char* kSuccessCode = "0000";
    bool IsSuccess() const { return code == kSuccessCode; }
    // "{code,msg}".
    virtual std::string ToString() const { return ResponeState(); }
    std::string ResponeState() const { return "{" + code + "," + msg + "}"; }
    virtual void CheckAndFixNullError() {}
    virtual void ExplainValues() {
        ExplainedValueFlag = true;
        CheckAndFixNullError();
    }
};

struct PromotResponseBodyPromotFlag : PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyPromotFlag";
    bool enable_promote_other = false;
    std::string enable_cash_ad_banner, enable_cash_ad_interstitial, enable_cash_ad_rewardedvideo, enable_offerwall,
        enable_moregame_interstitial, enable_rewardad_interstitial;
    std::string enable_interstitial_pos;  // comma list of InterstitialAdPosition numbers
    std::string account_id, game_id, account_url, game_url;
    std::vector<int> enable_interstitial_posList;  // not on the wire
    template <class V> void Fields(V& v) {
        PromotResponseBodyBaseMessage::Fields(v);
        v("enable_promote_other", enable_promote_other);
        v("enable_cash_ad_banner", enable_cash_ad_banner);
        v("enable_cash_ad_interstitial", enable_cash_ad_interstitial);
        v("enable_cash_ad_rewardedvideo", enable_cash_ad_rewardedvideo);
        v("enable_offerwall", enable_offerwall);
        v("enable_moregame_interstitial", enable_moregame_interstitial);
        v("enable_rewardad_interstitial", enable_rewardad_interstitial);
        v("enable_interstitial_pos", enable_interstitial_pos);
        v("account_id", account_id);
        v("game_id", game_id);
        v("account_url", account_url);
        v("game_url", game_url);
    }
    void CheckAndFixNullError() override;
    bool CheckAllowInterstitialAd(InterstitialAdPosition position) const;
};

struct PromotResponseBodyOnPromotGames : PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyOnPromotGames";
    std::vector<PromotResponseGameInfoAndResource> special_games, inner_games, ext_games;
    template <class V> void Fields(V& v) {
        PromotResponseBodyBaseMessage::Fields(v);
        v("special_games", special_games);
        v("inner_games", inner_games);
        v("ext_games", ext_games);
    }
    void CheckAndFixNullError() override;
    // Fills `list` with the special games alone when there are any, else the inner then the external games.
    int SetPromotGameList(std::vector<PromotResponseGameInfoAndResource>& list) const;
    bool CheckIfInSpecialGameList(std::string_view gameId) const;
};

struct PromotResponseBodyUnPromotGames : PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyUnPromotGames";
    std::vector<PromotResponseGameInfoAndResource> games;
    template <class V> void Fields(V& v) {
        PromotResponseBodyBaseMessage::Fields(v);
        v("games", games);
    }
    void CheckAndFixNullError() override;
};

struct PromotResponseBodyPromotResources : PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyPromotResources";
    std::vector<PromotResponseGameIDResource> results;
    template <class V> void Fields(V& v) {
        PromotResponseBodyBaseMessage::Fields(v);
        v("results", results);
    }
    void CheckAndFixNullError() override;
};

struct PromotResponseBodyGameBroadcasts : PromotResponseBodyBaseMessage {
    static constexpr const char* kTypeName = "Quillet.PromotResponseBodyGameBroadcasts";
    std::vector<PromotResponseBroadcastInfo> result;
    template <class V> void Fields(V& v) {
        PromotResponseBodyBaseMessage::Fields(v);
        v("result", result);
    }
    void CheckAndFixNullError() override;
};

// ---------------------------------------------------------------- signature

// The request signature: the body, the time stamp and the signing text (secret followed by key) joined,
// every U+0020 removed, the UTF-16 units sorted ascending, encoded as UTF-8 (a lone surrogate as U+FFFD)
// and digested with SHA-1, as 40 lower-case hex characters. Empty (after "SHA1 Error:") when the digest fails.
struct PromotSignature {
    static std::string GetSHA1(std::string_view text);
    static std::string GetSign(std::string_view body, std::string_view timeStamp, std::string_view signingText);
    // The sorted text that is digested (for checks of the rule itself).
    static std::string SortedText(std::string_view text);
};

}  // namespace Quillet
