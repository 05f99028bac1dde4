#pragma once
// The cross-promotion client's HTTP side: one operation per server exchange that builds its request record,
// and one routine that signs the request, posts it, waits for the answer (seen a frame later), parses it on a
// worker thread (lists capped at JsonCustom::kMaxListRecords records), reads it on the main thread and
// calls back. The operations return routines for the caller to start on one of its components; stopping that
// component drops the request without callbacks. Nothing here retries.
//
// Callbacks: success gets the answer record (its code "0000", already repaired by ExplainValues); failure
// gets one of "Wait For Last One Request" (busy, in addition to the request's own outcome),
// " www.Text " + answer (unreadable or not "0000") or "www.Error:" + error + " www.Text " + answer
// (transport failure, time-out, size cap or HTTP status >= 400).
//
// Settings: "promotion.host" (a host name, giving https://<host>:8090, or a whole origin such as
// "http://127.0.0.1:5000" for loopback tests), "promotion.appKey" and "promotion.appSecret". With no host
// every request fails at once (in the next frame) as a transport failure. The secret is never logged.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/background.h"
#include "engine/core/routine.h"
#include "platform/http/http.h"
#include "promotion/json_custom.h"
#include "promotion/promot_debug.h"
#include "promotion/promot_protocol.h"

namespace Quillet {

class ServerConnector {
public:
    template <class Answer>
    using Success = std::function<void(const Answer&)>;
    using Fail = std::function<void(const std::string&)>;

    // ---- settings ----
    static inline std::string appSecretId;
    static inline std::string appKey;
    static inline std::string address;
    static inline bool configured = false;
    // Reads host, key and secret from the settings (done at the first request when not configured before).
    static void ConfigureFromSettings();
    static void Configure(std::string baseAddress, std::string key, std::string secret);

    static constexpr const char* getGamePromotFlagAPI = "/game/promote/enable";
    static constexpr const char* getPromotGameListAPI = "/game/promote/active/list";
    static constexpr const char* getUnPromotGameListAPI = "/game/promote/inactive/list";
    static constexpr const char* getGameResourceListAPI = "/game/resource/list";
    static constexpr const char* getGameBroadcastListApi = "/game/broadcast";
    static constexpr const char* sendResourceDisplayedEventApi = "/statistic/resource/show";
    static constexpr const char* sendResourceClickEventApi = "/statistic/resource/click";
    static constexpr const char* sendGameStartEventApi = "/statistic/game/start";
    static constexpr const char* sendGameInstalledEventApi = "/statistic/game/install";
    static constexpr const char* sendGameInnerInstallOtherEventApi = "/statistic/game/innerinstall";
    static constexpr const char* sendGameInnerFirstClickEventApi = "/statistic/game/innerfirstclick";
    static constexpr const char* sendGameInnerEachClickEventApi = "/statistic/game/inneratclick";
    static constexpr const char* sendBroadcastDisplayedEventApi = "/statistic/game/broadcast/show";
    static constexpr const char* sendGameFavoriteTagEventApi = "/statistic/game/favorite";
    static constexpr const char* getGetGameAdInfoApi = "/game/adinfo";  // no operation uses it
    static constexpr bool ignoreSSLCertificate = false;                 // certificates are always verified

    // The busy flag of the flag and inactive-page requests.
    static inline bool inActioning = false;
    // The total time a request may take (seconds); replaceable for tests.
    static inline double timeoutSeconds = platform::http::kDefaultTimeoutSeconds;
    // Milliseconds since 1970 UTC; replaceable for tests (nullptr: the system clock).
    static inline int64_t (*nowMillis)() = nullptr;

    // ---- requests ----
    static engine::Routine RequestGamePromotFlag(std::string bundle, int platform,
                                                 Success<PromotResponseBodyPromotFlag> success, Fail fail);
    static engine::Routine RequestPromotGameList(std::string bundle, int platform,
                                                 Success<PromotResponseBodyOnPromotGames> success, Fail fail,
                                                 const std::vector<PromotResourceType>& types);
    static engine::Routine RequestUnPromotGameList(std::string bundle, int platform, int page,
                                                   Success<PromotResponseBodyUnPromotGames> success, Fail fail,
                                                   const std::vector<PromotResourceType>& types);
    static engine::Routine RequestGamePromotResources(Success<PromotResponseBodyPromotResources> success, Fail fail,
                                                      const std::vector<PromotRequestBodyGameIDResourceType>& games);
    static engine::Routine RequestGameBroadcastList(std::string gameId, std::string language,
                                                    Success<PromotResponseBodyGameBroadcasts> success, Fail fail);

