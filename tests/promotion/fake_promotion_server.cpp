/*
 * Runs an httplib server on a background thread and answers signed POSTs and file downloads from
 * state the tests script. The constructor registers the routes, binds a free loopback port, starts
 * the listener and publishes the port last, which is what running() looks at. Setters and handlers
 * share one mutex, while the delay, stop flag and in-flight counters are atomics, so a waiting
 * handler holds no lock. A POST is recorded with its signature verdict, gets its answer chosen,
 * and is refused on a bad signature before any fault applies. Destruction raises the stop flag
 * first so that slow handlers leave early.
 */
#include "fake_promotion_server.h"

#include <httplib.h>

#include <chrono>

#include "platform/http/tls_test_cert.h"
#include "promotion/promot_protocol.h"
#include "promotion_test_support.h"

namespace promotion_test {

namespace {

// Built once on first use and never changed afterwards, so handler threads can read it without
// taking mutex_.
const std::map<std::string, std::string>& FixtureByPath() {
    static const std::map<std::string, std::string> m = {
        {"/game/promote/enable", "flag.json"},          {"/game/promote/active/list", "active_list.json"},
        {"/game/promote/inactive/list", "inactive_list.json"}, {"/game/resource/list", "resources.json"},
        {"/game/broadcast", "broadcasts.json"},
    };
    return m;
}

}  // namespace

FakePromotionServer::FakePromotionServer(const std::filesystem::path& certDir) {
    if (!certDir.empty()) {
        const auto cert = testing_tls::MakeSelfSignedCert(certDir);
        // Leaves server_ null and port_ at 0: running() stays false, and the destructor has to
        // allow for the null pointer.
        if (cert.certFile.empty()) return;
        certFile_ = cert.certFile;
        https_ = true;
        server_ = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // One request per connection, so no idle kept-alive connection occupies a worker thread while
    // the server is stopping.
    server_->set_keep_alive_max_count(1);
    Routes();
    // Binding here rather than on the thread makes the port number known before the listener
    // starts; a failed bind leaves port_ at 0.
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to 500 x 2 ms, about one second, so that a first request or an early stop() does
    // not race the thread's start.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    port_ = port;
}

FakePromotionServer::~FakePromotionServer() {
    // Must come before stop() and join(): the stall, trickle and file-delay loops poll this flag,
    // and the join would otherwise wait for them to run out.
    stopping_ = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string FakePromotionServer::Origin() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// The fault stays on the path until it is set again; Fault::None clears it. Only the POST route
// looks at faults, so a /files/ path is unaffected.
void FakePromotionServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[path] = fault;
}

void FakePromotionServer::SetAnswer(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(body);
}

// Takes precedence over SetAnswer for the same path. The function runs on a handler thread with
// mutex_ held, so it must not call back into a method here that locks, such as Count() or
// SetAnswer().
void FakePromotionServer::SetAnswerFunction(const std::string& path,
                                            std::function<std::string(const std::string& body)> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerFunctions_[path] = std::move(fn);
}

void FakePromotionServer::AddFile(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = std::move(bytes);
}

// Returns a copy, so the caller can walk it while handlers keep appending.
std::vector<FakePromotionServer::Seen> FakePromotionServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

// Counts download attempts, including those answered 403 or 404. The lookup uses find so that
// asking about a name adds no entry.
int FakePromotionServer::FileCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = fileCounts_.find(name);
    return it == fileCounts_.end() ? 0 : it->second;
}

void FakePromotionServer::SetFileExpired(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    expiredFiles_[name] = true;
}

// Includes requests refused for a bad signature, since they are recorded too; file downloads are
// not in seen_.
int FakePromotionServer::Count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& s : seen_) n += s.path == path;
    return n;
}

