// The lenient codec: converter tables, whole-read failures, the writer's form and round trips of every record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "promotion/json_custom.h"
#include "promotion/promot_protocol.h"
#include "promotion_test_support.h"

using Quillet::JsonCustom;
using Quillet::PromotResourceType;

namespace {

// Pins the accepted words: "on", "1" and "true", in mixed case and with outer spaces. Other text
// is false, including "yes" and "2".
TEST(JsonCustomConverters, BoolTexts) {
    struct Case { const char* text; bool expected; };
    const Case cases[] = {{"ON", true},    {" true ", true}, {"1", true},    {"True", true}, {"0", false},
                          {"false", false}, {"yes", false},  {"", false},    {"2", false},   {"on off", false}};
    for (const auto& c : cases) EXPECT_EQ(JsonCustom::StringForceToBool(c.text), c.expected) << "'" << c.text << "'";
    // The second argument is used for empty text only; "off" is false even when the default is
    // true.
    EXPECT_TRUE(JsonCustom::StringForceToBool("", true));
    EXPECT_FALSE(JsonCustom::StringForceToBool("", false));
    EXPECT_FALSE(JsonCustom::StringForceToBool("off", true));
}

// Pins that brackets and quotes are stripped, the rest is split, and a piece that is no number
// becomes 0 instead of being dropped, so positions hold: "1,,2" gives 1, 0, 2. Empty text gives an
// empty list, but "[]" leaves one empty piece and so gives a single 0.
TEST(JsonCustomConverters, IntListTexts) {
    struct Case { const char* text; std::vector<int> expected; };
    const Case cases[] = {{"[3,5]", {3, 5}},  {"3, 5", {3, 5}},      {"\"3,5\"", {3, 5}}, {"", {}},
                          {"[]", {0}},        {"1,,2", {1, 0, 2}},   {"7", {7}},           {"\"", {0}},
                          {"4,x", {4, 0}}};
    for (const auto& c : cases) EXPECT_EQ(JsonCustom::StringForceToListInt(c.text), c.expected) << c.text;
    // The second argument is a set of separator characters, each of which splits on its own, not
    // one two-character separator.
    EXPECT_EQ(JsonCustom::StringForceToListInt("1;2,3", ";,"), (std::vector<int>{1, 2, 3}));
}

// The capture gathers lines over the whole test, so the check that nothing was logged has to stand
// before the first bad number.
TEST(JsonCustomConverters, NumberTextsIgnoreTheProcessLocaleAndLogBadOnes) {
    engine::LogCapture log;
    EXPECT_EQ(JsonCustom::StringForceToInt(" 42 "), 42);
    EXPECT_EQ(JsonCustom::StringForceToInt(""), 0);
    EXPECT_TRUE(log.lines().empty());  // the empty text is silent
    EXPECT_FLOAT_EQ(JsonCustom::StringForceToFloat("12.5"), 12.5f);
    EXPECT_DOUBLE_EQ(JsonCustom::StringForceToDouble("-0.25"), -0.25);
    // One above the largest 32-bit int, so it catches a parser that wraps or clamps instead of
    // failing.
    EXPECT_EQ(JsonCustom::StringForceToInt("2147483648"), 0);  // outside int: 0
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "StringTryToParse int error. input:(2147483648)"));
    EXPECT_EQ(JsonCustom::StringForceToInt("12.5"), 0);  // int never retries
    EXPECT_FLOAT_EQ(JsonCustom::StringForceToFloat("12,5"), 0.f);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "StringTryToParse float error. input:(12,5)"));
}

