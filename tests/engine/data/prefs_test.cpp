/*
 * Checks the key-value store behind the static Prefs calls: values must come back unchanged after
 * the file is closed and opened again, unusable files must be set aside, and failed writes must
 * not show in reads. The store is shared by the whole process, so each test that opens it also
 * closes it, and works on its own temporary folder or in memory. Some cases reach the file
 * directly, through sqlite3 or plain file writes, to prepare damage or hold a lock before Prefs
 * meets it. Captured log lines then show how the failure was reported.
 */
#include "engine/data/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>

#include "engine/base/log.h"
#include "engine/data/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class PrefsFileTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ended the test early, and before the members are destroyed, so the
    // store is closed while its folder object still exists.
    void TearDown() override { Prefs::Close(); }
    // Closes and opens the same file again, so reads come from what SQLite kept.
    void Reopen() {
        // The ASSERT below returns only from this helper, not from the calling test; after a
        // failed open the test still runs its remaining checks.
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file));
    }
    // Must stay declared before file, whose initializer calls dir.path(); members are initialized
    // in declaration order.
    TempDir dir;
    fs::path file = Prefs::DefaultPath(dir.path() / "nested" / "folders");
};

TEST_F(PrefsFileTest, OpensInNewFoldersInWalModeWithNormalSync) {
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(file.filename(), "prefs.sqlite3");
    EXPECT_EQ(Prefs::JournalMode(), "wal");
    EXPECT_EQ(Prefs::Synchronous(), "1");  // NORMAL
}

// Keys the game really uses (blanks, "{0}", parentheses) and text that would break spliced SQL.
TEST_F(PrefsFileTest, OddKeysAndValuesAreStoredVerbatim) {
    // The NUL key is built with an explicit length of 10, because a plain literal would end at the
    // NUL and become "nul".
    const std::string keys[] = {
        "",
        " ",
        "HasEnter ",
        "GamePlay_interstitial popup times {0}",
        "HasRequestPermission_(android.permission.INTERNET)",
        "VersionAction (1.2.0:17)",
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "%s%n%d",
        "卡车_isunlock",
        std::string("nul\0inside", 10),
        std::string(2000, 'k'),
    };
    ASSERT_TRUE(Prefs::Open(file));
    // Each key gets the mirrored key as its value, so the same odd texts are tested as values too.
    // With 13 keys, key 0 (empty) stores the 2000 k's plus " value", and key 12 stores just "
    // value".
    for (size_t i = 0; i < std::size(keys); ++i) {
        Prefs::SetString(keys[i], keys[std::size(keys) - 1 - i] + " value");
    }
    Prefs::SetInt("nul", 7);  // a prefix of the key with the NUL is another key
    Reopen();
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE("key #" + std::to_string(i));
        EXPECT_TRUE(Prefs::HasKey(keys[i]));
        EXPECT_EQ(Prefs::GetString(keys[i]), keys[std::size(keys) - 1 - i] + " value");
    }
    EXPECT_EQ(Prefs::GetInt("nul"), 7);
    // This is the beginning of a stored key, so it would be found only if lookups matched prefixes
    // or cut multi-byte text.
    EXPECT_FALSE(Prefs::HasKey("卡车"));
}

TEST_F(PrefsFileTest, ExtremeNumbersRoundTripExactly) {
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            16777216.0f};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    ASSERT_TRUE(Prefs::Open(file));
    // The index forms the key, so the loops after the reopen must walk the same arrays in the same
    // order.
    for (size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
    // NaN is kept out of the array because only its being NaN is checked, not its exact bits.
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Bits are compared because -0.0f == 0.0f would hide a lost sign. The default 42 is not in
        // either array, so a missing key or a wrong type fails the check.
        EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat("f" + std::to_string(i), 42.f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float #" << i;
    }
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 42), ints[i]);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.f)));
}

