// The server's records read from realistic answers, their repairs and helpers, cache names and the signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "promotion/json_custom.h"
#include "promotion/promot_protocol.h"
#include "promotion_test_support.h"

using namespace Quillet;
using promotion_test::Fixture;

namespace {

// Parses a fixture and works out its derived values, as the tests need both steps. It reports
// failure with EXPECT because ASSERT can't be used in a function that returns a value, and it then
// hands back a default record so the test goes on.
template <class T>
T ReadAnswer(const std::string& fixture) {
    bool ok = false;
    auto r = JsonCustom::ToObject<T>(Fixture(fixture), ok);
    EXPECT_TRUE(ok && r) << fixture;
    if (!r) return T{};
    // Parsing fills the plain fields; this call derives the rest from them, such as the list of
    // positions from the text "2,4".
    r->ExplainValues();
    return *r;
}

TEST(PromotProtocolAnswers, FlagReadsLenientSwitchesAndPositions) {
    engine::LogCapture log;
    auto flag = ReadAnswer<PromotResponseBodyPromotFlag>("flag.json");
    EXPECT_TRUE(flag.IsSuccess());
    EXPECT_TRUE(flag.enable_promote_other);  // integer 1
    EXPECT_EQ(flag.enable_cash_ad_banner, "on");
    EXPECT_EQ(flag.enable_interstitial_posList, (std::vector<int>{2, 4}));
    EXPECT_EQ(flag.game_id, "g-100");
    EXPECT_TRUE(flag.CheckAllowInterstitialAd(InterstitialAdPosition::GamePlay));
    EXPECT_TRUE(flag.CheckAllowInterstitialAd(InterstitialAdPosition::GameComplete));
    // GamePause is position 3, which is not among 2 and 4, so it is refused. The log line below
    // shows the same numbers.
    EXPECT_FALSE(flag.CheckAllowInterstitialAd(InterstitialAdPosition::GamePause));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Info,
                               "CheckAllowInterstitialAd. result:(False) AdPosition:(GamePause:3)   "
                               "ExplainedValueFlag:(True), enable_interstitial_pos:(2,4)\n    "
                               "enable_interstitial_posList. Count:(2):(2,4)"));

    auto all = flag;
    all.enable_interstitial_pos = "";
    // The list is derived from the text, so clearing the text has no effect until the values are
    // worked out again. An empty text then means no restriction, and position 3 is allowed.
    all.ExplainValues();
    EXPECT_TRUE(all.CheckAllowInterstitialAd(InterstitialAdPosition::GamePause));
    // Parsed directly, without ReadAnswer, so the positions have not been worked out. The check
    // then allows GamePause although the text still says "2,4": it does not restrict until
    // ExplainValues has run.
    auto unexplained = JsonCustom::ToObject<PromotResponseBodyPromotFlag>(Fixture("flag.json"));
    ASSERT_TRUE(unexplained);
    EXPECT_TRUE(unexplained->CheckAllowInterstitialAd(InterstitialAdPosition::GamePause));
    EXPECT_EQ(flag.ToString(), "{0000,success}");
}

TEST(PromotProtocolAnswers, ActiveListRepairsNamesAndPicksTheShownList) {
    auto active = ReadAnswer<PromotResponseBodyOnPromotGames>("active_list.json");
    ASSERT_EQ(active.inner_games.size(), 2u);
    const auto& truck = active.inner_games[0];
    EXPECT_EQ(truck.name, "Truck & Trailer");
    EXPECT_TRUE(truck.interstitial);
    EXPECT_FLOAT_EQ(truck.rating_value, 4.5f);
    EXPECT_EQ(truck.GetRatingValueShowString(), "(4.5)");
    EXPECT_EQ(truck.GetRatingCountShowString(), "(1234)");
    // The shown texts are the plain number in brackets, without thousands separators; a rating
    // keeps one decimal, so 3 is shown as "(3.0)".
    EXPECT_EQ(truck.GetInstallCountShowString(), "(100000)");
    EXPECT_TRUE(truck.IsFreeDownload());
    ASSERT_EQ(truck.resources.size(), 2u);
    EXPECT_EQ(truck.resources[0].resource_type, PromotResourceType::Icon);
    EXPECT_EQ(truck.resources[1].resource_type, PromotResourceType::ShortVideo);
    EXPECT_EQ(truck.GetTagIds(), (std::vector<std::string>{"t1"}));
    EXPECT_EQ(truck.ToString(),
              "id:(g-201), name:(Truck & Trailer), url:(https://store.example.test/store/apps/details?id=com.example."
              "truck), interstitial:(True), resourceCount:(2), tagCount:(1)");
    const auto& bus = active.inner_games[1];
    EXPECT_TRUE(bus.resources.empty());  // null list
    EXPECT_FALSE(bus.IsFreeDownload());
    // Without an install count the text is empty, not an empty pair of brackets.
    EXPECT_EQ(bus.GetInstallCountShowString(), "");
    EXPECT_EQ(bus.GetRatingValueShowString(), "(3.0)");

    std::vector<PromotResponseGameInfoAndResource> shown;
    // The shown list has three games although inner_games holds two: the third, g-301, comes from
    // another list of the same answer and follows the inner ones.
    EXPECT_EQ(active.SetPromotGameList(shown), 3);
    EXPECT_EQ(shown[2].game_id, "g-301");
    auto special = ReadAnswer<PromotResponseBodyOnPromotGames>("active_list_special.json");
    // When the answer carries a special list, that list is shown instead. The same vector is
    // passed again and ends with two entries, so it is replaced, not appended to.
    EXPECT_EQ(special.SetPromotGameList(shown), 2);
    EXPECT_EQ(shown[0].game_id, "s-1");
    EXPECT_TRUE(special.CheckIfInSpecialGameList("s-2"));
    // i-1 does not count as special; membership is checked against the special list alone.
    EXPECT_FALSE(special.CheckIfInSpecialGameList("i-1"));
}