    // ---- events (all answered by the base message) ----
    using EventSuccess = Success<PromotResponseBodyBaseMessage>;
    static engine::Routine SendDisplayedEvenst(EventSuccess success, Fail fail,
                                               const std::vector<PromotEventBodyPromotIDs>& ids);
    static engine::Routine SendClickEvenst(EventSuccess success, Fail fail,
                                           const std::vector<PromotEventBodyPromotIDs>& ids);
    static engine::Routine SendPromotEvent(std::string api, EventSuccess success, Fail fail, bool checkActioning,
                                           const std::vector<PromotEventBodyPromotIDs>& ids);
    static engine::Routine SendPromotEvent(std::string api, std::string bundle, int platform, EventSuccess success,
                                           Fail fail, bool checkActioning);
    static engine::Routine SendGameStartEvent(std::string bundle, int platform, EventSuccess success, Fail fail);
    static engine::Routine SendGameInstalledEvent(std::string gameId, std::string country, std::string language,
                                                  EventSuccess success, Fail fail);
    static engine::Routine SendGameInnerInstallOtherEvent(std::string gameId, std::string accountId,
                                                          std::string promotGameId, std::string broadcastId,
                                                          EventSuccess success, Fail fail);
    static engine::Routine SendGameInnerFirstClickEvent(std::string gameId, std::string accountId,
                                                        std::string promotGameId, std::string broadcastId,
                                                        EventSuccess success, Fail fail);
    static engine::Routine SendGameInnerEachClickEvent(std::string gameId, std::string accountId,
                                                       std::string promotGameId, std::string broadcastId,
                                                       EventSuccess success, Fail fail);
    static engine::Routine SendBroadcastDisplayEvent(std::string gameId, std::string broadcastId,
                                                     EventSuccess success, Fail fail);
    static engine::Routine SendGameFavoriteTagEventEvent(std::string gameId, std::vector<std::string> tags,
                                                         EventSuccess success, Fail fail);

    // ---- common parts ----
    template <class Answer, class Body>
    static engine::Routine ConnectAPI(std::string api, Body body, Success<Answer> success, Fail fail,
                                      bool checkActioning) {
        return Connect<Answer, Body>(std::move(api), std::move(body), std::move(success), std::move(fail),
                                     checkActioning);
    }
    template <class Answer, class Body>
    static engine::Routine Connect(std::string api, Body body, Success<Answer> success, Fail fail,
                                   bool checkActioning);

    // Signs `url` in place (appending timestamp, sign and appkey) and returns the body text that was signed.
    template <class Body>
    static std::string SignConnectUrl(std::string& url, const Body& body) {
        return SignText(url, JsonCustom::ToJson(body));
    }
    static std::string SignText(std::string& url, std::string body);
    static std::string GetTimeStamp();
    static std::string GetSign(std::string_view body, std::string_view timeStamp);
    static std::string GetSHA1(std::string_view text) { return PromotSignature::GetSHA1(text); }
    static std::string CullURLAddress(std::string_view url);

    // The device's identifier sent with events: 32 random hex digits made once and kept in the store.
    static std::string DeviceUniqueIdentifier();
    static constexpr const char* kDeviceIdKey = "Quillet.DeviceId";

    template <class... A>
    static void InvokeAction(const std::function<void(A...)>& callback, const std::decay_t<A>&... value) {
        if (!callback) return;
        try {
            callback(value...);
        } catch (const std::exception& ex) {
            PromotDebug::LogError(std::string("ServerConnector callback Error:\n") + ex.what());
        }
    }

    // The posted request (a failure seen next frame when no server is configured).
    static platform::http::Pending Post(const std::string& url, const std::string& body);
    // The body as written into error lines: the device identifier masked.
    static std::string MaskForLog(std::string_view body);
    static void LogFailRequest(const std::string& json, const platform::http::Result& r);
    // One warning per failed transfer (a plain line only, while no server is configured).
    static void LogTransportFailure(const std::string& cullUrl, const platform::http::Result& r);
};

template <class Answer, class Body>
engine::Routine ServerConnector::Connect(std::string api, Body body, Success<Answer> success, Fail fail,
                                         bool checkActioning) {
    if (checkActioning) {
        if (inActioning) InvokeAction(fail, std::string(PromotDebug::WaitForLastOneRequest));
        inActioning = true;
    }
    if (!configured) ConfigureFromSettings();
    std::string url = address + api;
    const std::string json = SignConnectUrl(url, body);
    platform::http::Pending pending = Post(url, json);
    const std::string cullUrl = CullURLAddress(url);
    co_await engine::WaitUntil{[&pending] { return pending.done(); }};
    try {
        const platform::http::Result& r = pending.result();
        if (r.error.empty()) {
            // A large answer is parsed off the main thread; the records are read here once it is done.
            auto parsing = engine::Background<JsonCustom::Parsed>::Run(
                [body = r.body] { return JsonCustom::ParseText(body); });
            co_await engine::WaitUntil{[&parsing] { return parsing.done(); }};
            bool ok = false;
            auto answer = JsonCustom::FromParsed<Answer>(parsing.value(), r.body, ok);
            if (checkActioning) inActioning = false;
            if (ok && answer && answer->IsSuccess()) {
                try {
                    answer->ExplainValues();
                    if (success) success(*answer);
                } catch (const std::exception& ex) {
                    PromotDebug::LogError("ServerConnector.End Connect. cullUrl:(" + cullUrl +
                                          ") success callback Error:\n" + ex.what());
                }
            } else {
                LogFailRequest(json, r);
                InvokeAction(fail, " www.Text " + r.body);
            }
        } else {
            if (checkActioning) inActioning = false;
            LogTransportFailure(cullUrl, r);
            InvokeAction(fail, "www.Error:" + r.error + " www.Text " + r.body);
        }
    } catch (const std::exception& ex) {
        PromotDebug::LogError("Connect cullUrl:(" + cullUrl + "), Exception:" + ex.what());
    }
    if (checkActioning) inActioning = false;
}

}  // namespace Quillet
