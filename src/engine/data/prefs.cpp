#include "engine/data/prefs.h"

#include <sqlite3.h>
#include <unistd.h>
#include <pwd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "engine/base/log.h"

namespace engine {
namespace {

// Stored in the SQLite header so a foreign database is recognised as such and never taken over.
constexpr int kApplicationId = 0x50534B56;  // "PSKV"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 500;

enum class PrefType : int { Int = 0, Float = 1, String = 2 };

struct Entry {
    PrefType type = PrefType::Int;
    int i = 0;
    float f = 0.f;
    std::string s;
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

using Mirror = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

// A finalised-on-scope-exit statement for the one-off queries of opening.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int Step() { return ok() ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// The result code of the latest failed query of opening (guarded by the store's lock).
int lastFailure = SQLITE_OK;

// Whether a result code says the file itself is damaged or no database (as against a full disk, an I/O
// error, a lock or a read-only medium, which leave a sound file that a later start can open).
bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// The first column of the first row of a one-row query, as text; nullopt (and why) on failure.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string& why) {
    Statement st(db, sql);
    int rc = st.Step();
    if (rc == SQLITE_ROW) return ColumnText(st.get(), 0);
    if (rc == SQLITE_DONE) return std::string();
    lastFailure = sqlite3_extended_errcode(db);
    why = std::string(sql) + ": " + sqlite3_errmsg(db);
    return std::nullopt;
}

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return true;
    lastFailure = sqlite3_extended_errcode(db);
    why = std::string(sql) + ": " + (msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
    return false;
}

struct Store {
    std::mutex mu;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    Mirror mirror;
    std::string label;  // the file, or ":memory:", for messages
    std::string savingProblem;  // why progress cannot be saved now; empty while it can
    int transactionDepth = 0;
    bool inTransaction = false;  // BEGIN ran on the open db

    ~Store() { CloseLocked(); }

    void CloseLocked() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        inTransaction = false;
        mirror.clear();
        label.clear();
    }

    // Creates the table in an empty database and records our id and version in the header.
    static bool CreateSchema(sqlite3* d, std::string& why) {
        const std::string sql =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
            "COMMIT;";
        if (Exec(d, sql.c_str(), why)) return true;
        std::string ignored;
        Exec(d, "ROLLBACK;", ignored);
        return false;
    }

    // Checks that an existing database is one of ours: our id, a version we know, the prefs table's columns.
    static bool CheckSchema(sqlite3* d, bool& isEmpty, std::string& why) {
        auto tables = QueryText(d, "SELECT count(*) FROM sqlite_schema", why);
        auto appId = tables ? QueryText(d, "PRAGMA application_id", why) : std::nullopt;
        auto version = appId ? QueryText(d, "PRAGMA user_version", why) : std::nullopt;
        if (!version) return false;
        isEmpty = *tables == "0" && *appId == "0";
        if (isEmpty) return true;
        if (*appId != std::to_string(kApplicationId)) {
            lastFailure = SQLITE_NOTADB;
            why = "not a parksim store (application id " + *appId + ")";
            return false;
        }
        if (*version != std::to_string(kSchemaVersion)) {
            lastFailure = SQLITE_FORMAT;
            why = "unknown store version " + *version;
            return false;
        }
        Statement info(d, "PRAGMA table_info(prefs)");
        std::string columns;
        while (info.Step() == SQLITE_ROW) columns += ColumnText(info.get(), 1) + ",";
        if (columns != "key,type,value,") {
            lastFailure = SQLITE_FORMAT;
            why = "unexpected prefs table layout (" + columns + ")";
            return false;
        }
        return true;
    }