TEST_F(PrefsFileTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 2.5f);
    Prefs::SetString("c", "three");
    Prefs::DeleteKey("b");
    // Deleting an absent key must leave the others alone: "a" is still expected after the reopen.
    Prefs::DeleteKey("never stored");
    Reopen();
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetFloat("b", -1.f), -1.f);
    Prefs::DeleteAll();
    // Checked both before and after the reopen, since a deletion could show in the open store and
    // yet not have reached the file.
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Prefs::SetInt("a", 4);  // the store stays usable after DeleteAll
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 4);
}

// A key has one type: reads of another type give the caller's default; a set of any type replaces it.
TEST(PrefsTypes, ReadOfAnotherTypeGivesTheDefault) {
    Prefs::OpenInMemory();
    Prefs::SetFloat("k", 1.5f);
    EXPECT_EQ(Prefs::GetFloat("k"), 1.5f);
    // The stored 1.5 is not converted: the answer is the default 7, not 1.
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    EXPECT_TRUE(Prefs::HasKey("k"));

    Prefs::SetInt("k", 3);
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    // The earlier 1.5 is gone and the int 3 is not widened, so the default 9 comes back.
    EXPECT_EQ(Prefs::GetFloat("k", 9.f), 9.f);

    Prefs::SetString("k", "12");
    EXPECT_EQ(Prefs::GetString("k"), "12");
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);  // no parsing of text

    EXPECT_EQ(Prefs::GetInt("absent"), 0);
    EXPECT_EQ(Prefs::GetFloat("absent"), 0.f);
    EXPECT_EQ(Prefs::GetString("absent"), "");
    Prefs::Close();
}

TEST(PrefsTypes, UnopenedStoreIsAnEmptyMemoryStore) {
    // Drops whatever store an earlier test in this process may have left open, so the calls below
    // really start unopened.
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("x"));
    Prefs::SetInt("x", 5);
    EXPECT_EQ(Prefs::GetInt("x"), 5);
    EXPECT_EQ(Prefs::JournalMode(), "memory");
    Prefs::OpenInMemory();  // a fresh in-memory store starts empty
    EXPECT_FALSE(Prefs::HasKey("x"));
    Prefs::Close();
}

// Bad files of several kinds: each is logged by name, kept aside byte for byte, and an empty store starts.
struct BadFile {
    // Becomes the test name suffix through the lambda at the bottom, so it must be unique and hold
    // only letters, digits or underscores.
    const char* name;
    // Writes the bad file (and maybe side files) at the store's path.
    void (*make)(const fs::path& file);
};

// GoogleTest finds this overload by argument lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

void MakeGarbage(const fs::path& file) {
    // The fixed seed gives the same 5000 bytes on every run.
    std::mt19937 rng(7);
    std::string bytes(5000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    WriteFile(file, bytes);
    WriteFile(file.string() + "-wal", "not a log either");
}

void MakeForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    // The result is a healthy SQLite database that merely holds another table, so it can be
    // rejected only for its content, not for damage.
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

void MakeTruncatedStore(const fs::path& file) {
    ASSERT_TRUE(Prefs::Open(file));
    for (int i = 0; i < 3000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(100, 'v'));
    Prefs::Close();
    std::string bytes = ReadFile(file);
    // 3000 values of 100 characters come to 300,000 bytes; the size check proves they reached the
    // main file, so cutting it in half really loses data.
    ASSERT_GT(bytes.size(), 20000u);
    WriteFile(file, bytes.substr(0, bytes.size() / 2));
}

void MakeOwnIdWrongLayout(const fs::path& file) {
    // Prefs creates the file first, and only the table is then swapped for one with other columns;
    // the rest of what Prefs set up in the file stays.
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::Close();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, data BLOB);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

class PrefsBadFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    void TearDown() override { Prefs::Close(); }
};

