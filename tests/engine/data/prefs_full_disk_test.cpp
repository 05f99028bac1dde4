// A disk that fills up or fails: faults injected under SQLite (a file layer over the default one that answers
// "disk full" once a write budget is spent, or an I/O error once a read budget is spent). The store file is
// never moved aside for them, the game runs on in memory saying why progress cannot be saved, and no write
// that was acknowledged is ever lost: the next start without faults opens the same store with all of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <random>
#include <set>

#include "engine/base/log.h"
#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// ---- the faulty file layer ----
struct Faults {
    long writesLeft = -1;  // -1: no limit; then SQLITE_FULL
    long readsLeft = -1;   // -1: no limit; then SQLITE_IOERR_READ
};
Faults faults;
sqlite3_vfs* realVfs = nullptr;

struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

bool Spend(long& budget) {
    if (budget < 0) return true;
    if (budget == 0) return false;
    --budget;
    return true;
}

int FClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int FRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    if (!Spend(faults.readsLeft)) return SQLITE_IOERR_READ;
    return Real(f)->pMethods->xRead(Real(f), p, n, off);
}
int FWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (!Spend(faults.writesLeft)) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), p, n, off);
}
int FTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int FSync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int FLock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int FUnlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int FCheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int FSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int FDevice(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int FShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
int FShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void FShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int FShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }

const sqlite3_io_methods kFaultMethods = {
    2,        FClose,      FRead,    FWrite,    FTruncate,  FSync,   FFileSize, FLock,
    FUnlock,  FCheckReserved, FFileControl, FSectorSize, FDevice, FShmMap, FShmLock, FShmBarrier,
    FShmUnmap, nullptr,    nullptr,
};

int FOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->base.pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, ff->real, flags, outFlags);
    if (ff->real->pMethods) ff->base.pMethods = &kFaultMethods;
    return rc;
}

// Makes the faulty layer SQLite's default for the test's lifetime.
class FaultyDisk {
public:
    FaultyDisk() {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs_ = *realVfs;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
        vfs_.xOpen = FOpen;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
        faults = {};
    }
    ~FaultyDisk() {
        faults = {};
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(realVfs, 1);
    }

private:
    sqlite3_vfs vfs_{};
};

bool AnythingMovedAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

class PrefsFullDisk : public ::testing::Test {
protected:
    void TearDown() override { Prefs::Close(); }
    testing::TempDir dir;
    fs::path file = Prefs::DefaultPath(dir.path());
    FaultyDisk disk;
};

TEST_F(PrefsFullDisk, AFullOrFailingDiskKeepsTheStoreAndTheGameRunsOnInMemory) {
    ASSERT_TRUE(Prefs::Open(file));
    Prefs::SetInt("coins", 250);
    Prefs::SetString("car", "truck1");
    Prefs::Close();
    struct Case {
        const char* what;
        Faults faults;
    };
    for (const Case& c : {Case{"a full disk", {0, -1}}, Case{"a full disk after a few writes", {2, -1}},
                          Case{"read errors", {-1, 0}}, Case{"read errors after the header", {-1, 3}},
                          Case{"read errors later", {-1, 8}}}) {
        SCOPED_TRACE(c.what);
        faults = c.faults;
        LogCapture log;
        // Opening may need no write at all (then the first set fails); either way the file stays.
        const bool opened = Prefs::Open(file);
        EXPECT_TRUE(fs::exists(file));
        EXPECT_FALSE(AnythingMovedAside(dir.path()));
        if (!opened) {
            EXPECT_EQ(log.Count("Prefs:"), 1);
            EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "cannot be used now"));
            if (c.faults.readsLeft < 0) {
                EXPECT_EQ(Prefs::GetInt("coins"), 250);  // the game goes on with what the file holds
            }
        }
        Prefs::SetInt("coins", 999);
        const bool acknowledged = Prefs::SavingProblem().empty();
        EXPECT_EQ(acknowledged, opened && log.Count("could not store") == 0);
        faults = {};
        Prefs::Close();
        // The next start with space opens the same store with everything in it.
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_TRUE(Prefs::SavingProblem().empty());
        EXPECT_EQ(Prefs::GetInt("coins"), acknowledged ? 999 : 250);
        EXPECT_EQ(Prefs::GetString("car"), "truck1");
        Prefs::SetInt("coins", 250);
        Prefs::Close();
    }
}

// Starts and sets on a disk that fails at random points: every set the store acknowledged (it reported no
// saving problem after it) is there at the next start without faults; a set that failed may or may not be.
TEST_F(PrefsFullDisk, NoAcknowledgedWriteIsEverLost) {
    ASSERT_TRUE(Prefs::Open(file));
    std::map<std::string, std::set<int>> allowed;
    for (int k = 0; k < 8; ++k) {
        Prefs::SetInt("k" + std::to_string(k), -1);
        allowed["k" + std::to_string(k)] = {-1};
    }
    Prefs::Close();
    std::mt19937 rng(42);
    int acknowledged = 0, failedOpens = 0, failedSets = 0;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        faults = {};
        if (rng() % 2) faults.writesLeft = static_cast<long>(rng() % 40);
        if (rng() % 4 == 0) faults.readsLeft = static_cast<long>(rng() % 60);
        LogCapture log;
        if (!Prefs::Open(file)) ++failedOpens;
        ASSERT_FALSE(AnythingMovedAside(dir.path()));
        ASSERT_TRUE(fs::exists(file));
        const bool inFile = Prefs::SavingProblem().empty();
        for (int j = 0; j < 6; ++j) {
            const std::string key = "k" + std::to_string(rng() % 8);
            const int value = trial * 100 + j;
            Prefs::SetInt(key, value);
            if (inFile && Prefs::SavingProblem().empty()) {
                allowed[key] = {value};
                ++acknowledged;
            } else {
                if (inFile) ++failedSets;
                allowed[key].insert(value);
            }
        }
        Prefs::Close();
    }
    faults = {};
    ASSERT_TRUE(Prefs::Open(file));
    EXPECT_TRUE(Prefs::SavingProblem().empty());
    for (const auto& [key, values] : allowed) EXPECT_EQ(values.count(Prefs::GetInt(key, -2)), 1u) << key;
    // The trials met every path.
    EXPECT_GT(acknowledged, 50);
    EXPECT_GT(failedOpens, 2);
    EXPECT_GT(failedSets, 5);
}

}  // namespace
}  // namespace engine
