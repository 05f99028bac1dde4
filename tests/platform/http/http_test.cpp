// The HTTP client against servers on 127.0.0.1 only: bodies and statuses, caps, time-outs, aborts, the
// address rule (redirects included) and TLS verification with an untrusted and a trusted certificate.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/settings.h"
#include "engine/data/temp_dir.h"
#include "platform/http/http.h"
#include "platform/http/tls_test_cert.h"

using namespace platform::http;

namespace {

// A loopback server on a free port, stopped with the fixture.
class HttpServerTest : public ::testing::Test {
protected:
    void StartPlain() { Start(std::make_unique<httplib::Server>()); }
    // Routes are registered and the port is bound before the listening thread starts, so port_ is
    // settled when Url first uses it. The loop then waits up to about a second, 500 times 2 ms,
    // for the server to report that it runs.
    void Start(std::unique_ptr<httplib::Server> server) {
        server_ = std::move(server);
        server_->set_keep_alive_max_count(1);  // one request per connection, so stop() is prompt
        Routes(*server_);
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 500 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void TearDown() override {
        // The order matters: releasing a stalled handler first lets its thread finish, stop() then
        // ends the listening loop, and only after that can the join return. Destroying a thread
        // that is still joinable would terminate the program.
        release_ = true;
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
        // The setting outlives the fixture, so it is reset here to keep one test's trusted
        // certificate from reaching the next.
        engine::Settings::Set("http.caFile", "");
    }
    virtual void Routes(httplib::Server& s) {
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Get("/forbidden", [](const httplib::Request&, httplib::Response& res) {
            res.status = 403;
            res.set_content("<Error>Expires</Error>", "text/xml");
        });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // Ten bytes over the cap, so the body has to cross it.
            res.set_content(std::string(kMaxAnswerBytes + 10, 'x'), "application/octet-stream");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Stalls for at most about 3 seconds, 300 times 10 ms, and looks at release_ each
            // round so that TearDown need not wait for the full time.
            for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        s.Get("/to-outside", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://example.invalid/x");
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // Captures this because port_ is not known yet when the routes are registered; it is read
        // when the request arrives.
        s.Get("/to-echo", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/plain");
        });
        s.Get("/plain", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    }
    // Valid only after Start, since port_ is 0 until then.
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Pumps like frames until the result is visible (bounded).
    static const Result& Wait(Pending& p, double limitSeconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!p.done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Results become visible through Pump, so sleeping alone would not finish the wait.
            Pump();
        }
        EXPECT_TRUE(p.done());
        // The result is read through the handle, so callers keep the Pending in a variable for as
        // long as they use the reference.
        return p.result();
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the test thread sets it while a server thread reads it.
    std::atomic<bool> release_{false};
};

TEST_F(HttpServerTest, PostBodyAndStatusTexts) {
    StartPlain();
    Pending post = Send(Request::Post(Url("/echo"), R"({"a":"ü"})", "application/json; charset=utf-8"));
    EXPECT_FALSE(post.done());  // never in the frame it was asked
    const Result& ok = Wait(post);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    // The echo route joins the content type and the body with "|", so one comparison shows that
    // both arrived unchanged, the non-ASCII letter included.
    EXPECT_EQ(ok.body, "application/json; charset=utf-8|{\"a\":\"ü\"}");

    Pending forbidden = Send(Request::Get(Url("/forbidden")));
    const Result& bad = Wait(forbidden);
    // An error status makes the result not ok, yet the body is kept, so a caller can still read
    // the server's explanation.
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error, "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(bad.body, "<Error>Expires</Error>");

    Pending redirected = Send(Request::Get(Url("/to-echo")));
    EXPECT_EQ(Wait(redirected).body, "plain");
}

TEST_F(HttpServerTest, CapsTimeOutsAndAborts) {
    StartPlain();
    Pending huge = Send(Request::Get(Url("/huge")));
    const Result& capped = Wait(huge);
    EXPECT_FALSE(capped.ok);
    // 4194304 is 4 * 1024 * 1024; the message states the cap in bytes.
    EXPECT_NE(capped.error.find("cap of 4194304 bytes"), std::string::npos) << capped.error;

    Request slow = Request::Get(Url("/stall"));
    // Far below the 3 seconds the route may stall, so the client's limit is reached first.
    slow.timeoutSeconds = 0.3;
    Pending timed = Send(slow);
    const Result& late = Wait(timed);
    EXPECT_FALSE(late.ok);
    EXPECT_NE(late.error.find("timed out"), std::string::npos) << late.error;

    {
        Pending dropped = Send(Request::Get(Url("/stall")));
        // Gives the transfer time to get under way, so the drop meets a running request rather
        // than one not yet started.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }  // dropping the handle aborts the transfer
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // No Pump here: the count of active transfers has to fall without the frame loop's help.
    while (ActiveTransfers() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ActiveTransfers(), 0u);
}

TEST_F(HttpServerTest, AddressRuleCoversRequestsAndRedirects) {
    StartPlain();
    for (const char* url : {"http://example.invalid/a", "file:///etc/passwd", "ftp://127.0.0.1/x", "", "no-scheme",
                            "https://exa mple.test/", "https://x.test/\x01"}) {
        // A refused address still yields a handle, and the refusal arrives as an ordinary failed
        // result with a reason, so callers need one path for both kinds of failure.
        Pending p = Send(Request::Get(url));
        const Result& r = Wait(p);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_FALSE(r.error.empty()) << url;
    }
    // An empty text means the address is accepted. Plain http passes for this machine only, and
    // writing the scheme in capitals does not get round that.
    EXPECT_EQ(CheckAddress("https://cdn.example.test/a.png"), "");
    EXPECT_EQ(CheckAddress("http://localhost:8/x"), "");
    EXPECT_NE(CheckAddress("HTTP://example.test/x"), "");
    // The first request goes to an allowed loopback address, so these cases fail only if the rule
    // is applied again to the redirect's target.
    for (const char* path : {"/to-outside", "/to-file"}) {
        Pending p = Send(Request::Get(Url(path)));
        const Result& r = Wait(p);
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.error.find("redirect to a refused address"), std::string::npos) << r.error;
    }
}

// Adds nothing to the fixture; the separate name groups the TLS test in a suite of its own.
class HttpsServerTest : public HttpServerTest {};

TEST_F(HttpsServerTest, UntrustedCertificateIsRefusedUnlessItsCaIsConfigured) {
    engine::testing::TempDir dir;
    const auto cert = testing_tls::MakeSelfSignedCert(dir.path());
    ASSERT_FALSE(cert.certFile.empty());
    Start(std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str()));

    Pending refused = Send(Request::Get(Url("/plain", "https")));
    const Result& r = Wait(refused);
    EXPECT_FALSE(r.ok);
    // Verification fails during the handshake, before any HTTP answer is read, so there is no
    // body.
    EXPECT_FALSE(r.hasBody);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;

    // The server stays the same and only the setting changes, so the second request's success
    // comes from the configured CA. It also shows that the setting takes effect for a new request
    // without a restart.
    engine::Settings::Set("http.caFile", cert.certFile.string());
    Pending trusted = Send(Request::Get(Url("/plain", "https")));
    const Result& t = Wait(trusted);
    EXPECT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.body, "plain");
}

}  // namespace
