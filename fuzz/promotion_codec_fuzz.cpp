// Fuzzes the cross-promotion codec: every answer record read from arbitrary text, repaired, written back and
// asked for its derived values; the text converters and the signature on the same bytes. An input of the form
// HEAD \0 UNIT \0 TAIL stands for HEAD, then UNIT repeated up to the 4 MiB answer cap, then TAIL: small seeds
// make answers as large as a server may send. Each such seed takes a few seconds under the sanitizers; the
// per-input limit (fuzz-options below) leaves room for a loaded machine, and a parse slower than linear (a
// rescan per closing bracket: minutes at the cap) trips it.
// fuzz-options: -timeout=60
// fuzz-link: parksim_game
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "platform/http/http.h"
#include "promotion/json_custom.h"
#include "promotion/promot_player_prefs.h"
#include "promotion/promot_protocol.h"

namespace {

// The text parsed once (as the connector does for each answer), read as every record below.
const Quillet::JsonCustom::Parsed* parsedText = nullptr;

template <class T>
std::optional<T> Read(std::string_view text) {
    bool ok = false;
    return Quillet::JsonCustom::FromParsed<T>(*parsedText, text, ok);
}

template <class T>
void Answer(std::string_view text) {
    if (auto r = Read<T>(text)) {
        r->ExplainValues();
        (void)Quillet::JsonCustom::ToJson(*r);
        (void)r->ToString();
    }
}

void Games(std::vector<Quillet::PromotResponseGameInfoAndResource>& games) {
    for (auto& g : games) {
        (void)g.GetInstallCountShowString();
        (void)g.GetRatingValueShowString();
        (void)g.ToString();
        for (const auto& res : g.resources) {
            (void)res.GetSafeCacheFileName();
            (void)res.Info();
        }
    }
}

}  // namespace

// The answer an input stands for (see above).
std::string Expand(std::string_view input) {
    const size_t a = input.find('\0');
    const size_t b = a == std::string_view::npos ? a : input.find('\0', a + 1);
    if (b == std::string_view::npos || b == a + 1) return std::string(input);
    const std::string_view head = input.substr(0, a), unit = input.substr(a + 1, b - a - 1), tail = input.substr(b + 1);
    std::string out(head);
    const size_t cap = platform::http::kMaxAnswerBytes;
    while (out.size() + unit.size() + tail.size() <= cap) out += unit;
    return out + std::string(tail);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;  // keeps the run's output short; lines die with the capture
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string expanded = Expand(input);
    const std::string_view text(expanded);
    const Quillet::JsonCustom::Parsed parsed = Quillet::JsonCustom::ParseText(text);
    parsedText = &parsed;
    // The whole read path (scan, parse, read) once as it stands.
    (void)Quillet::JsonCustom::ToObject<Quillet::PromotResponseBodyBaseMessage>(text);
    using namespace Quillet;
    Answer<PromotResponseBodyBaseMessage>(text);
    if (auto flag = Read<PromotResponseBodyPromotFlag>(text)) {
        flag->ExplainValues();
        (void)flag->CheckAllowInterstitialAd(InterstitialAdPosition::GamePause);
    }
    if (auto active = Read<PromotResponseBodyOnPromotGames>(text)) {
        active->ExplainValues();
        std::vector<PromotResponseGameInfoAndResource> shown;
        active->SetPromotGameList(shown);
        Games(shown);
    }
    Answer<PromotResponseBodyUnPromotGames>(text);
    Answer<PromotResponseBodyPromotResources>(text);
    if (auto casts = Read<PromotResponseBodyGameBroadcasts>(text)) {
        casts->ExplainValues();
        for (auto& b : casts->result) {
            (void)b.CheckBroadcastType();
            if (const auto* image = b.imageResourceInfo()) (void)image->GetSafeCacheFileName();
            if (const auto* video = b.videoResourceInfo()) (void)video->GetSafeCacheFileName();
        }
    }
    (void)Read<std::vector<PromotResponseGameTagInfo>>(text);
    if (auto records = Read<std::vector<InnerInstallOtherRecordData>>(text)) {
        for (const auto& r : *records) (void)r.GetSendGameId();
        (void)JsonCustom::ToJson(*records);
    }
    // The converters on the input as given (one logged line per list element would swamp an expanded text).
    (void)JsonCustom::StringForceToListInt(input);
    (void)JsonCustom::StringForceToBool(input, true);
    (void)JsonCustom::StringForceToEnum<PromotResourceType>(input);
    (void)JsonCustom::StringForceToDouble(input);
    (void)PromotSignature::SortedText(input);
    parsedText = nullptr;
    return 0;
}