    // Loads every row into m; rows of unknown type or unfit value are logged and left out.
    static bool LoadMirror(sqlite3* d, const std::string& name, Mirror& m, std::string& why) {
        Statement st(d, "SELECT key, type, value FROM prefs");
        if (!st.ok()) {
            lastFailure = sqlite3_extended_errcode(d);
            why = std::string("reading prefs: ") + sqlite3_errmsg(d);
            return false;
        }
        int rc;
        while ((rc = st.Step()) == SQLITE_ROW) {
            sqlite3_stmt* s = st.get();
            Entry e;
            std::string key = ColumnText(s, 0);
            int valueType = sqlite3_column_type(s, 2);
            bool fits = false;
            switch (sqlite3_column_int(s, 1)) {
                case static_cast<int>(PrefType::Int): {
                    sqlite3_int64 v = sqlite3_column_int64(s, 2);
                    fits = valueType == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                           v <= std::numeric_limits<int>::max();
                    e.type = PrefType::Int;
                    e.i = static_cast<int>(v);
                    break;
                }
                case static_cast<int>(PrefType::Float):
                    // SQLite stores NaN as NULL; every other float is exact as a double.
                    fits = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL;
                    e.type = PrefType::Float;
                    e.f = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                   : static_cast<float>(sqlite3_column_double(s, 2));
                    break;
                case static_cast<int>(PrefType::String):
                    fits = valueType == SQLITE_TEXT;
                    e.type = PrefType::String;
                    e.s = ColumnText(s, 2);
                    break;
                default:
                    break;
            }
            if (fits) {
                m[std::move(key)] = std::move(e);
            } else {
                LogWarning("Prefs: " + name + ": ignoring key '" + key + "' with an unreadable value");
            }
        }
        if (rc != SQLITE_DONE) {
            lastFailure = sqlite3_extended_errcode(d);
            why = std::string("reading prefs: ") + sqlite3_errmsg(d);
            return false;
        }
        return true;
    }

    // Opens file (or ":memory:") as the store; on failure leaves the store closed, says why and whether the
    // file is damaged (else it is sound but cannot be used now: a full disk, an I/O error, a lock, a
    // read-only medium).
    bool OpenLocked(const std::string& file, bool inMemory, std::string& why, bool* damaged = nullptr) {
        CloseLocked();
        lastFailure = SQLITE_OK;
        const bool ok = OpenFileLocked(file, inMemory, why);
        if (damaged) *damaged = !ok && IsDamage(lastFailure);
        return ok;
    }

