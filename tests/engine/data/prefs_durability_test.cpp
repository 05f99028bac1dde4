// A writer process killed with SIGKILL at an arbitrary moment loses no set it had finished, and leaves no
// torn value: every value read back is one that was set in full.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/data/prefs.h"
#include "engine/data/temp_dir.h"

namespace engine {
namespace {

constexpr int kRounds = 4;

// Set number i of a round: ints, floats and long strings in turn, under keys the game could use.
std::string KeyOf(int round, int i) {
    switch (i % 3) {
        case 0: return "r" + std::to_string(round) + " int {" + std::to_string(i) + "}";
        case 1: return "r" + std::to_string(round) + "_float(" + std::to_string(i) + ")";
        default: return "r" + std::to_string(round) + "'s string " + std::to_string(i);
    }
}
int IntOf(int round, int i) { return round * 1000003 + i; }
float FloatOf(int round, int i) { return static_cast<float>(i) / 7.f + static_cast<float>(round); }
std::string StringOf(int round, int i) {
    // Several kilobytes, so one value spans pages and a torn write would show.
    std::string s(1000 + (i * 37) % 6000, static_cast<char>('a' + (i + round) % 26));
    s += "#" + std::to_string(i);
    return s;
}

void SetNumber(int round, int i) {
    switch (i % 3) {
        case 0: Prefs::SetInt(KeyOf(round, i), IntOf(round, i)); break;
        case 1: Prefs::SetFloat(KeyOf(round, i), FloatOf(round, i)); break;
        default: Prefs::SetString(KeyOf(round, i), StringOf(round, i)); break;
    }
    Prefs::SetInt("progress", IntOf(round, i));  // one key overwritten by every set
}

bool ReadsBackExactly(int round, int i) {
    switch (i % 3) {
        case 0: return Prefs::GetInt(KeyOf(round, i), -1) == IntOf(round, i);
        case 1: return Prefs::GetFloat(KeyOf(round, i), -1.f) == FloatOf(round, i);
        default: return Prefs::GetString(KeyOf(round, i)) == StringOf(round, i);
    }
}

// Runs the writer child until SIGKILL; returns the highest set number it reported as finished (-1: none).
int RunKilledWriter(const std::filesystem::path& file, int round, int reportsBeforeKill, int delayUs) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (!Prefs::Open(file)) _exit(2);
        for (int i = 0;; ++i) {
            SetNumber(round, i);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
    }
    close(fds[1]);
    int last = -1;
    int reports = 0;
    auto readOne = [&]() {
        int v = 0;
        size_t got = 0;
        while (got < sizeof v) {
            ssize_t n = read(fds[0], reinterpret_cast<char*>(&v) + got, sizeof v - got);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        EXPECT_EQ(v, last + 1);
        last = v;
        return true;
    };
    while (reports < reportsBeforeKill && readOne()) ++reports;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(pid, SIGKILL);
    while (readOne()) {
    }  // reports already in the pipe were written before the kill
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early, status " << status;
    return last;
}

TEST(PrefsDurability, KilledWriterLosesNoFinishedSetAndTearsNone) {
    testing::TempDir dir;
    const auto file = Prefs::DefaultPath(dir.path());
    std::mt19937 rng(20240611);
    int lastOf[kRounds] = {};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Prefs::Close();
        const int reports = std::uniform_int_distribution<int>(30, 300)(rng);
        const int delayUs = std::uniform_int_distribution<int>(0, 3000)(rng);
        lastOf[round] = RunKilledWriter(file, round, reports, delayUs);
        ASSERT_GE(lastOf[round], reports - 1);

        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(Prefs::JournalMode(), "wal");
        EXPECT_EQ(Prefs::Synchronous(), "1");
        // This round and every earlier one read back in full.
        for (int r = 0; r <= round; ++r) {
            for (int i = 0; i <= lastOf[r]; ++i) ASSERT_TRUE(ReadsBackExactly(r, i)) << KeyOf(r, i);
        }
        // The set in flight at the kill is either absent or whole.
        const int inFlight = lastOf[round] + 1;
        if (Prefs::HasKey(KeyOf(round, inFlight))) {
            EXPECT_TRUE(ReadsBackExactly(round, inFlight));
        }
        EXPECT_FALSE(Prefs::HasKey(KeyOf(round, inFlight + 1)));
        const int progress = Prefs::GetInt("progress", -1);
        EXPECT_GE(progress, IntOf(round, lastOf[round]));
        EXPECT_LE(progress, IntOf(round, inFlight));
    }
    Prefs::Close();
}

}  // namespace
}  // namespace engine
