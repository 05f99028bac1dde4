#pragma once
// HTTP(S) requests for the game: a POST with a body or a download, run by libcurl on a worker thread and
// seen by the main thread in a later frame (the engine calls Pump once per frame; a result that finished
// during frame N becomes visible in frame N + 1, a refused request too).
//
// Rules every request follows:
// - https only, redirects included; plain http only to a loopback host (127.0.0.1, ::1, localhost).
//   Redirects are followed here (at most 5), each target checked by the same rule.
// - TLS peer and host verification always on. The setting "http.caFile" adds a CA file to the system's roots.
// - A total time-out (30 s unless the request says otherwise) and a cap on the answer's size; both end the
//   transfer as a failure whose text says so.
// - A status >= 400 is a failure with the text of its status line ("HTTP/1.1 403 Forbidden"); the body is kept.
// - Dropping the Pending handle aborts the transfer; no result is delivered.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::http {

inline constexpr size_t kMaxAnswerBytes = 4u << 20;   // server answers
inline constexpr size_t kMaxImageBytes = 5u << 20;    // downloaded pictures
inline constexpr size_t kMaxVideoBytes = 50u << 20;   // downloaded videos
inline constexpr double kDefaultTimeoutSeconds = 30;

enum class Method { Get, Post };

struct Request {
    Method method = Method::Get;
    std::string url;
    std::string body;         // POST only
    std::string contentType;  // POST only; none when empty
    size_t maxBytes = kMaxAnswerBytes;
    double timeoutSeconds = kDefaultTimeoutSeconds;

    static Request Get(std::string url, size_t maxBytes = kMaxAnswerBytes) {
        Request r;
        r.url = std::move(url);
        r.maxBytes = maxBytes;
        return r;
    }
    static Request Post(std::string url, std::string body, std::string contentType) {
        Request r;
        r.method = Method::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

struct Result {
    bool ok = false;      // finished with a status below 400
    long status = 0;      // the final HTTP status, 0 when no answer came
    std::string error;    // empty when ok; else the status line or the transport failure
    std::string body;     // the answer's bytes (also kept for an error status)
    bool hasBody = false; // an answer (possibly empty) was received
};

struct Transfer;

// One request in flight. Move-only; destroying it (or Reset) aborts the transfer.
class Pending {
public:
    Pending() = default;
    explicit Pending(std::shared_ptr<Transfer> t);
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&& o) noexcept;
    ~Pending();
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    explicit operator bool() const { return static_cast<bool>(transfer_); }
    // The result is visible (finished before the latest Pump).
    bool done() const;
    // The result; only meaningful once done().
    const Result& result() const;
    void Reset();

private:
    std::shared_ptr<Transfer> transfer_;
};

Pending Send(Request request);
// A request that fails with `error` without being sent, seen like any other result in a later frame.
Pending Fail(std::string error);

// Makes results finished so far visible; once per frame (the engine's input phase).
void Pump();

// Empty when the address may be fetched, else the reason it is refused.
std::string CheckAddress(std::string_view url);
bool IsLoopbackHost(std::string_view host);

// Transfers the worker still runs (aborted ones leave at its next turn).
size_t ActiveTransfers();

}  // namespace platform::http