TEST(JsonCustomConverters, CommaFormatRetryReplacesThePoint) {
    // A number format whose decimal separator is ',' (the retry path); this program's own format is '.'.
    JsonCustom::decimalSampleText = [] { return std::string("4,5"); };
    // Refuses text with a point, then reads a comma as the decimal mark. So "12.5" fails the first
    // attempt and succeeds as "12,5" on the retry, while "1.2.x" becomes "1,2,x" and fails both
    // times.
    JsonCustom::NumberParser<float> commaParser = [](std::string_view s) -> std::optional<float> {
        std::string t(s);
        if (t.find('.') != std::string::npos) return std::nullopt;
        for (char& c : t)
            if (c == ',') c = '.';
        return engine::text::ParseFloat(t);
    };
    engine::LogCapture log;
    const float v = JsonCustom::StringForceParse<float>("12.5", commaParser);
    const float bad = JsonCustom::StringForceParse<float>("1.2.x", commaParser);
    // The hook is static state shared by the whole process. It is put back before the
    // expectations, so later tests see the usual format whatever happens here.
    JsonCustom::decimalSampleText = nullptr;
    EXPECT_FLOAT_EQ(v, 12.5f);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning,
                               "StringTryToParse float error. unknow reason, replace input:(12.5) to (12,5), result:(12.5)"));
    EXPECT_FLOAT_EQ(bad, 0.f);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "StringTryToParse float error. form temp input:(1,2,x)"));
}

// Pins that an enum text may be a member's exact name or its number. An unknown number or a name
// in the wrong case falls back to Icon, and the unknown number is shown to log an error.
TEST(JsonCustomConverters, EnumTexts) {
    engine::LogCapture log;
    EXPECT_EQ(JsonCustom::StringForceToEnum<PromotResourceType>("ShortVideo"), PromotResourceType::ShortVideo);
    EXPECT_EQ(JsonCustom::StringForceToEnum<PromotResourceType>("4"), PromotResourceType::ShortVideo);
    EXPECT_EQ(JsonCustom::StringForceToEnum<PromotResourceType>("101"), PromotResourceType::BroadcastImage);
    // Checked before the unknown value below, whose error line would land in the same capture.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(JsonCustom::StringForceToEnum<PromotResourceType>("99"), PromotResourceType::Icon);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error,
                               "StringForceToEnum Quillet.PromotResourceType. error. input:(99). return default "
                               "value:(Icon)"));
    EXPECT_EQ(JsonCustom::StringForceToEnum<PromotResourceType>("shortvideo"), PromotResourceType::Icon);
    // Writes the numeric values as text, 0 and 101, not the member names.
    EXPECT_EQ(JsonCustom::EnumIntToString({PromotResourceType::Icon, PromotResourceType::BroadcastImage}),
              (std::vector<std::string>{"0", "101"}));
}

// A record touching every field kind the reader knows.
struct Sample {
    // Appears in the reader's failure line, as in "Json To Test.Sample Error.", which the failing
    // cases match.
    static constexpr const char* kTypeName = "Test.Sample";
    // The non-zero starting values here and below let a test tell a member missing from the JSON,
    // which keeps its value, from one that was null or converted.
    std::string text = "keep";
    int number = 7;
    bool flag = false;
    float ratio = 1.5f;
    double precise = 0;
    std::vector<int> ints;
    std::vector<std::string> texts;
    PromotResourceType kind = PromotResourceType::Icon;
    std::optional<Quillet::PromotResponseGameTagInfo> tag;
    // Names each member once for both directions. The order of these calls is also the order in
    // which the writer puts the members out, so moving one changes the expected text in the write
    // test.
    template <class V> void Fields(V& v) {
        v("text", text);
        v("number", number);
        v("flag", flag);
        v("ratio", ratio);
        v("precise", precise);
        v("ints", ints);
        v("texts", texts);
        v("kind", kind);
        v("tag", tag);
    }
};

