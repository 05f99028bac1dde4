/*
 * Turns the promotion server's answers into usable data and signs the requests sent to it. After
 * an answer is read, ExplainValues in the header marks it as explained and runs its
 * CheckAndFixNullError, which hands the repair down to the games inside or parses the position
 * list. Resource records yield cache file names, and the name meant for the disk passes a
 * character and length check first. The signature path joins its inputs, sorts them as UTF-16
 * units, converts them back to UTF-8 and digests the result, using the conversion helpers at the
 * top.
 */
#include "promotion/promot_protocol.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>

#include "engine/base/text.h"
#include "platform/digest/digest.h"

namespace Quillet {

namespace {

// Replaces from left to right in one pass. `from` must not be empty, since an empty text is found
// at every position and the loop would not end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Going on behind the inserted text keeps it from being scanned again: "&amp;amp;" becomes
        // "&amp;" and not "&".
        pos += to.size();
    }
}

bool IsCacheNameChar(char c) {
    // Compares plain ASCII ranges, so the result does not depend on the locale, and slashes,
    // blanks and all bytes of non-ASCII characters are refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// UTF-8 to UTF-16 units; an invalid byte becomes U+FFFD.
std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // These defaults serve every failed case below: one U+FFFD is written and one byte is
        // consumed. The cut-off sequence E2 82 therefore gives two U+FFFD, one for each byte.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        // The bounds test comes first, so a sequence cut off by the end of the text is never read
        // past that end.
        auto cont = [&](size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && cont(1)) {
            // Lead bytes C0 and C1 are kept out of this branch because they could only encode
            // ASCII in an overlong form. Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2)) {
            const uint32_t c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            // Refuses overlong forms and encoded surrogates: E0 80 80 would give 0, and ED A0 80
            // would give 0xD800. Both fall back to the one-byte default.
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                cp = c;
                len = 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3)) {
            const uint32_t c = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                               ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                               (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            // The lead byte alone does not bound the value: F4 90 80 80 gives 0x110000, just
            // beyond the last Unicode character. The lower limit drops overlong forms.
            if (c >= 0x10000 && c <= 0x10FFFF) {
                cp = c;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            // Splits the character into a surrogate pair. U+1F600 leaves 0xF600 after the
            // subtraction; its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Writes one to four bytes by the size of the value; U+20AC becomes E2 82 AC. Surrogates are not
// filtered here, so ToUtf8 has to replace lone ones before calling.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 units to UTF-8: a high surrogate directly followed by a low one is one character; any other
// surrogate is U+FFFD.
std::string ToUtf8(const std::u16string& units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Undoes the split made in ToUtf16: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half has been consumed with the high one; without this step it would be
            // written again as U+FFFD.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- requests

void PromotRequestBodyResourceType::SetResourceTypesJson(std::vector<std::string>& list,
                                                         const std::vector<PromotResourceType>& types) {
    list = JsonCustom::EnumIntToString(types);
}

// ---------------------------------------------------------------- resources

std::string PromotResponseResourceInfo::GetCacheFileName() const {
    if (name.empty()) return {};
    std::string tail = name;
    const auto dot = name.rfind('.');
    // With an id only the part from the last dot is kept, so "a.tar.gz" contributes ".gz". A name
    // without a dot is appended whole: type 4, id "ab12" and name "clip" give "4_ab12clip".
    if (!resource_id.empty() && dot != std::string::npos) tail = name.substr(dot);
    return std::to_string(static_cast<int>(resource_type)) + "_" + resource_id + tail;
}

bool PromotResponseResourceInfo::IsSafeCacheFileName(std::string_view id, std::string_view tail,
                                                     std::string_view whole) {
    constexpr size_t kMaxLength = 128;
    // An empty id is refused here even though GetCacheFileName can build a name without one. The
    // length limit covers the whole name, type prefix included, and exactly 128 characters still
    // pass.
    if (id.empty() || tail.empty() || whole.size() > kMaxLength) return false;
    for (std::string_view part : {id, tail}) {
        // Needs its own test because a single dot is an allowed character, so the character check
        // below would let ".." through.
        if (part.find("..") != std::string_view::npos) return false;
        if (!std::all_of(part.begin(), part.end(), IsCacheNameChar)) return false;
    }
    return whole != "." && whole != "..";
}

std::string PromotResponseResourceInfo::GetSafeCacheFileName() const {
    const std::string whole = GetCacheFileName();
    if (whole.empty()) return {};
    std::string_view tail = name;
    const auto dot = name.rfind('.');
    // Must pick the tail by the same rule as GetCacheFileName, or the check would judge another
    // text than the one used. Taking substr of a view matters: std::string's own substr returns a
    // temporary, and `tail` would be left pointing into it.
    if (!resource_id.empty() && dot != std::string::npos) tail = std::string_view(name).substr(dot);
    if (IsSafeCacheFileName(resource_id, tail, whole)) return whole;
    // One warning per refused name and run: the resource is then kept in memory only.
    static std::mutex mutex;
    // Shared by all resources in the process, hence the mutex; each refused name stays in the set
    // until the process ends.
    static std::set<std::string> warned;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The second member is true only when the name was not yet in the set. The lock ends with
        // this block, so the logging happens outside it.
        first = warned.insert(whole).second;
    }
    if (first)
        PromotDebug::LogWarning("Refused cache file name (" + PromotDebug::Cut(whole) + ") of resource (" +
                                PromotDebug::Cut(resource_id) + "): kept in memory only");
    return {};
}

std::string PromotResponseResourceInfo::ToString() const {
    return "(" + resource_id + "," + EnumName(resource_type) + "," + url + ")";
}

std::string PromotResponseResourceInfo::Info() const {
    return "(" + name + "," + size + "," + EnumName(resource_type) + "," + GetCacheFileName() + "," + url + ")";
}

const PromotResponseResourceInfo* GetResource(const std::vector<PromotResponseResourceInfo>& list,
                                              PromotResourceType type, bool log) {
    // An empty list is reported whatever `log` says; the flag silences only the message for a
    // missing type. The pointer returned further down leads into the caller's list and lasts no
    // longer than its elements.
    if (list.empty()) {
        PromotDebug::PrintMessage(" Empty Resource List, Require " + EnumName(type));
        return nullptr;
    }
    for (const auto& r : list)
        if (r.resource_type == type) return &r;
    if (log) PromotDebug::PrintMessage(" Not Find Target Resource type " + EnumName(type));
    return nullptr;
}

// ---------------------------------------------------------------- games

std::string PromotResponseGameInfo::GetRatingValueShowString() const {
    return "(" + engine::text::Format(rating_value, "F1") + ")";
}

std::string PromotResponseGameInfo::GetRatingCountShowString() const {
    return rating_count.empty() ? std::string() : "(" + rating_count + ")";
}

std::string PromotResponseGameInfo::GetInstallCountShowString() const {
    if (install.empty()) return {};
    const auto dash = install.find('-');
    // Shows only the lower bound of a range: "1000-5000" becomes "(1000)". Without a dash the
    // whole text is shown, trimmed.
    const std::string shown = engine::text::Trim(dash == std::string::npos ? install : install.substr(0, dash));
    return "(" + shown + ")";
}

std::string PromotResponseGameInfo::ToString() const {
    return "id:(" + game_id + "), name:(" + name + "), url:(" + url + "), interstitial:(" +
           engine::text::BoolText(interstitial) + ")";
}

std::string PromotResponseGameInfoAndResource::ToString() const {
    return PromotResponseGameInfo::ToString() + ", resourceCount:(" + std::to_string(resources.size()) +
           "), tagCount:(" + std::to_string(tags.size()) + ")";
}

const PromotResponseResourceInfo* PromotResponseGameInfoAndResource::GetResource(PromotResourceType type,
                                                                                 bool log) const {
    // The namespace must be written out: inside the class the member of the same name hides the
    // free function.
    return Quillet::GetResource(resources, type, log);
}

std::vector<std::string> PromotResponseGameInfoAndResource::GetTagIds() const {
    std::vector<std::string> ids;
    ids.reserve(tags.size());
    for (const auto& t : tags) ids.push_back(t.tag_id);
    return ids;
}

void PromotResponseGameInfoAndResource::CheckAndFixNullError() {
    try {
        // Decodes one level per call, so a second repair of a name holding "&amp;amp;" would
        // change it again.
        if (name.find("&amp;") != std::string::npos) ReplaceAll(name, "&amp;", "&");
    } catch (const std::exception& ex) {
        PromotDebug::LogError(" CheckAndFixNullError " + name + " Exception " + ex.what());
    }
}

void PromotResponseGameInfoAndResource::CheckAndFixNullError(std::vector<PromotResponseGameInfoAndResource>& games) {
    try {
        // Each game handles its own exceptions, so a failed replacement in one name does not keep
        // the later games from being repaired.
        for (auto& g : games) g.CheckAndFixNullError();
    } catch (const std::exception& ex) {
        PromotDebug::LogError(std::string("List CheckAndFixNullError  Exception ") + ex.what());
    }
}

std::string PromotResponseResourceInfoList::ToString() const {
    std::string s = "resources:(" + std::to_string(resources.size()) + ")";
    for (const auto& r : resources) s += r.ToString();
    return s;
}

const PromotResponseResourceInfo* PromotResponseResourceInfoList::GetResource(PromotResourceType type,
                                                                              bool log) const {
    return Quillet::GetResource(resources, type, log);
}

void PromotResponseResourceInfoList::CheckAndFixNullError() {
    // Lists are never missing once read (a null list reads as empty); nothing else needs repair.
}

std::string PromotResponseGameIDResource::ToString() const {
    return "game_id: " + game_id + " " + std::to_string(resources.size());
}

// ---------------------------------------------------------------- broadcasts

std::optional<PromotResponseResourceInfo> PromotResponseBroadcastInfo::ResourceFromAddress(std::string_view address,
                                                                                           PromotResourceType type) {
    if (address.empty()) return std::nullopt;
    PromotResponseResourceInfo r;
    r.url = std::string(address);
    r.resource_type = type;
    const auto slash = address.rfind('/');
    std::string_view rest = slash == std::string_view::npos ? address : address.substr(slash + 1);
    // The query is cut off before name and id are taken: "a/b/pic.png?v=2" gives the name
    // "pic.png" and the id "pic". An address ending in a slash gives an empty name, and with it no
    // cache name.
    const auto q = rest.find('?');
    if (q != std::string_view::npos) rest = rest.substr(0, q);
    r.name = std::string(rest);
    const auto dot = rest.rfind('.');
    r.resource_id = std::string(dot == std::string_view::npos ? rest : rest.substr(0, dot));
    return r;
}

const PromotResponseResourceInfo* PromotResponseBroadcastInfo::imageResourceInfo() {
    // Once made, the record is kept, so a later change of `image` has no effect on it. The pointer
    // leads into this broadcast and must not outlive it.
    if (imageResource_ && !imageResource_->url.empty()) return &*imageResource_;
    imageResource_ = ResourceFromAddress(image, PromotResourceType::BroadcastImage);
    return imageResource_ ? &*imageResource_ : nullptr;
}

const PromotResponseResourceInfo* PromotResponseBroadcastInfo::videoResourceInfo() {
    if (videoResource_ && !videoResource_->url.empty()) return &*videoResource_;
    videoResource_ = ResourceFromAddress(video, PromotResourceType::BroadcastVideo);
    return videoResource_ ? &*videoResource_ : nullptr;
}

PromotBroadcastType PromotResponseBroadcastInfo::CheckBroadcastType() {
    // None stands both for "not yet worked out" and for "nothing to show". An empty broadcast is
    // therefore examined again on each call, while any other kind sticks even if the fields change
    // later.
    if (broadcastType_ != PromotBroadcastType::None) return broadcastType_;
    const bool media = !image.empty() || !video.empty();
    if (content.empty()) broadcastType_ = media ? PromotBroadcastType::MediaOnly : PromotBroadcastType::None;
    else broadcastType_ = media ? PromotBroadcastType::TextAndMedia : PromotBroadcastType::TextOnly;
    return broadcastType_;
}

bool PromotResponseBroadcastInfo::CheckContainInDisplayTypes(const std::vector<PromotBroadcastType>* types,
                                                             PromotBroadcastType kind) {
    // A null list counts as no restriction too, so a caller without display types accepts every
    // kind.
    if (!types || types->empty() || types->front() == PromotBroadcastType::None) return true;
    for (auto t : *types)
        if (t == PromotBroadcastType::None || t == kind) return true;
    return false;
}

// ---------------------------------------------------------------- answers

void PromotResponseBodyPromotFlag::CheckAndFixNullError() {
    // The list is derived from the wire text here, so CheckAllowInterstitialAd has nothing to
    // compare with until this has run.
    enable_interstitial_posList = JsonCustom::StringForceToListInt(enable_interstitial_pos);
}

bool PromotResponseBodyPromotFlag::CheckAllowInterstitialAd(InterstitialAdPosition position) const {
    const int number = static_cast<int>(position);
    // Allowed unless a usable list says otherwise: the answer must have been explained, and both
    // the text and the parsed list must be non-empty. With the list {1, 3}, position 3 is allowed
    // and 2 refused; a text that yields no numbers blocks nothing.
    bool result = true;
    if (ExplainedValueFlag && !enable_interstitial_pos.empty() && !enable_interstitial_posList.empty())
        result = std::find(enable_interstitial_posList.begin(), enable_interstitial_posList.end(), number) !=
                 enable_interstitial_posList.end();
    // Built for the log line only and has no influence on the result.
    std::string list;
    for (size_t i = 0; i < enable_interstitial_posList.size(); ++i) {
        if (i) list += ",";
        list += std::to_string(enable_interstitial_posList[i]);
    }
    // Written on every interstitial check of normal play: an info line, not a warning.
    PromotDebug::PrintMessage(
        std::string(" <- todo test log -> CheckAllowInterstitialAd. result:(") + engine::text::BoolText(result) + ") AdPosition:(" +
        EnumName(position) + ":" + std::to_string(number) + ")" + "   ExplainedValueFlag:(" +
        engine::text::BoolText(ExplainedValueFlag) + "), enable_interstitial_pos:(" + enable_interstitial_pos + ")" +
        "\n    enable_interstitial_posList. Count:(" + std::to_string(enable_interstitial_posList.size()) + "):(" +
        list + ")");
    return result;
}

void PromotResponseBodyOnPromotGames::CheckAndFixNullError() {
    PromotResponseGameInfoAndResource::CheckAndFixNullError(special_games);
    PromotResponseGameInfoAndResource::CheckAndFixNullError(inner_games);
    PromotResponseGameInfoAndResource::CheckAndFixNullError(ext_games);
}

int PromotResponseBodyOnPromotGames::SetPromotGameList(std::vector<PromotResponseGameInfoAndResource>& list) const {
    list.clear();
    if (!special_games.empty()) {
        // Special games displace the others completely, even if there is just one. The entries are
        // copies, so changing `list` leaves this answer as it was.
        list = special_games;
    } else {
        list = inner_games;
        list.insert(list.end(), ext_games.begin(), ext_games.end());
    }
    return static_cast<int>(list.size());
}

bool PromotResponseBodyOnPromotGames::CheckIfInSpecialGameList(std::string_view gameId) const {
    return std::any_of(special_games.begin(), special_games.end(),
                       [&](const auto& g) { return g.game_id == gameId; });
}

void PromotResponseBodyUnPromotGames::CheckAndFixNullError() {
    PromotResponseGameInfoAndResource::CheckAndFixNullError(games);
}

void PromotResponseBodyPromotResources::CheckAndFixNullError() {
    for (auto& r : results) {
        // The try block sits inside the loop so that one failing entry is logged and the remaining
        // ones are still repaired.
        try {
            r.CheckAndFixNullError();
        } catch (const std::exception& ex) {
            PromotDebug::LogError(std::string("\n(") + PromotResponseGameIDResource::kTypeName +
                                  ")\n -> List CheckAndFixNullError  Exception :\n(" + ex.what() + ")");
        }
    }
}

void PromotResponseBodyGameBroadcasts::CheckAndFixNullError() {
    // The game is optional, and a broadcast without one is skipped. Only the game's name is
    // repaired; the broadcast's own content stays as received.
    for (auto& b : result)
        if (b.game) b.game->CheckAndFixNullError();
}

// ---------------------------------------------------------------- signature

std::string PromotSignature::SortedText(std::string_view text) {
    // Sorting must work on UTF-16 units, because bytes or whole characters can order differently:
    // U+1F600 starts with D83D and so sorts before U+FF5E, although its code point is higher.
    std::u16string units = ToUtf16(text);
    // Removes U+0020 alone; tabs, line breaks and other blanks stay and are digested.
    std::erase(units, u' ');
    // Sorting tears surrogate pairs apart, since all high halves come before all low ones. Two
    // U+1F600 become D83D D83D DE00 DE00, where only the middle two pair up, so ToUtf8 writes
    // U+FFFD, U+1F600, U+FFFD. This is part of the rule and must be kept for the digest to stay
    // the same.
    std::sort(units.begin(), units.end());
    return ToUtf8(units);
}

std::string PromotSignature::GetSHA1(std::string_view text) {
    std::string error;
    try {
        // A digest that reports failure and one that throws both end at the log line below. The
        // sorting is inside the try block as well, so its exceptions are handled in the same way.
        if (auto hex = platform::digest::Sha1Hex(SortedText(text), &error)) return *hex;
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    PromotDebug::LogError("SHA1 Error:" + error);
    // Empty text is the only sign of failure a caller gets, and GetSign passes it on unchanged.
    return {};
}

std::string PromotSignature::GetSign(std::string_view body, std::string_view timeStamp,
                                     std::string_view signingText) {
    std::string joined;
    joined.reserve(body.size() + timeStamp.size() + signingText.size());
    // The parts are joined without separators. Body "{}", time stamp "12" and signing text "k"
    // give "{}12k", which SortedText turns into "12k{}" before the digest.
    joined.append(body).append(timeStamp).append(signingText);
    return GetSHA1(joined);
}

}  // namespace Quillet
