/*
 * Checks the analytics sink by writing records and reading its file back as one JSON object per
 * line. Records made before Initialize wait in a bounded queue and are written once the folder is
 * known; later ones go straight to the file unless collection is off or the folder cannot be used.
 * The fixture supplies the clock, so recorded times are exact. The last test covers the dependency
 * check, which answers through Update in a later frame and never touches the file.
 */
#include "platform/analytics/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace {

using platform::analytics::Analytics;
using platform::analytics::DependencyStatus;
namespace fs = std::filesystem;

// A fresh sink, a fresh temporary data folder and a clock the test sets.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::ResetForTests();
        std::string pattern = (fs::temp_directory_path() / "parksim-analytics-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the folder, so the string must be writable
        // and holds the real path only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        sink().SetClock([this] { return clock; });
    }
    // The sink is reset before its folder is deleted. The error_code overload reports a failed
    // removal instead of throwing, so cleanup cannot break a test.
    void TearDown() override {
        Analytics::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static Analytics& sink() { return Analytics::Instance(); }

    // Every line of the file, parsed back (a line that is not JSON fails the test).
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        // A missing file simply gives no lines, which the tests for disabled collection rely on.
        // The sink is still running during the read, so a record must have reached the file by the
        // time the logging call returns.
        std::ifstream in(dir / Analytics::kFileName, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            try {
                out.push_back(nlohmann::json::parse(line));
            } catch (const std::exception& ex) {
                ADD_FAILURE() << "not JSON: " << line << " (" << ex.what() << ")";
            }
        }
        return out;
    }

    fs::path dir;
    double clock = 100.0;
};

TEST_F(AnalyticsTest, TrickyNamesAndValuesComeOutAsValidEscapedJson) {
    sink().Initialize(dir, true);
    // Covers text that breaks naive output: quotes, line breaks, format placeholders, control
    // characters, non-ASCII and a name that would close the JSON object early. The explicit length
    // 9 keeps the text after the zero byte, which a plain literal would lose.
    const std::vector<std::string> names = {
        "Unlock_Car_Key_Coin_Clicked", "say \"hi\"", "line\nbreak\r\n", "{0} and {1}", "tab\tbell\x07nul",
        std::string("zero\0byte", 9), "back\\slash", "卡车 Show", "}{\"event\":\"forged\"}", "",
    };
    // The same text serves as event name, parameter key and value, so all three places are tested
    // for escaping.
    for (const auto& n : names) sink().LogEvent(n, n, n);
    const auto lines = Lines();
    // An unescaped line break would split a record in two and show up in this count.
    ASSERT_EQ(lines.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i]["event"], names[i]);
        EXPECT_EQ(lines[i]["params"][names[i]], names[i]);
        EXPECT_EQ(lines[i]["time"], 100.0);
    }
}

TEST_F(AnalyticsTest, InvalidUtf8IsReplacedNotThrown) {
    sink().Initialize(dir, true);
    // The bytes ff and fe never occur in UTF-8, c3 starts a sequence that is not finished, and 80
    // continues one that never began. The JSON library throws on such text by default, so the sink
    // must replace it.
    sink().LogEvent("bad\xff\xfe name");
    sink().SetUserProperty("p\xc3", "v\x80");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0]["event"].get<std::string>().find("name"), std::string::npos);
}

TEST_F(AnalyticsTest, ParametersKeepTheirType) {
    sink().Initialize(dir, true);
    sink().LogEvent("none");
    // This value is far above 2^53, so passing it through a double would change it.
    sink().LogEvent("big", "coins", std::numeric_limits<long long>::max());
    sink().LogEvent("small", "level", 3);
    sink().LogEvent("ratio", "r", 0.25);
    sink().LogEvent("nan", "r", std::numeric_limits<double>::quiet_NaN());
    sink().LogEvent("text", "mode", "Free Mode");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"]["coins"].get<long long>(), std::numeric_limits<long long>::max());
    EXPECT_EQ(lines[2]["params"]["level"].get<long long>(), 3);
    EXPECT_DOUBLE_EQ(lines[3]["params"]["r"].get<double>(), 0.25);
    // JSON has no NaN, so the value is written as null and the line still parses.
    EXPECT_TRUE(lines[4]["params"]["r"].is_null());
    EXPECT_EQ(lines[5]["params"]["mode"], "Free Mode");
}