// Covers the reads that must succeed: missing and unknown members, nulls, and values of another
// kind that have a converter.
TEST(JsonCustomRead, KindsThatFitOrConvert) {
    struct Case { const char* json; bool (*check)(const Sample&); };
    // Three rules are easy to miss. A null text becomes empty while a missing one keeps "keep"; a
    // null inside a text list stays as an empty element; and a numeric enum value is kept even if
    // undefined, so 55 stays 55, whereas the text "99" falls back to Icon in the converter test.
    const Case cases[] = {
        {R"({})", [](const Sample& s) { return s.text == "keep" && s.number == 7 && s.ratio == 1.5f; }},
        {R"({"unknown":[1,{"x":2}],"number":3})", [](const Sample& s) { return s.number == 3; }},
        {R"({"text":null,"ints":null,"tag":null})", [](const Sample& s) { return s.text.empty() && !s.tag; }},
        {R"({"number":"12"})", [](const Sample& s) { return s.number == 12; }},
        {R"({"flag":1})", [](const Sample& s) { return s.flag; }},
        {R"({"flag":2})", [](const Sample& s) { return !s.flag; }},
        {R"({"flag":"ON"})", [](const Sample& s) { return s.flag; }},
        {R"({"flag":true})", [](const Sample& s) { return s.flag; }},
        {R"({"ratio":"12.5"})", [](const Sample& s) { return s.ratio == 12.5f; }},
        {R"({"ratio":3})", [](const Sample& s) { return s.ratio == 3.f; }},
        {R"({"precise":"0.1"})", [](const Sample& s) { return s.precise == 0.1; }},
        {R"({"ints":"[3,5]"})", [](const Sample& s) { return s.ints == std::vector<int>{3, 5}; }},
        {R"({"ints":[1,"2"]})", [](const Sample& s) { return s.ints == std::vector<int>{1, 2}; }},
        {R"({"texts":["a",null]})", [](const Sample& s) { return s.texts == std::vector<std::string>{"a", ""}; }},
        {R"({"kind":"ShortVideo"})", [](const Sample& s) { return s.kind == PromotResourceType::ShortVideo; }},
        {R"({"kind":"4"})", [](const Sample& s) { return s.kind == PromotResourceType::ShortVideo; }},
        {R"({"kind":55})", [](const Sample& s) { return static_cast<int>(s.kind) == 55; }},
        {R"({"tag":{"tag_id":"t","name":"n"}})", [](const Sample& s) { return s.tag && s.tag->tag_id == "t"; }},
        {R"({"number":-2147483648})", [](const Sample& s) { return s.number == -2147483648; }},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so the read has to set it.
        bool ok = false;
        auto s = JsonCustom::ToObject<Sample>(c.json, ok);
        ASSERT_TRUE(ok && s) << c.json;
        EXPECT_TRUE(c.check(*s)) << c.json;
    }
}

// One bad member fails the read as a whole: no partly filled record comes back.
TEST(JsonCustomRead, MismatchWithoutConverterFailsTheWholeRead) {
    // The int limits are tested one step outside on both sides. In the flag and ratio case, "x"
    // converts quietly to false, so the array given for ratio is what fails. The last entries
    // cover broken syntax, a wrong top-level kind and empty input.
    const char* bad[] = {
        R"({"text":5})",                // a number where a text is expected
        R"({"number":2147483648})",     // outside int
        R"({"number":-2147483649})",
        R"({"number":1.5})",            // a float for an int
        R"({"number":true})",
        R"({"flag":"x","ratio":[1]})",
        R"({"ratio":1e300})",           // outside float
        R"({"ints":{"a":1}})",
        R"({"texts":[1]})",
        R"({"kind":true})",
        R"({"tag":"t"})",
        R"({"text":"unterminated)",
        R"([])",
        R"(null)",
        "",
    };
    for (const char* json : bad) {
        // A fresh capture for each text, so an earlier failure's line cannot satisfy this one's
        // check; the expected line also quotes the input itself.
        engine::LogCapture log;
        bool ok = true;
        EXPECT_FALSE(JsonCustom::ToObject<Sample>(json, ok)) << json;
        EXPECT_FALSE(ok) << json;
        EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, std::string("Json To Test.Sample Error. json: ") + json +
                                                                " -> Exception:"))
            << json;
    }
}

// The path in the message includes the list index, so a bad record can be found in a long answer.
TEST(JsonCustomRead, ErrorNamesTheMemberPath) {
    engine::LogCapture log;
    EXPECT_FALSE(JsonCustom::ToObject<Quillet::PromotResponseBodyOnPromotGames>(promotion_test::Fixture("wrong_kind.json")));
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error,
                               "Json To Quillet.PromotResponseBodyOnPromotGames Error. json: "));
    EXPECT_TRUE(log.Contains("inner_games[0].game_id: no converter from an integer to string"));
}