TEST(PromotProtocolAnswers, InactiveResourcesAndBroadcasts) {
    auto page = ReadAnswer<PromotResponseBodyUnPromotGames>("inactive_list.json");
    ASSERT_EQ(page.games.size(), 1u);
    EXPECT_EQ(page.games[0].name, "Old & Gold & More");
    EXPECT_EQ(page.games[0].GetResource(PromotResourceType::InterstitialHouseAd, false)->resource_id, "r40");

    // Captured from here on, so that the missing messages checked below concern the resource
    // look-ups of this answer.
    engine::LogCapture log;
    auto res = ReadAnswer<PromotResponseBodyPromotResources>("resources.json");
    ASSERT_EQ(res.results.size(), 2u);
    EXPECT_EQ(res.results[0].ToString(), "game_id: g-201 1");
    EXPECT_EQ(res.results[0].GetResource(PromotResourceType::FullScreenHouseAd, false)->md5, "e1f2");
    // The second argument decides whether a missing type is logged. With false the look-up returns
    // null silently, and with true, two lines below, it returns null and names the type.
    EXPECT_EQ(res.results[0].GetResource(PromotResourceType::Icon, false), nullptr);
    EXPECT_FALSE(log.Contains("Not Find Target Resource type"));
    EXPECT_EQ(res.results[0].GetResource(PromotResourceType::Icon, true), nullptr);
    EXPECT_TRUE(log.Contains(" Not Find Target Resource type Icon"));
    // An empty resource list is logged even with false, unlike a missing type in a filled list.
    EXPECT_EQ(res.results[1].GetResource(PromotResourceType::Icon, false), nullptr);
    EXPECT_TRUE(log.Contains(" Empty Resource List, Require Icon"));

    auto casts = ReadAnswer<PromotResponseBodyGameBroadcasts>("broadcasts.json");
    ASSERT_EQ(casts.result.size(), 3u);
    // Not const, because the image record is built from the address at the first request and then
    // kept in the broadcast.
    auto& b1 = casts.result[0];
    EXPECT_EQ(b1.sort, 2);
    EXPECT_TRUE(b1.type_bool());
    ASSERT_TRUE(b1.game);
    EXPECT_EQ(b1.game->name, "Truck & Co");
    EXPECT_EQ(b1.CheckBroadcastType(), PromotBroadcastType::TextAndMedia);
    // The address's file name b12.png becomes the name, and the part before the dot becomes the
    // id. With the image type's number 101 in front, the cache name is 101_b12.png.
    const auto* image = b1.imageResourceInfo();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name, "b12.png");
    EXPECT_EQ(image->resource_id, "b12");
    EXPECT_EQ(image->resource_type, PromotResourceType::BroadcastImage);
    EXPECT_EQ(image->GetCacheFileName(), "101_b12.png");
    EXPECT_EQ(b1.imageResourceInfo(), image);  // kept
    // A broadcast with no video gives null rather than an empty record, so callers have to test
    // the pointer.
    EXPECT_EQ(b1.videoResourceInfo(), nullptr);
    auto& b2 = casts.result[1];
    EXPECT_FALSE(b2.type_bool());
    EXPECT_FALSE(b2.game);
    // The type follows from what is filled in: text and media for the first broadcast, media alone
    // here, neither for the third.
    EXPECT_EQ(b2.CheckBroadcastType(), PromotBroadcastType::MediaOnly);
    EXPECT_EQ(b2.imageResourceInfo()->name, "b13.png");
    auto& b3 = casts.result[2];
    EXPECT_EQ(b3.CheckBroadcastType(), PromotBroadcastType::None);
    b3.content = "later text";
    EXPECT_EQ(b3.CheckBroadcastType(), PromotBroadcastType::TextOnly);  // None is computed again
}

