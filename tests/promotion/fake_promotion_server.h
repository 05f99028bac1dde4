#pragma once
// A fake promotion server on 127.0.0.1 (a free port; HTTP, or HTTPS with a self-signed certificate made at
// test time). It checks every request's signature, answers the flag, lists, broadcasts and resources from the
// fixture folder, serves resource files under /files/<name>, and can be scripted with faults per path.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

namespace promotion_test {

class FakePromotionServer {
public:
    enum class Fault {
        None,
        Stall,          // holds the answer until the server stops (past any client time-out)
        Status500,
        Status403,      // 403 with an XML body naming the expiry
        MalformedJson,
        Truncated,      // announces more bytes than it sends, then drops the connection
        Trickle,        // a valid answer, one byte every 40 ms
        Huge,           // a body over the 4 MiB answer cap
        Code2001,       // HTTP 200 with the server's error code 2001
    };

    struct Seen {
        std::string path, body, timestamp, sign, appkey, contentType;
        bool signatureOk = false;
    };

    static constexpr const char* kKey = "fedcba9876543210fedcba9876543210";
    static constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

    // certDir: where an HTTPS server writes its certificate (empty: plain HTTP).
    explicit FakePromotionServer(const std::filesystem::path& certDir = {});
    ~FakePromotionServer();
    FakePromotionServer(const FakePromotionServer&) = delete;
    FakePromotionServer& operator=(const FakePromotionServer&) = delete;

    bool running() const { return port_ > 0; }
    std::string Origin() const;
    const std::filesystem::path& certFile() const { return certFile_; }

    void SetFault(const std::string& path, Fault fault);
    void SetAnswer(const std::string& path, std::string body);  // replaces the fixture answer
    // Answers the path from the request body (for example one page of a paged list per requested page).
    void SetAnswerFunction(const std::string& path, std::function<std::string(const std::string& body)> fn);
    void AddFile(const std::string& name, std::string bytes);    // served as GET /files/<name>
    std::string FileUrl(const std::string& name) const { return Origin() + "/files/" + name; }

    // File downloads: each answer waits this long; the most that were in flight at once; expired ones answer
    // 403 with an "<Expires>" body.
    void SetFileDelayMs(int ms) { fileDelayMs_ = ms; }
    int MaxFilesInFlight() const { return maxFilesInFlight_; }
    int FileCount(const std::string& name) const;
    void SetFileExpired(const std::string& name);

    std::vector<Seen> Requests() const;
    int Count(const std::string& path) const;

private:
    void Routes();
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
    std::filesystem::path certFile_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::function<std::string(const std::string&)>> answerFunctions_;
    std::map<std::string, std::string> files_;
    std::vector<Seen> seen_;
    std::atomic<int> fileDelayMs_{0};
    std::atomic<int> filesInFlight_{0};
    std::atomic<int> maxFilesInFlight_{0};
    std::map<std::string, int> fileCounts_;
    std::map<std::string, bool> expiredFiles_;
};

}  // namespace promotion_test