// The brackets balance, so the text is well formed and depth is the only ground for refusal. They
// sit under a member the record does not have, which shows that the limit also covers values the
// reader merely skips.
TEST(JsonCustomRead, DeepNestingIsRefused) {
    std::string deep = "{\"unknown\":";
    for (int i = 0; i < 5000; ++i) deep += "[";
    for (int i = 0; i < 5000; ++i) deep += "]";
    deep += "}";
    engine::LogCapture log;
    EXPECT_FALSE(JsonCustom::ToObject<Sample>(deep));
    EXPECT_TRUE(log.Contains("nesting deeper than"));
}

// A hostile answer of 150,000 empty records: read in one pass, each list keeps its first 1,000 records and one
// warning says what was dropped; the other lists and members are read as usual.
TEST(JsonCustomRead, ListsKeepTheirFirstThousandRecordsWithOneWarning) {
    // One short list stands before the long one, and another list and a plain member follow it, to
    // show that reading carries on correctly after the cut.
    std::string text = R"({"code":"0000","special_games":[{"game_id":"s0"}],"inner_games":[)";
    // Names run to g1000, one past the cap, so keeping a record too many would show up as a wrong
    // last name; the remaining records are empty to keep the text small.
    for (int i = 0; i < 150000; ++i) text += i < 1001 ? "{\"game_id\":\"g" + std::to_string(i) + "\"}," : "{},";
    // This last record brings the list to 150,001, and keeping 1,000 leaves the 149,001 that the
    // warning reports.
    text += R"({"game_id":"last","resources":[]}],"ext_games":[{"game_id":"e0"}],"msg":"after"})";
    engine::LogCapture log;
    bool ok = false;
    auto r = JsonCustom::ToObject<Quillet::PromotResponseBodyOnPromotGames>(text, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(r->inner_games.size(), JsonCustom::kMaxListRecords);
    EXPECT_EQ(r->inner_games.front().game_id, "g0");
    EXPECT_EQ(r->inner_games.back().game_id, "g999");
    ASSERT_EQ(r->special_games.size(), 1u);
    ASSERT_EQ(r->ext_games.size(), 1u);
    EXPECT_EQ(r->ext_games[0].game_id, "e0");
    EXPECT_EQ(r->msg, "after");
    // Matches a fragment of the cap warning, so a warning for each dropped record would fail here.
    EXPECT_EQ(log.Count("records; "), 1);
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Warning, "the list inner_games held more than 1000 records; 149001"));
}

// Pins the written form byte for byte: no spaces, members in Fields order, quotes escaped, valid
// UTF-8 left as it is.
TEST(JsonCustomWrite, CompactDeclarationOrderRawUtf8AndReplacedInvalidBytes) {
    Quillet::PromotEventBodyGameInstallStart e;
    e.game_id = "g\"1";
    e.country = "Ünï";
    // The text is joined from two pieces because a hex escape takes all the hex digits after it,
    // and "c" is one. The lone 0xFF is not valid UTF-8 and is written as U+FFFD, the bytes EF BF
    // BD.
    e.lang = std::string("ab\xFF") + "c";
    EXPECT_EQ(JsonCustom::ToJson(e), "{\"game_id\":\"g\\\"1\",\"country\":\"Ünï\",\"lang\":\"ab\xEF\xBF\xBD" "c\"}");

    Sample s;
    // 4.1 has no exact float form. Widening it to double before printing would show extra digits,
    // so "4.1" proves that the float is written in its own short form.
    s.ratio = 4.1f;
    s.tag.reset();
    s.ints = {1, 2};
    // A whole double keeps its point as 0.0, an enum is written as its number, and an empty
    // optional is written as null rather than left out.
    EXPECT_EQ(JsonCustom::ToJson(s),
              R"({"text":"keep","number":7,"flag":false,"ratio":4.1,"precise":0.0,"ints":[1,2],"texts":[],"kind":0,"tag":null})");
}

