/*
 * Runs a program as a child process with its own environment and hands its exit code and output
 * back to a test. The constructor builds the environment, sends both output streams to numbered
 * files and spawns the child; waiting then polls the child's state and reads those files back.
 * pid_ and reaped_ are shared by the waiting, signalling and destroying methods: a child's status
 * can be collected just once, and after that its pid may belong to another process, so nothing may
 * signal it.
 */
#include "app_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace apptest {
namespace fs = std::filesystem;

fs::path AppBinary() {
#ifdef PARKSIM_APP_BINARY
    return PARKSIM_APP_BINARY;
#else
    return fs::path(PARKSIM_BINARY_DIR) / "src" / "app" / "parksim";
#endif
}

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "parksim-app-test-XXXXXX").string();
    // mkdtemp writes the final name into the template itself. On failure path_ stays empty, which
    // the destructor and the Process constructor both test for.
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Gives each Process in this test program its own file pair, so several can share one logDir:
// out1.txt and err1.txt, then out2.txt and err2.txt.
int Counter() {
    static int n = 0;
    return ++n;
}
}  // namespace

Process::Process(const fs::path& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, const fs::path& logDir) {
    const int n = Counter();
    outFile_ = logDir / ("out" + std::to_string(n) + ".txt");
    errFile_ = logDir / ("err" + std::to_string(n) + ".txt");
    if (folders_.path().empty()) return;  // not started: no folders of its own to give it
    std::map<std::string, std::string> overrides;
    for (const auto& [variable, folder] : {std::pair<const char*, const char*>{"XDG_CONFIG_HOME", "config"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_PICTURES_DIR", "Pictures"}}) {
        std::error_code ec;
        fs::create_directories(folders_.path() / folder, ec);
        overrides[variable] = (folders_.path() / folder).string();
    }
    // Applied after the private folders, so a caller's XDG_CONFIG_HOME replaces the one set above.
    for (const auto& [k, v] : env) overrides[k] = v;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string s = *e;
        const std::string key = s.substr(0, s.find('='));
        // An overridden variable is left out here and added below only with a non-empty value, so
        // no name appears twice and an empty value removes it.
        if (overrides.count(key) == 0) envStrings.push_back(s);
    }
    for (const auto& [k, v] : overrides)
        if (!v.empty()) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers refer into envStrings, which must not grow or change until the spawn is done.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the program must be given as a path. It returns an
    // error number, and any failure leaves pid_ at -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

Process::~Process() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

void Process::Signal(int sig) {
    if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

std::string Process::ErrSoFar() const { return ReadAll(errFile_); }

bool Process::WaitForErr(const std::string& text, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ErrSoFar().find(text) != std::string::npos) return true;
        if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        // Reads once more after the exit, since the text may have been written between the last
        // read and the child's end.
        if (reaped_) return ErrSoFar().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

ProcessResult Process::Wait(std::chrono::seconds limit) {
    ProcessResult r;
    if (pid_ <= 0) return r;
    const auto until = std::chrono::steady_clock::now() + limit;
    // Skipped when WaitForErr has already collected the child; status_ then still holds its exit
    // status.
    while (!reaped_) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            reaped_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            reaped_ = true;
            r.out = ReadAll(outFile_);
            r.err = ReadAll(errFile_) + "\n(killed after the time limit)";
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal also gives -1; one that calls exit(2) gives 2.
    r.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    r.out = ReadAll(outFile_);
    r.err = ReadAll(errFile_);
    return r;
}

ProcessResult RunApp(const std::vector<std::string>& args, const fs::path& logDir,
                     const std::map<std::string, std::string>& env, std::chrono::seconds limit) {
    Process p(AppBinary(), args, env, logDir);
    return p.Wait(limit);
}

}  // namespace apptest