void FakePromotionServer::Routes() {
    server_->Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const int now = ++filesInFlight_;
        // Raises the maximum without a lock. A failed exchange reloads seen with the current
        // maximum, so the loop ends once this thread has stored its value or another has stored
        // one at least as high: with now 3 and a maximum of 2, it stores 3 unless a rival got
        // there first.
        for (int seen = maxFilesInFlight_; now > seen && !maxFilesInFlight_.compare_exchange_weak(seen, now);) {}
        // Sleeps in 5 ms steps, outside the mutex, so that downloads really overlap and a stop
        // cuts the wait short.
        for (int waited = 0; waited < fileDelayMs_ && !stopping_; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const std::string name = req.matches[1];
            ++fileCounts_[name];
            auto it = files_.find(name);
            // Expiry is tested before existence, so an expired name answers 403 even if no file
            // was added under it.
            if (expiredFiles_.count(name)) {
                res.status = 403;
                res.set_content("<Error><Code>AccessDenied</Code><Expires>2020-01-01</Expires></Error>",
                                "application/xml");
            } else if (it == files_.end()) {
                res.status = 404;
            } else {
                res.set_content(it->second, "application/octet-stream");
            }
        }
        --filesInFlight_;
    });
    server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Seen seen;
        seen.path = req.path;
        seen.body = req.body;
        seen.timestamp = req.get_param_value("timestamp");
        seen.sign = req.get_param_value("sign");
        seen.appkey = req.get_param_value("appkey");
        seen.contentType = req.get_header_value("Content-Type");
        // The signed text is the raw body with the timestamp from the query, under the secret
        // followed by the key. A wrong key fails without computing a signature.
        seen.signatureOk = seen.appkey == kKey &&
                           Quillet::PromotSignature::GetSign(req.body, seen.timestamp,
                                                             std::string(kSecret) + kKey) == seen.sign;
        Fault fault = Fault::None;
        std::string answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back(seen);
            if (auto f = faults_.find(req.path); f != faults_.end()) fault = f->second;
            if (auto a = answers_.find(req.path); a != answers_.end()) answer = a->second;
            // Last lookup wins: the function's result replaces a fixed answer for the same path.
            if (auto a = answerFunctions_.find(req.path); a != answerFunctions_.end()) answer = a->second(req.body);
        }
        // An empty answer counts as none set, so a scripted empty text also falls back to the
        // fixture, or to a bare success for a path without one.
        if (answer.empty()) {
            auto fx = FixtureByPath().find(req.path);
            answer = fx != FixtureByPath().end() ? Fixture(fx->second) : R"({"code":"0000","msg":"ok"})";
        }
        if (!seen.signatureOk) {
            res.set_content(R"({"code":"2001","msg":"sign error"})", "application/json");
            return;
        }
        switch (fault) {
            case Fault::None: res.set_content(answer, "application/json"); break;
            case Fault::Stall:
                // Holds for at most 1000 x 10 ms, ten seconds, or until the server stops.
                for (int i = 0; i < 1000 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                res.set_content(answer, "application/json");
                break;
            case Fault::Status500:
                res.status = 500;
                res.set_content("internal error", "text/plain");
                break;
            case Fault::Status403:
                res.status = 403;
                res.set_content("<Error><Code>AccessDenied</Code><Message>Request has expired</Message></Error>",
                                "application/xml");
                break;
            case Fault::MalformedJson: res.set_content("<html>not json</html>", "text/html"); break;
            case Fault::Truncated: {
                const std::string half = answer.substr(0, answer.size() / 2);
                // Announces the full length but writes half: for 101 bytes, 50 are sent at offset
                // 0, and the next call returns false, which aborts the response.
                res.set_content_provider(answer.size(), "application/json",
                                         [half](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(half.data(), half.size());
                                             return offset == 0;  // then drop the connection
                                         });
                break;
            }
            case Fault::Trickle:
                // The provider runs after this handler has returned, so it owns a copy of the
                // answer. At 40 ms a byte, 100 bytes take about four seconds.
                res.set_content_provider(answer.size(), "application/json",
                                         [this, answer](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (stopping_) return false;
                                             std::this_thread::sleep_for(std::chrono::milliseconds(40));
                                             sink.write(answer.data() + offset, 1);
                                             return true;
                                         });
                break;
            case Fault::Huge:
                // 5 x 1,048,576 leading spaces are legal JSON whitespace, so only the size can
                // make a client reject this body.
                res.set_content(std::string(5u << 20, ' ') + answer, "application/json");
                break;
            case Fault::Code2001:
                res.set_content(R"({"code":"2001","msg":"timestamp expired"})", "application/json");
                break;
        }
    });
}

}  // namespace promotion_test
