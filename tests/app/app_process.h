#pragma once
// Starts the parksim executable for the app tests and collects its exit code and output.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// The parksim binary of this build.
std::filesystem::path AppBinary();
// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit in time (it was killed) or could not start
    std::string out, err;
};

// A started child process with its output going to files in `logDir`. It never sees the user's folders: its
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_PICTURES_DIR are fresh empty folders of its own (config,
// data, cache, Pictures under folders()), removed with the object.
class Process {
public:
    // Starts `program args...`; extra environment entries override, those folders too (an empty value removes
    // the variable).
    Process(const std::filesystem::path& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env, const std::filesystem::path& logDir);
    ~Process();
    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Waits up to `limit` for the exit; kills it after that (exit code -1).
    ProcessResult Wait(std::chrono::seconds limit);
    // The standard error written so far.
    std::string ErrSoFar() const;
    // Waits until standard error contains `text` or the process ended or `limit` passed.
    bool WaitForErr(const std::string& text, std::chrono::seconds limit);
    void Signal(int sig);
    // The folder holding the child's own XDG folders.
    const std::filesystem::path& folders() const { return folders_.path(); }

private:
    TempDir folders_;
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::filesystem::path outFile_, errFile_;
};

// Runs the app with the arguments to the end (at most `limit`).
ProcessResult RunApp(const std::vector<std::string>& args, const std::filesystem::path& logDir,
                     const std::map<std::string, std::string>& env = {},
                     std::chrono::seconds limit = std::chrono::seconds(540));

}  // namespace apptest