TEST(PromotProtocolAnswers, ErrorCodeAndOverflowingInt) {
    auto base = JsonCustom::ToObject<PromotResponseBodyBaseMessage>(Fixture("base_error.json"));
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->IsSuccess());
    EXPECT_EQ(base->ToString(), "{2001,sign error}");
    engine::LogCapture log;
    // Starts as true so that the false below proves ToObject writes the outcome itself.
    bool ok = true;
    // 4294967296 is 2 to the 32nd power, which would turn into 0 if it were cut to 32 bits. The
    // number is rejected instead, and with it the entire answer: the result is null, not a partly
    // filled record. The log gives the path to the field.
    EXPECT_FALSE(JsonCustom::ToObject<PromotResponseBodyGameBroadcasts>(Fixture("int_overflow.json"), ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains("result[0].sort: integer 4294967296 is outside the int range"));
}

// A missing filter, an empty one and one that contains None let every tested kind through. None
// counts at either position, as noneFirst and noneLater show; otherwise the kind itself has to be
// listed.
TEST(PromotProtocolBroadcast, KindFilter) {
    using T = PromotBroadcastType;
    const std::vector<T> empty;
    const std::vector<T> noneFirst = {T::None, T::TextOnly};
    const std::vector<T> media = {T::MediaOnly, T::TextAndMedia};
    const std::vector<T> noneLater = {T::TextOnly, T::None};
    EXPECT_TRUE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(nullptr, T::TextOnly));
    EXPECT_TRUE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(&empty, T::TextOnly));
    EXPECT_TRUE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(&noneFirst, T::MediaOnly));
    EXPECT_TRUE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(&media, T::TextAndMedia));
    EXPECT_FALSE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(&media, T::TextOnly));
    EXPECT_TRUE(PromotResponseBroadcastInfo::CheckContainInDisplayTypes(&noneLater, T::MediaOnly));
    // With no query to cut off, the name runs from the last slash to the end of the address.
    auto noQuery = PromotResponseBroadcastInfo::ResourceFromAddress("https://cdn.example.test/img/b12.png",
                                                                    PromotResourceType::BroadcastVideo);
    ASSERT_TRUE(noQuery);
    EXPECT_EQ(noQuery->name, "b12.png");
    EXPECT_EQ(noQuery->resource_id, "b12");
    // An empty address gives no record, which is how a broadcast without that medium ends up with
    // a null pointer.
    EXPECT_FALSE(PromotResponseBroadcastInfo::ResourceFromAddress("", PromotResourceType::BroadcastVideo));
}

TEST(PromotProtocolCacheNames, RawNamesAndTheDiskSafeForm) {
    struct Case { const char* name; const char* id; int type; const char* raw; bool safe; };
    // The raw name is the type number, an underscore, the id, and the record's name from its last
    // dot on. So type 4, id ab12 and clip.mp4 give 4_ab12.mp4, while clip has no dot and is
    // appended whole: 4_x7clip. An empty record name gives an empty result. The disk form is
    // either this same text or nothing; separators, spaces, control characters, non-ASCII letters
    // and a double dot are refused, not replaced.
    const Case cases[] = {
        {"clip.mp4", "ab12", 4, "4_ab12.mp4", true},
        {"clip", "x7", 4, "4_x7clip", true},
        {"icon.png", "r-1_v2", 0, "0_r-1_v2.png", true},
        {"", "ab12", 4, "", false},
        {"clip.mp4", "", 4, "4_clip.mp4", false},          // empty id: memory only
        {"/../../x", "", 4, "4_/../../x", false},
        {"x.png", "a/../../../t", 1, "1_a/../../../t.png", false},
        {"..", "a", 1, "1_a.", true},                     // tail "." after the last dot
        {"b..png", "..", 101, "101_...png", false},
        {"x.png", "a\\b", 1, "1_a\\b.png", false},
        {"x.png", "a b", 1, "1_a b.png", false},
        {"x.p\x01g", "a", 1, "1_a.p\x01g", false},
        {"x.png", "a\nb", 1, "1_a\nb.png", false},
        {"x.pngé", "a", 1, "1_a.pngé", false},
    };
    for (const auto& c : cases) {
        PromotResponseResourceInfo r;
        r.name = c.name;
        r.resource_id = c.id;
        r.resource_type = static_cast<PromotResourceType>(c.type);
        EXPECT_EQ(r.GetCacheFileName(), c.raw) << c.raw;
        // A refusal is an empty text, so callers must test for it before joining it to a folder.
        EXPECT_EQ(r.GetSafeCacheFileName(), c.safe ? c.raw : "") << c.raw;
    }
    PromotResponseResourceInfo nul;
    // The length 5 is given because a plain literal would end at the NUL and leave "x.p", which
    // would not exercise the check.
    nul.name = std::string("x.p\0g", 5);
    nul.resource_id = "n1";
    EXPECT_EQ(nul.GetSafeCacheFileName(), "");
    PromotResponseResourceInfo longId;
    longId.name = "v.mp4";
    // The limit applies to the finished name, prefix and extension included, not to the id: 128
    // characters pass, and one more is refused.
    longId.resource_id = std::string(122, 'a');  // "4_" + 122 + ".mp4" = 128
    longId.resource_type = PromotResourceType::ShortVideo;
    EXPECT_EQ(longId.GetSafeCacheFileName().size(), 128u);
    longId.resource_id += "a";                      // 129
    EXPECT_EQ(longId.GetSafeCacheFileName(), "");
}

