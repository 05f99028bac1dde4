#pragma once
// The key-value store: one SQLite file (WAL, synchronous=NORMAL), one row per key. Every set is committed
// before it returns; there is no save step. Reads come from an in-memory mirror loaded at open.
// A key holds one type; a read of another type gives the default. Until Open or OpenInMemory is called the
// store is an empty in-memory one. All functions are static and thread-safe.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Opens (creating folders and file) the store at dbFile, closing any open one. A damaged file (no
    // database, malformed, foreign, a newer layout) is logged, renamed aside to "<name>.corrupt-YYYYMMDD-HHMMSS"
    // and replaced by an empty store. A sound file that cannot be used now (a full disk, an I/O error, a lock,
    // a read-only medium) is left where it is: one error line, and an in-memory store holding what the file
    // could be read for serves this run. False when no file-backed store could be opened; then
    // SavingProblem() says why.
    static bool Open(const std::filesystem::path& dbFile);
    // Why the player's progress cannot be saved in this run (the store is in memory after a failed Open, or a
    // write to the file failed); empty while it can. OpenInMemory and Close clear it.
    static std::string SavingProblem();
    // Opens an empty store that lives in memory only (tests, headless runs).
    static void OpenInMemory();
    // Closes the store; later calls use a fresh empty in-memory store.
    static void Close();

    // The int under key; def when absent or not an int.
    static int GetInt(std::string_view key, int def = 0);
    // The float under key; def when absent or not a float.
    static float GetFloat(std::string_view key, float def = 0.f);
    // The string under key; def when absent or not a string.
    static std::string GetString(std::string_view key, std::string_view def = "");
    // Stores value under key (replacing any type), committed on return. A failed write is logged and changes nothing.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Whether any value is stored under key.
    static bool HasKey(std::string_view key);
    // Removes key (no-op when absent).
    static void DeleteKey(std::string_view key);
    // Removes every key.
    static void DeleteAll();

    // Writes made while one lives are committed together when the outermost one ends (scopes nest): a crash
    // keeps all of them or none. A failed commit is rolled back and logged; the in-memory values stay.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // The open store's journal mode as SQLite reports it ("wal" for a file store, "memory" in memory).
    static std::string JournalMode();
    // The open store's synchronous setting as SQLite reports it ("1" = NORMAL).
    static std::string Synchronous();
    // The file of the store inside a data folder: dataDir/"prefs.sqlite3".
    static std::filesystem::path DefaultPath(const std::filesystem::path& dataDir);
    // The game's data folder: $XDG_DATA_HOME/parksim, else $HOME/.local/share/parksim.
    static std::filesystem::path DataDirFromEnv();
};

}  // namespace engine