// Writes the record, reads it back and compares the two written texts, so the records need no
// equality operator. A member the reader lost would come back with its default and change the
// second text, provided it was filled with something else.
template <class T>
void ExpectRoundTrip(const T& obj) {
    engine::LogCapture log;
    auto back = JsonCustom::TestJson(obj);
    // A failed assertion leaves only this helper; the calling test goes on with its next record.
    ASSERT_TRUE(back) << JsonCustom::TypeName<T>();
    EXPECT_EQ(JsonCustom::ToJson(*back), JsonCustom::ToJson(obj)) << JsonCustom::TypeName<T>();
    // A record's own output must need no conversion or repair that logs.
    EXPECT_TRUE(log.lines().empty());
}

// Request and event records are filled by hand, response records from the fixtures, so that their
// nested lists hold realistic data.
TEST(JsonCustomWrite, EveryRecordSurvivesWriteThenRead) {
    using namespace Quillet;
    PromotRequestBodyResourceTypeAndPage page;
    page.bundle = "com.example.parking";
    page.platform = "0";
    page.resource_type = {"0", "4"};
    page.page = "3";
    ExpectRoundTrip(page);
    PromotRequestBodyGameResourceList list;
    // The second game has an empty inner list, which must come back as empty and not vanish along
    // with its game.
    list.game_ids = {{"g1", {"1"}}, {"g2", {}}};
    ExpectRoundTrip(list);
    ExpectRoundTrip(PromotRequestBodyGameBroadcast{"g1", "日本語"});
    PromotEventBodyDeviceAndPromotIds ids;
    ids.device_id = "d";
    ids.info = {{"g1", {"r1", "r2"}}};
    ExpectRoundTrip(ids);
    PromotEventBodyClientDevice dev;
    dev.bundle = "b";
    dev.device_id = "d";
    ExpectRoundTrip(dev);
    ExpectRoundTrip(PromotEventBodyGameInnerInstallClick{"g", "a", "p", "b"});
    ExpectRoundTrip(PromotEventBodyBroadcastDisplayIds{"g", "b"});
    ExpectRoundTrip(PromotEventBodyGameFavorite{"g", {"t1", "t2"}});
    ExpectRoundTrip(PromotRequestBodyExample{"b", "1"});

    auto flag = JsonCustom::ToObject<PromotResponseBodyPromotFlag>(promotion_test::Fixture("flag.json"));
    ASSERT_TRUE(flag);
    ExpectRoundTrip(*flag);
    auto active = JsonCustom::ToObject<PromotResponseBodyOnPromotGames>(promotion_test::Fixture("active_list.json"));
    ASSERT_TRUE(active);
    ExpectRoundTrip(*active);
    auto casts = JsonCustom::ToObject<PromotResponseBodyGameBroadcasts>(promotion_test::Fixture("broadcasts.json"));
    ASSERT_TRUE(casts);
    ExpectRoundTrip(*casts);
    auto res = JsonCustom::ToObject<PromotResponseBodyPromotResources>(promotion_test::Fixture("resources.json"));
    ASSERT_TRUE(res);
    ExpectRoundTrip(*res);
    EXPECT_FALSE(JsonCustom::needRegisterCustomImporter);
}

// A null element becomes a default record instead of being skipped, so the list keeps three
// entries and "b" stays at index 2.
TEST(JsonCustomRead, ListOfRecordsAtTheTop) {
    auto tags = JsonCustom::ToObject<std::vector<Quillet::PromotResponseGameTagInfo>>(
        R"([{"tag_id":"a","name":"A"},null,{"tag_id":"b"}])");
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->size(), 3u);
    EXPECT_EQ((*tags)[0].name, "A");
    EXPECT_EQ((*tags)[1].tag_id, "");
    EXPECT_EQ((*tags)[2].tag_id, "b");
    engine::LogCapture log;
    // A single object is not taken as a list of one; the failure line names the list type together
    // with its element type.
    EXPECT_FALSE(JsonCustom::ToObject<std::vector<Quillet::PromotResponseGameTagInfo>>(R"({"tag_id":"a"})"));
    EXPECT_TRUE(log.Contains("Json To List<Quillet.PromotResponseGameTagInfo> Error."));
}

}  // namespace