    bool OpenFileLocked(const std::string& file, bool inMemory, std::string& why) {
        sqlite3* d = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            lastFailure = d ? sqlite3_extended_errcode(d) : rc;
            why = d ? sqlite3_errmsg(d) : sqlite3_errstr(rc);
            sqlite3_close_v2(d);
            return false;
        }
        sqlite3_extended_result_codes(d, 1);
        sqlite3_busy_timeout(d, kBusyTimeoutMs);
        Mirror m;
        bool isEmpty = true;
        bool ok = true;
        if (!inMemory) {
            auto check = QueryText(d, "PRAGMA quick_check", why);
            ok = check.has_value();
            if (ok && *check != "ok") {
                // A page the check could not read ("unable to get the page. error code=266") is an I/O
                // failure, not damage.
                const size_t at = check->find("error code=");
                const int code = at == std::string::npos ? SQLITE_CORRUPT : std::atoi(check->c_str() + at + 11);
                lastFailure = IsDamage(code) || code == SQLITE_OK ? SQLITE_CORRUPT : code;
                why = "quick check failed: " + *check;
                ok = false;
            }
            ok = ok && CheckSchema(d, isEmpty, why);
            if (ok) {
                auto mode = QueryText(d, "PRAGMA journal_mode=WAL", why);
                ok = mode.has_value();
                if (ok && *mode != "wal") {
                    lastFailure = SQLITE_BUSY;  // another connection holds the file in its own mode
                    why = "journal mode stays " + *mode;
                    ok = false;
                }
            }
            ok = ok && Exec(d, "PRAGMA synchronous=NORMAL", why);
        }
        ok = ok && (!isEmpty || CreateSchema(d, why));
        ok = ok && LoadMirror(d, file, m, why);
        sqlite3_stmt* up = nullptr;
        sqlite3_stmt* del = nullptr;
        sqlite3_stmt* delAll = nullptr;
        if (ok) {
            ok = sqlite3_prepare_v3(d, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                    SQLITE_PREPARE_PERSISTENT, &up, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v3(d, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &del,
                                    nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v3(d, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &delAll, nullptr) ==
                     SQLITE_OK;
            if (!ok) {
                lastFailure = sqlite3_extended_errcode(d);
                why = std::string("preparing statements: ") + sqlite3_errmsg(d);
            }
        }
        if (!ok) {
            sqlite3_finalize(up);
            sqlite3_finalize(del);
            sqlite3_finalize(delAll);
            sqlite3_close_v2(d);
            return false;
        }
        db = d;
        upsert = up;
        remove = del;
        removeAll = delAll;
        mirror = std::move(m);
        label = file;
        return true;
    }

    void OpenMemoryLocked() {
        std::string why;
        if (!OpenLocked(":memory:", true, why)) LogError("Prefs: cannot open an in-memory store: " + why);
    }

    // An in-memory store holding what the sound file at `file` holds, as far as it can be read now (nothing
    // when it cannot): the game goes on with the player's progress, and the file stays as it is.
    void OpenMemoryCopyLocked(const std::string& file) {
        OpenMemoryLocked();
        sqlite3* d = nullptr;
        if (sqlite3_open_v2(file.c_str(), &d, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(d, kBusyTimeoutMs);
            Mirror m;
            std::string why;
            bool isEmpty = true;
            if (CheckSchema(d, isEmpty, why) && !isEmpty && LoadMirror(d, file, m, why)) mirror = std::move(m);
        }
        sqlite3_close_v2(d);
    }

    void EnsureOpenLocked() {
        if (!db) OpenMemoryLocked();
    }

    // Runs a prepared write; true when committed. A failure is logged with what was attempted.
    bool RunWrite(sqlite3_stmt* st, std::string_view verb, std::optional<std::string_view> key) {
        int rc = sqlite3_step(st);
        std::string err = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) return true;
        if (label != ":memory:") savingProblem = err;
        std::string what(verb);
        if (key) what += " '" + std::string(*key) + "'";
        LogError("Prefs: could not " + what + " in " + label + ": " + err);
        return false;
    }

    void Put(std::string_view key, Entry e) {
        std::lock_guard lock(mu);
        EnsureOpenLocked();
        if (!upsert) return;
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(e.type));
        switch (e.type) {
            case PrefType::Int: sqlite3_bind_int(upsert, 3, e.i); break;
            case PrefType::Float: sqlite3_bind_double(upsert, 3, static_cast<double>(e.f)); break;
            case PrefType::String:
                sqlite3_bind_text(upsert, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        if (!RunWrite(upsert, "store key", key)) return;  // the mirror keeps what the file holds
        auto it = mirror.find(key);
        if (it != mirror.end()) {
            it->second = std::move(e);
        } else {
            mirror.emplace(std::string(key), std::move(e));
        }
    }

    const Entry* Find(std::string_view key, PrefType type) {
        auto it = mirror.find(key);
        return it != mirror.end() && it->second.type == type ? &it->second : nullptr;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Whether a non-empty file starts with the SQLite header; checked before SQLite opens it, so that SQLite
// touches neither a foreign file nor its side files before they are moved aside.
bool LooksLikeDatabase(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return true;  // absent (fresh) or not a file: SQLite says why
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;  // empty: a fresh database
    if (in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", sizeof header) == 0) return true;
    why = "not an SQLite database";
    return false;
}

// Renames file (and its -wal/-shm) to "<name>.corrupt-<time>" (with "-2", "-3", ... when taken).
// Returns the new path, or an empty one on failure (then the error is in ec).
std::filesystem::path MoveAside(const std::filesystem::path& file, std::error_code& ec) {
    namespace fs = std::filesystem;
    std::string base = file.string() + ".corrupt-" + Timestamp();
    fs::path aside = base;
    for (int n = 2; fs::exists(aside) || fs::exists(aside.string() + "-wal"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        std::error_code sideEc;
        if (fs::exists(side, sideEc)) fs::rename(side, aside.string() + suffix, sideEc);
        if (sideEc) LogError("Prefs: could not move " + side.string() + " aside: " + sideEc.message());
    }
    return aside;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& dbFile) {
    namespace fs = std::filesystem;
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.CloseLocked();
    s.savingProblem.clear();
    const std::string name = dbFile.string();
    std::error_code ec;
    if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);
    if (ec) {
        LogError("Prefs: cannot create the folder of " + name + ": " + ec.message() +
                 "; settings are kept in memory only");
        s.OpenMemoryLocked();
        s.savingProblem = ec.message();
        return false;
    }
    std::string why;
    bool damaged = false;
    if (!LooksLikeDatabase(dbFile, why)) damaged = true;
    else if (s.OpenLocked(name, false, why, &damaged)) return true;

    // A sound file that cannot be used now (full disk, I/O error, lock, read-only medium) stays where it is:
    // the next start with space opens it with everything in it.
    if (!damaged) {
        LogError("Prefs: store " + name + " cannot be used now (" + why +
                 "); it is left as it is and settings are kept in memory only (progress cannot be saved)");
        s.OpenMemoryCopyLocked(name);
        s.savingProblem = why;
        return false;
    }

    // Never write over a damaged file: keep it aside for inspection, then start empty.
    bool present = fs::exists(fs::symlink_status(dbFile, ec));
    if (present) {
        fs::path aside = MoveAside(dbFile, ec);
        if (aside.empty()) {
            LogError("Prefs: store " + name + " is unreadable (" + why + ") and could not be moved aside (" +
                     ec.message() + "); settings are kept in memory only");
            s.OpenMemoryLocked();
            s.savingProblem = why;
            return false;
        }
        LogError("Prefs: store " + name + " is unreadable (" + why + "); moved it to " + aside.string() +
                 " and started an empty store");
    }
    std::string why2;
    if (s.OpenLocked(name, false, why2)) return true;
    LogError("Prefs: cannot create store " + name + " (" + (present ? why2 : why) +
             "); settings are kept in memory only");
    s.OpenMemoryLocked();
    s.savingProblem = present ? why2 : why;
    return false;
}

std::string Prefs::SavingProblem() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    return s.savingProblem;
}

void Prefs::OpenInMemory() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.OpenMemoryLocked();
    s.savingProblem.clear();
}

void Prefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.CloseLocked();
    s.savingProblem.clear();
}

int Prefs::GetInt(std::string_view key, int def) {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    const Entry* e = s.Find(key, PrefType::Int);
    return e ? e->i : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    const Entry* e = s.Find(key, PrefType::Float);
    return e ? e->f : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    const Entry* e = s.Find(key, PrefType::String);
    return e ? e->s : std::string(def);
}

void Prefs::SetInt(std::string_view key, int value) {
    Entry e;
    e.type = PrefType::Int;
    e.i = value;
    TheStore().Put(key, std::move(e));
}

void Prefs::SetFloat(std::string_view key, float value) {
    Entry e;
    e.type = PrefType::Float;
    e.f = value;
    TheStore().Put(key, std::move(e));
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Entry e;
    e.type = PrefType::String;
    e.s = std::string(value);
    TheStore().Put(key, std::move(e));
}

bool Prefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    return s.mirror.find(key) != s.mirror.end();
}

void Prefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    auto it = s.mirror.find(key);
    if (it == s.mirror.end() || !s.remove) return;
    sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (s.RunWrite(s.remove, "delete key", key)) s.mirror.erase(it);
}

void Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.EnsureOpenLocked();
    if (s.removeAll && s.RunWrite(s.removeAll, "delete all keys", std::nullopt)) s.mirror.clear();
}