TEST(PromotProtocolCacheNames, ARefusedNameWarnsOnce) {
    // The warning is once per name and run, so each repetition of this test uses a name of its own.
    static int repetition = 0;
    const std::string id = "warn/once-" + std::to_string(repetition++);
    PromotResponseResourceInfo r;
    r.name = "once.png";
    r.resource_id = id;
    engine::LogCapture log;
    EXPECT_EQ(r.GetSafeCacheFileName(), "");
    EXPECT_EQ(r.GetSafeCacheFileName(), "");
    // Two refusals of the same name leave one warning, so a record that is asked for repeatedly
    // does not fill the log.
    EXPECT_EQ(log.Count("Refused cache file name (0_" + id + ".png)"), 1);
    // The description still shows the raw name, so a refused record can be recognised in the log.
    EXPECT_EQ(r.Info(), "(once.png,,Icon,0_" + id + ".png,)");
}

// Signatures computed independently of this code (Python hashlib over the rule: join, drop U+0020, sort the
// UTF-16 units, re-encode as UTF-8 with a lone surrogate as U+FFFD, SHA-1).
TEST(PromotSignatureTest, MatchesIndependentVectors) {
    // The two adjacent literals are joined by the language into one 64-character text.
    const std::string signing = "0123456789abcdef0123456789abcdef" "fedcba9876543210fedcba9876543210";
    struct Case { std::string body, time, signing, expected; };
    // The bodies cover plain ASCII, characters that take one UTF-16 unit, characters that take a
    // surrogate pair, and an empty body, where just the time and the signing text are hashed.
    // Sorting by bytes or by code points instead of UTF-16 units could pass the first row and fail
    // a later one.
    const Case cases[] = {
        {R"({"bundle":"com.example.game","platform":"0"})", "1700000000000", signing,
         "dcbb3bb0669f1f111ce4d0163c872809bde607e4"},
        {R"({"game_id":"g1","country":"Ünïcode","lang":"日本語"})", "1700000000123", signing,
         "16ec5f50b02c98b8d56662cfb21adc286f8acbb8"},
        {R"({"tags":["😀","🚗 car"]})", "1700000000456", signing, "383b9921f697ac08825948ed6142995350a29cab"},
        {"", "0", signing, "bd1b2e7834b0cbb7f45b765acd90b7c92498c07f"},
        {R"({"a":"😀"})", "1", "k", "230cfd089f418d43fc66dbe19f3b327fdb729e8b"},
    };
    for (const auto& c : cases) EXPECT_EQ(PromotSignature::GetSign(c.body, c.time, c.signing), c.expected) << c.body;

    const std::string body = R"({"bundle":"com.example.game","platform":"0"})";
    const std::string spaced = R"({"bundle":"com.example game","platform":"0"})";
    const std::string a = PromotSignature::GetSign(body, "1700000000000", signing);
    // GetSign is GetSHA1 over the joined parts. Because the characters are sorted before hashing,
    // the order of joining does not matter, as the next line shows with the time placed first.
    EXPECT_EQ(PromotSignature::GetSHA1(signing + body + "1700000000000"), a);
    EXPECT_EQ(PromotSignature::GetSHA1("1700000000000" + signing + body), a);
    EXPECT_NE(PromotSignature::GetSign(spaced, "1700000000000", signing), a);  // the dot is gone, not moved
    // The added space is dropped before sorting, so the body gives the same signature as the one
    // without it.
    EXPECT_EQ(PromotSignature::GetSign(R"({"bundle":"com.example. game","platform":"0"})", "1700000000000", signing),
              a);
    // Two characters outside the BMP: the sorted units keep one pair, the other two surrogates become U+FFFD.
    EXPECT_EQ(PromotSignature::SortedText("\xF0\x9F\x98\x80\xF0\x9F\x9A\x97"),
              "\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

}  // namespace
