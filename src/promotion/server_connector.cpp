/*
 * Builds each promotion request and event as a record and hands it to ConnectAPI, which signs,
 * posts and reads it. The operations here are plain functions, not coroutines: they fill the body
 * at the time of the call and return the routine that Connect produces. The helpers in the first
 * half serve that routine: settings, timestamp, signature, the post itself, log masking and the
 * stored device identifier. Address, key, secret and the busy flag are static, so they are shared
 * by all requests. The signature covers the exact body text and timestamp that are sent, so
 * neither may change after signing.
 */
#include "promotion/server_connector.h"

#include <chrono>
#include <random>

#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/data/prefs.h"

namespace Quillet {

namespace {

constexpr const char* kContentType = "application/json; charset=utf-8";
// Joined only to a bare host name; an origin that already holds "://" brings its own port or none.
constexpr const char* kPort = "8090";

}  // namespace

// Sets the configured flag even for an empty address, so Connect does not read the settings again.
// The requests then fail in Post until Configure is called with a real address.
void ServerConnector::Configure(std::string baseAddress, std::string key, std::string secret) {
    address = std::move(baseAddress);
    appKey = std::move(key);
    appSecretId = std::move(secret);
    configured = true;
}

void ServerConnector::ConfigureFromSettings() {
    // Trimmed so that a setting of blanks counts as no host and leaves the base empty.
    const std::string host = engine::text::Trim(engine::Settings::GetString("promotion.host"));
    std::string base;
    if (host.find("://") != std::string::npos) base = host;
    else if (!host.empty()) base = "https://" + host + ":" + kPort;
    Configure(base, engine::Settings::GetString("promotion.appKey"), engine::Settings::GetString("promotion.appSecret"));
}

// Milliseconds since 1970 as decimal text, taken from the replaceable clock when a test has set
// one.
std::string ServerConnector::GetTimeStamp() {
    int64_t ms = 0;
    if (nowMillis) {
        ms = nowMillis();
    } else {
        using namespace std::chrono;
        ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    return std::to_string(ms);
}

// The third argument is the secret followed directly by the key, with no separator. The order
// matters: swapping the two gives a different signature.
std::string ServerConnector::GetSign(std::string_view body, std::string_view timeStamp) {
    return PromotSignature::GetSign(body, timeStamp, appSecretId + appKey);
}

// Takes the body by value and hands it back unchanged, so the caller posts the same bytes that
// were signed. Serializing the record a second time for the post would risk a mismatch.
std::string ServerConnector::SignText(std::string& url, std::string body) {
    // Read once and used both in the signature and in the query; two readings could differ by a
    // millisecond and break the match.
    const std::string t = GetTimeStamp();
    const std::string s = GetSign(body, t);
    // Starts the query with "?", so the address and path passed in must not hold a query already.
    url += "?timestamp=" + t + "&sign=" + s + "&appkey=" + appKey;
    return body;
}

std::string ServerConnector::CullURLAddress(std::string_view url) {
    if (!address.empty() && url.substr(0, address.size()) == address) return std::string(url.substr(address.size()));
    return std::string(url);
}

platform::http::Pending ServerConnector::Post(const std::string& url, const std::string& body) {
    // Returns a Pending like a real transfer does, so Connect waits for it and reports it through
    // its ordinary transport failure branch.
    if (address.empty()) return platform::http::Fail("no promotion server is configured");
    auto request = platform::http::Request::Post(url, body, kContentType);
    request.timeoutSeconds = timeoutSeconds;
    // Caps the size of the answer; going over it reaches Connect as an error in the result.
    request.maxBytes = platform::http::kMaxAnswerBytes;
    return platform::http::Send(std::move(request));
}

// Replaces the value of each "device_id" string with three asterisks: {"device_id":"ab12"} becomes
// {"device_id":"***"}. The rest of the text is left as it is.
std::string ServerConnector::MaskForLog(std::string_view body) {
    std::string out(body);
    // Matches only the compact form without blanks around the colon, so this depends on how
    // JsonCustom::ToJson writes its output.
    const std::string key = "\"device_id\":\"";
    size_t pos = 0;
    while ((pos = out.find(key, pos)) != std::string::npos) {
        const size_t start = pos + key.size();
        // Walks to the closing quote and steps over a backslash together with the character after
        // it, so an escaped quote inside the value does not end it early.
        size_t end = start;
        while (end < out.size() && out[end] != '"') end += out[end] == '\\' ? 2 : 1;
        // A backslash as the last character makes the step of two pass the end: at index 9 of 10
        // characters, end becomes 11 and is brought back to 10.
        if (end > out.size()) end = out.size();
        out.replace(start, end - start, "***");
        // Continues from the replacement, so further identifiers in the same body are found and
        // the one just masked is not matched again.
        pos = start;
    }
    return out;
}

// The body is masked as a whole before Cut shortens it, so the search always sees the complete
// text. A result without a body is logged as "download null".
void ServerConnector::LogFailRequest(const std::string& json, const platform::http::Result& r) {
    PromotDebug::LogError("Fail Request:\n json:(" + PromotDebug::Cut(MaskForLog(json)) + "). \nignoreSSLCertificate:(" +
                          engine::text::BoolText(ignoreSSLCertificate) + "). \n error:(" + r.error + "). \n Text:(" +
                          (r.hasBody ? PromotDebug::Cut(r.body) : std::string("download null")) + ")\n");
}

void ServerConnector::LogTransportFailure(const std::string& cullUrl, const platform::http::Result& r) {
    const std::string line = "Connect cullUrl:(" + cullUrl + ") www.Error:" + r.error +
                             (r.hasBody ? " www.Text " + PromotDebug::Cut(r.body) : std::string());
    if (address.empty()) PromotDebug::Log(line);
    else PromotDebug::LogWarning(line);
}

// Returns the stored identifier if it is well formed, and otherwise makes a new one and stores it,
// so later calls return the same value.
std::string ServerConnector::DeviceUniqueIdentifier() {
    std::string id = engine::Prefs::GetString(kDeviceIdKey);
    // Exactly 32 lowercase hex digits are accepted. An empty, shortened or uppercase value counts
    // as absent and is overwritten below.
    const bool valid = id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (valid) return id;
    std::random_device rd;
    static const char* kHex = "0123456789abcdef";
    id.clear();
    // Four draws of 32 bits give eight digits each, 32 in total. Digits are taken from the low
    // end, so 0x1234ABCD is written as "dcba4321".
    for (int i = 0; i < 4; ++i) {
        uint32_t v = rd();
        for (int k = 0; k < 8; ++k) {
            id += kHex[v & 0xF];
            v >>= 4;
        }
    }
    engine::Prefs::SetString(kDeviceIdKey, id);
    return id;
}

// ---------------------------------------------------------------- requests

engine::Routine ServerConnector::RequestGamePromotFlag(std::string bundle, int platform,
                                                       Success<PromotResponseBodyPromotFlag> success, Fail fail) {
    PromotRequestBodyGameKey body;
    body.bundle = std::move(bundle);
    body.platform = std::to_string(platform);
    // The final true makes this request use the shared busy flag, as the inactive list does.
    return ConnectAPI<PromotResponseBodyPromotFlag>(getGamePromotFlagAPI, std::move(body), std::move(success),
                                                    std::move(fail), true);
}

// The types are turned into text before the routine is returned, so the caller's vector need not
// outlive this call.
engine::Routine ServerConnector::RequestPromotGameList(std::string bundle, int platform,
                                                       Success<PromotResponseBodyOnPromotGames> success, Fail fail,
                                                       const std::vector<PromotResourceType>& types) {
    PromotRequestBodyResourceType body;
    body.bundle = std::move(bundle);
    body.platform = std::to_string(platform);
    body.resource_type = JsonCustom::EnumIntToString(types);
    return ConnectAPI<PromotResponseBodyOnPromotGames>(getPromotGameListAPI, std::move(body), std::move(success),
                                                       std::move(fail), false);
}

engine::Routine ServerConnector::RequestUnPromotGameList(std::string bundle, int platform, int page,
                                                         Success<PromotResponseBodyUnPromotGames> success, Fail fail,
                                                         const std::vector<PromotResourceType>& types) {
    PromotRequestBodyResourceTypeAndPage body;
    body.bundle = std::move(bundle);
    body.platform = std::to_string(platform);
    body.resource_type = JsonCustom::EnumIntToString(types);
    // Page and platform travel as decimal text, not as JSON numbers.
    body.page = std::to_string(page);
    return ConnectAPI<PromotResponseBodyUnPromotGames>(getUnPromotGameListAPI, std::move(body), std::move(success),
                                                       std::move(fail), true);
}

engine::Routine ServerConnector::RequestGamePromotResources(
    Success<PromotResponseBodyPromotResources> success, Fail fail,
    const std::vector<PromotRequestBodyGameIDResourceType>& games) {
    PromotRequestBodyGameResourceList body;
    // Copies the list into the body, which the routine then owns while it waits for the answer.
    body.game_ids = games;
    return ConnectAPI<PromotResponseBodyPromotResources>(getGameResourceListAPI, std::move(body), std::move(success),
                                                         std::move(fail), false);
}

engine::Routine ServerConnector::RequestGameBroadcastList(std::string gameId, std::string language,
                                                          Success<PromotResponseBodyGameBroadcasts> success,
                                                          Fail fail) {
    // Filled by position. Both fields are strings, so a swapped pair would still compile.
    PromotRequestBodyGameBroadcast body{std::move(gameId), std::move(language)};
    return ConnectAPI<PromotResponseBodyGameBroadcasts>(getGameBroadcastListApi, std::move(body), std::move(success),
                                                        std::move(fail), false);
}

// ---------------------------------------------------------------- events

engine::Routine ServerConnector::SendPromotEvent(std::string api, EventSuccess success, Fail fail,
                                                 bool checkActioning,
                                                 const std::vector<PromotEventBodyPromotIDs>& ids) {
    PromotEventBodyDeviceAndPromotIds body;
    // The first event on a device may create and store the identifier at this point, before
    // anything is sent.
    body.device_id = DeviceUniqueIdentifier();
    body.info = ids;
    return ConnectAPI<PromotResponseBodyBaseMessage>(std::move(api), std::move(body), std::move(success),
                                                     std::move(fail), checkActioning);
}

// Chosen over the other overload by its bundle and platform arguments; it describes the client
// where the other sends a list of promotion entries.
engine::Routine ServerConnector::SendPromotEvent(std::string api, std::string bundle, int platform,
                                                 EventSuccess success, Fail fail, bool checkActioning) {
    PromotEventBodyClientDevice body;
    body.bundle = std::move(bundle);
    body.platform = std::to_string(platform);
    body.device_id = DeviceUniqueIdentifier();
    return ConnectAPI<PromotResponseBodyBaseMessage>(std::move(api), std::move(body), std::move(success),
                                                     std::move(fail), checkActioning);
}

// Passes false for checkActioning, so this event neither reads nor sets the busy flag and can
// overlap with other requests.
engine::Routine ServerConnector::SendDisplayedEvenst(EventSuccess success, Fail fail,
                                                     const std::vector<PromotEventBodyPromotIDs>& ids) {
    return SendPromotEvent(sendResourceDisplayedEventApi, std::move(success), std::move(fail), false, ids);
}

engine::Routine ServerConnector::SendClickEvenst(EventSuccess success, Fail fail,
                                                 const std::vector<PromotEventBodyPromotIDs>& ids) {
    return SendPromotEvent(sendResourceClickEventApi, std::move(success), std::move(fail), false, ids);
}

engine::Routine ServerConnector::SendGameStartEvent(std::string bundle, int platform, EventSuccess success,
                                                    Fail fail) {
    return SendPromotEvent(sendGameStartEventApi, std::move(bundle), platform, std::move(success), std::move(fail),
                           false);
}

engine::Routine ServerConnector::SendGameInstalledEvent(std::string gameId, std::string country,
                                                        std::string language, EventSuccess success, Fail fail) {
    PromotEventBodyGameInstallStart body{std::move(gameId), std::move(country), std::move(language)};
    return ConnectAPI<PromotResponseBodyBaseMessage>(sendGameInstalledEventApi, std::move(body), std::move(success),
                                                     std::move(fail), false);
}

namespace {
// Shared by the three inner install events, which differ only in their API path. All four values
// are strings placed by position, so the order here must follow the record's fields.
PromotEventBodyGameInnerInstallClick InnerClick(std::string gameId, std::string accountId, std::string promotGameId,
                                                std::string broadcastId) {
    return {std::move(gameId), std::move(accountId), std::move(promotGameId), std::move(broadcastId)};
}
}  // namespace

engine::Routine ServerConnector::SendGameInnerInstallOtherEvent(std::string gameId, std::string accountId,
                                                                std::string promotGameId, std::string broadcastId,
                                                                EventSuccess success, Fail fail) {
    return ConnectAPI<PromotResponseBodyBaseMessage>(
        sendGameInnerInstallOtherEventApi,
        InnerClick(std::move(gameId), std::move(accountId), std::move(promotGameId), std::move(broadcastId)),
        std::move(success), std::move(fail), false);
}

engine::Routine ServerConnector::SendGameInnerFirstClickEvent(std::string gameId, std::string accountId,
                                                              std::string promotGameId, std::string broadcastId,
                                                              EventSuccess success, Fail fail) {
    return ConnectAPI<PromotResponseBodyBaseMessage>(
        sendGameInnerFirstClickEventApi,
        InnerClick(std::move(gameId), std::move(accountId), std::move(promotGameId), std::move(broadcastId)),
        std::move(success), std::move(fail), false);
}

engine::Routine ServerConnector::SendGameInnerEachClickEvent(std::string gameId, std::string accountId,
                                                             std::string promotGameId, std::string broadcastId,
                                                             EventSuccess success, Fail fail) {
    return ConnectAPI<PromotResponseBodyBaseMessage>(
        sendGameInnerEachClickEventApi,
        InnerClick(std::move(gameId), std::move(accountId), std::move(promotGameId), std::move(broadcastId)),
        std::move(success), std::move(fail), false);
}

engine::Routine ServerConnector::SendBroadcastDisplayEvent(std::string gameId, std::string broadcastId,
                                                           EventSuccess success, Fail fail) {
    PromotEventBodyBroadcastDisplayIds body{std::move(gameId), std::move(broadcastId)};
    return ConnectAPI<PromotResponseBodyBaseMessage>(sendBroadcastDisplayedEventApi, std::move(body),
                                                     std::move(success), std::move(fail), false);
}

// The tags are moved into the body and kept by the routine, so the caller may drop its own list at
// once.
engine::Routine ServerConnector::SendGameFavoriteTagEventEvent(std::string gameId, std::vector<std::string> tags,
                                                               EventSuccess success, Fail fail) {
    PromotEventBodyGameFavorite body{std::move(gameId), std::move(tags)};
    return ConnectAPI<PromotResponseBodyBaseMessage>(sendGameFavoriteTagEventApi, std::move(body),
                                                     std::move(success), std::move(fail), false);
}

}  // namespace Quillet