Prefs::Transaction::Transaction() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    if (s.transactionDepth++ > 0) return;
    s.EnsureOpenLocked();
    std::string why;
    s.inTransaction = s.db && Exec(s.db, "BEGIN IMMEDIATE;", why);
    if (s.db && !s.inTransaction) LogError("Prefs: could not begin a transaction in " + s.label + ": " + why);
}

Prefs::Transaction::~Transaction() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    if (--s.transactionDepth > 0 || !s.inTransaction) return;
    s.inTransaction = false;
    if (!s.db) return;
    std::string why;
    if (Exec(s.db, "COMMIT;", why)) return;
    std::string ignored;
    Exec(s.db, "ROLLBACK;", ignored);
    if (s.label != ":memory:") s.savingProblem = why;
    LogError("Prefs: could not commit a transaction in " + s.label + ": " + why);
}

std::string Prefs::JournalMode() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.EnsureOpenLocked();
    std::string why;
    return s.db ? QueryText(s.db, "PRAGMA journal_mode", why).value_or("") : std::string();
}

std::string Prefs::Synchronous() {
    Store& s = TheStore();
    std::lock_guard lock(s.mu);
    s.EnsureOpenLocked();
    std::string why;
    return s.db ? QueryText(s.db, "PRAGMA synchronous", why).value_or("") : std::string();
}

std::filesystem::path Prefs::DefaultPath(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite3";
}

std::filesystem::path Prefs::DataDirFromEnv() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "parksim";
    const char* home = std::getenv("HOME");
    std::filesystem::path h;
    if (home && *home) {
        h = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        h = pw->pw_dir;
    }
    return h / ".local" / "share" / "parksim";
}

}  // namespace engine