TEST_F(AnalyticsTest, RecordsBeforeInitialiseAreWrittenInOrderWithTheirTimes) {
    sink().LogEvent("first");
    clock = 101;
    sink().SetUserProperty("sign_up_method", "local");
    sink().SetUserId("player");
    sink().SetSessionTimeoutDuration(1800);
    clock = 102;
    sink().LogEvent("second", "n", 2);
    // User properties, the user id and the session timeout share the queue with events, which
    // keeps their order relative to each other.
    EXPECT_EQ(sink().QueuedCount(), 5u);
    EXPECT_FALSE(fs::exists(dir / Analytics::kFileName));

    clock = 200;
    sink().Initialize(dir / "nested" / "data", true);
    // Initialize has to create both missing levels; Lines reads from dir, so it is pointed at the
    // new place.
    dir = dir / "nested" / "data";
    sink().LogEvent("after");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["event"], "first");
    EXPECT_EQ(lines[0]["time"], 100.0);
    EXPECT_EQ(lines[1]["userProperty"], "sign_up_method");
    EXPECT_EQ(lines[1]["value"], "local");
    EXPECT_EQ(lines[2]["userId"], "player");
    EXPECT_EQ(lines[3]["sessionTimeout"], 1800.0);
    EXPECT_EQ(lines[4]["event"], "second");
    // The time is taken when the call is made: 102, although the record was written at 200.
    EXPECT_EQ(lines[4]["time"], 102.0);
    EXPECT_EQ(lines[5]["event"], "after");
    EXPECT_EQ(lines[5]["time"], 200.0);
    EXPECT_EQ(sink().QueuedCount(), 0u);
}

TEST_F(AnalyticsTest, QueueBeforeInitialiseKeepsTheNewestTenThousand) {
    engine::LogCapture log;
    // Five more than fit, so records 0 to 4 are dropped and the file starts at 5. The warning
    // appears once, not once per dropped record.
    const int total = static_cast<int>(Analytics::kMaxQueued) + 5;
    for (int i = 0; i < total; ++i) sink().LogEvent("e", "i", i);
    EXPECT_EQ(sink().QueuedCount(), Analytics::kMaxQueued);
    EXPECT_EQ(log.Count("dropping the oldest"), 1);
    sink().Initialize(dir, true);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), Analytics::kMaxQueued);
    EXPECT_EQ(lines.front()["params"]["i"], 5);
    EXPECT_EQ(lines.back()["params"]["i"], total - 1);
}

TEST_F(AnalyticsTest, DisabledCollectionWritesNothing) {
    struct Case {
        const char* what;
        bool enabledAtStart;
        bool collectionOn;
    };
    // Either switch alone must stop writing. The order matters: the second case leaves the sink
    // started with only collection off, which is the state the resume check after the loop needs.
    for (const Case& c : {Case{"switched off by settings", false, true}, Case{"collection off", true, false}}) {
        SCOPED_TRACE(c.what);
        Analytics::ResetForTests();
        sink().SetAnalyticsCollectionEnabled(c.collectionOn);
        sink().LogEvent("queued");
        sink().Initialize(dir, c.enabledAtStart);
        sink().LogEvent("later", "n", 1);
        sink().SetUserProperty("p", "v");
        EXPECT_TRUE(Lines().empty());
    }
    // Switching collection back on resumes writing.
    sink().SetAnalyticsCollectionEnabled(true);
    sink().LogEvent("resumed");
    // One line only: what was logged while collection was off is discarded, not kept for later.
    ASSERT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsTest, UnusableDataFolderLogsAnErrorAndDropsRecords) {
    const fs::path file = dir / "not-a-folder";
    // A plain file in place of the parent folder makes creating "sub" fail whatever rights the
    // test runs with.
    std::ofstream(file) << "x";
    engine::LogCapture log;
    sink().LogEvent("queued");
    sink().Initialize(file / "sub", true);
    sink().LogEvent("later");
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "not-a-folder"));
    // Both the waiting record and the later one are dropped, so the queue does not grow when the
    // file can never be written.
    EXPECT_EQ(sink().QueuedCount(), 0u);
}

TEST_F(AnalyticsTest, DependencyCheckAnswersInALaterFrame) {
    std::vector<std::string> answers;
    // Sets the current frame to 1, so the question below counts as asked in that frame.
    sink().Update(1);
    sink().SetDependencyAnswer(DependencyStatus::UnavailableMissing);
    sink().CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        answers.push_back(platform::analytics::DependencyStatusName(s));
        // Asked again from the answer: waits for the next frame.
        sink().CheckAndFixDependenciesAsync([&](DependencyStatus again) {
            answers.push_back(std::string("again:") + platform::analytics::DependencyStatusName(again));
        });
        // Thrown after the nested question is asked; the sink must log it and still keep that
        // question.
        throw std::runtime_error("handler bug");
    });
    engine::LogCapture log;
    sink().Update(1);  // the asking frame
    EXPECT_TRUE(answers.empty());
    sink().Update(2);
    EXPECT_EQ(answers, std::vector<std::string>{"UnavailableMissing"});
    EXPECT_TRUE(log.ContainsAt(engine::LogLevel::Error, "handler bug"));
    // The nested question was asked in frame 2, before this change, yet it gets Available in frame
    // 3, so the answer is read on delivery.
    sink().SetDependencyAnswer(DependencyStatus::Available);
    sink().Update(3);
    EXPECT_EQ(answers, (std::vector<std::string>{"UnavailableMissing", "again:Available"}));
}

}  // namespace