TEST_P(PrefsBadFileTest, IsLoggedKeptAsideAndReplacedByAnEmptyStore) {
    TempDir dir;
    fs::path file = Prefs::DefaultPath(dir.path());
    GetParam().make(file);
    // Both files are read before Prefs::Open, which moves them; these copies are what the files
    // kept aside are compared with.
    const std::string before = ReadFile(file);
    const bool hadWal = fs::exists(file.string() + "-wal");
    const std::string walBefore = hadWal ? ReadFile(file.string() + "-wal") : "";

    // Starts after the maker has run, so messages from its own use of Prefs do not count towards
    // the single line expected below.
    LogCapture log;
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, file.string()));
    EXPECT_EQ(log.Count("Prefs:"), 1);
    // MakeTruncatedStore wrote this key, so finding it would mean the old content was partly
    // carried over.
    EXPECT_FALSE(Prefs::HasKey("key1"));
    EXPECT_EQ(Prefs::JournalMode(), "wal");

    std::optional<fs::path> aside;
    int asideCount = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // Side files share the prefix of the main file; leaving out -wal and -shm makes the count
        // one per file set aside.
        if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            aside = e.path();
            ++asideCount;
        }
    }
    ASSERT_TRUE(aside) << "no file kept aside";
    EXPECT_EQ(asideCount, 1);
    // "<name>.corrupt-YYYYMMDD-HHMMSS"
    EXPECT_EQ(aside->filename().string().size(), std::string("prefs.sqlite3.corrupt-20240101-120000").size());
    EXPECT_EQ(ReadFile(*aside), before);
    EXPECT_TRUE(log.Contains(aside->string()));
    if (hadWal) {
        EXPECT_EQ(ReadFile(aside->string() + "-wal"), walBefore);
    }

    Prefs::SetInt("fresh", 1);
    Prefs::Close();
    // Leaves only the second open to be counted: the replacement store must be accepted without a
    // message.
    log.Clear();
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_EQ(Prefs::GetInt("fresh"), 1);
    EXPECT_EQ(log.Count("Prefs:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsBadFileTest,
                         ::testing::Values(BadFile{"Garbage", MakeGarbage},
                                           BadFile{"ForeignDatabase", MakeForeignDatabase},
                                           BadFile{"TruncatedStore", MakeTruncatedStore},
                                           BadFile{"OwnIdWrongLayout", MakeOwnIdWrongLayout}),
                         [](const auto& info) { return std::string(info.param.name); });

// While another connection holds the write lock every write fails: each is logged and the reads keep
// answering what the file holds, before and after.
TEST_F(PrefsFileTest, FailedWritesAreLoggedAndLeaveReadsMatchingTheFile) {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "kept");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, while in WAL mode
    // readers can go on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        Prefs::SetInt("a", 2);
        Prefs::SetFloat("new", 1.f);
        Prefs::DeleteKey("b");
        EXPECT_EQ(log.Count("Prefs: could not"), 3);
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "'a'"));
        EXPECT_TRUE(log.ContainsAt(LogLevel::Error, file.string()));
    }
    // The failed set of 2 must not show even in the open store, or reads would differ from the
    // file.
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::HasKey("new"));
    EXPECT_EQ(Prefs::GetString("b"), "kept");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Prefs::SetInt("a", 3);
    // After the lock is released only the new set of "a" lands; the three failed calls must not
    // have been applied late.
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 3);
    EXPECT_EQ(Prefs::GetString("b"), "kept");
    EXPECT_FALSE(Prefs::HasKey("new"));
}

TEST(PrefsPaths, DataFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/parksim"},
        {nullptr, "/home/u", "/home/u/.local/share/parksim"},
        {"", "/home/u", "/home/u/.local/share/parksim"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/parksim"},  // relative XDG paths are ignored
    };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied into strings because setenv may invalidate the pointers getenv returned; nullopt
    // keeps "unset" apart from "set but empty".
    const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
    for (const Case& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        // EXPECT rather than ASSERT, so a mismatch does not skip the restoring of both variables
        // below, which later tests in this process would notice.
        EXPECT_EQ(Prefs::DataDirFromEnv(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    if (savedXdg) {
        setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    if (savedHome) {
        setenv("HOME", savedHome->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    EXPECT_EQ(Prefs::DefaultPath("/d"), fs::path("/d/prefs.sqlite3"));
}

}  // namespace
}  // namespace engine
