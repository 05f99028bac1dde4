/*
 * Runs transfers on one worker thread that drives a libcurl multi handle, while callers hold
 * Pending handles. Send checks the address and queues a Transfer. The worker's loop starts it,
 * drops cancelled ones and completes finished ones, following redirects by configuring the same
 * easy handle again. A Transfer is shared by both sides: the caller may only set its cancelled
 * flag, and the worker publishes the result by storing finishedAt last. Pump advances a generation
 * counter, and done() compares it with finishedAt.
 */
#include "platform/http/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/settings.h"
#include "engine/base/text.h"

namespace platform::http {

namespace {

constexpr int kMaxRedirects = 5;
// Counts the calls of Pump. A transfer that finishes at generation 7 stays hidden until Pump makes
// it 8.
std::atomic<long long> g_generation{0};

long long Generation() { return g_generation.load(std::memory_order_acquire); }

}  // namespace

struct Transfer {
    Request request;
    std::string caFile;
    Result result;                          // written by the worker before finishedAt is set
    std::atomic<long long> finishedAt{-1};  // the pump generation the transfer finished in
    std::atomic<bool> cancelled{false};

    // Worker-only state.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // The address of the current hop. It starts as request.url and changes with each redirect, as
    // method may too.
    std::string url;
    Method method = Method::Get;
    int redirects = 0;
    std::string statusLine;
    // Tells an abort by OnBody for size apart from other write errors, which libcurl reports with
    // the same code.
    bool overCap = false;
    std::chrono::steady_clock::time_point deadline;
    // libcurl writes into this buffer while the transfer runs, so it lives in the Transfer and not
    // on a stack.
    char errbuf[CURL_ERROR_SIZE] = {};

    // The release store pairs with the acquire load in done(). Everything written to result must
    // come before it, since the main thread may read the result afterwards.
    void Finish() { finishedAt.store(Generation(), std::memory_order_release); }
};

namespace {

// Returning less than n makes libcurl abort the transfer, which is how both cancelling and the cap
// take effect. An answer of exactly maxBytes passes: with a cap of 10 and 8 bytes held, a chunk of
// 2 is taken and one of 3 is refused.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->cancelled.load(std::memory_order_relaxed)) return 0;
    if (t->result.body.size() + n > t->request.maxBytes) {
        t->overCap = true;
        return 0;
    }
    t->result.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // Each status line replaces the one before, so an interim "100 Continue" gives way to the
    // final status. The data has no terminating zero, hence the view with a length.
    if (line.substr(0, 5) == "HTTP/") t->statusLine = engine::text::Trim(line);
    return n;
}

std::string CapText(size_t cap) {
    return "answer larger than the cap of " + std::to_string(cap) + " bytes (" + std::to_string(cap >> 20) + " MiB)";
}

class Client {
public:
    static Client& Get() {
        static Client client;
        return client;
    }

    void Add(std::shared_ptr<Transfer> t) {
        {
            // The lock covers the queue and the first start of the thread, so two callers cannot
            // both start one. The count rises before the worker can take the transfer and lower it
            // again.
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(t));
            ++count_;
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        // Ends the worker's poll early. This libcurl call may be made from another thread while
        // the worker uses the multi handle.
        curl_multi_wakeup(multi_);
    }
    void Wake() { curl_multi_wakeup(multi_); }
    size_t Count() const { return count_.load(); }

private:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~Client() {
        // The worker must be joined before the handles are released, because active_ and the multi
        // handle are used without a lock. Transfers still running here are never marked finished.
        stop_ = true;
        if (thread_.joinable()) {
            curl_multi_wakeup(multi_);
            thread_.join();
        }
        for (auto& t : active_) Release(*t);
        curl_multi_cleanup(multi_);
    }

    void Run() {
        while (!stop_) {
            std::vector<std::shared_ptr<Transfer>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Swapping keeps the lock short: the transfers are started after it is released,
                // so Add does not wait for libcurl.
                fresh.swap(incoming_);
            }
            for (auto& t : fresh) Start(std::move(t));
            for (size_t i = 0; i < active_.size();) {
                // Drop moves the next entry into slot i, so i advances only when nothing was
                // removed.
                if (active_[i]->cancelled.load()) Drop(i);
                else ++i;
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
                // The result is copied out now because the message is no longer valid once
                // Complete removes its easy handle.
                const CURLcode code = msg->data.result;
                auto it = std::find_if(active_.begin(), active_.end(), [&](auto& p) { return p.get() == raw; });
                if (it != active_.end()) Complete(static_cast<size_t>(it - active_.begin()), code);
            }
            // Waits for socket activity or a wake-up, at most 50 ms.
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
    }

    // Sets up the easy handle for the current url and method, at the start and again for each
    // redirect. The body and status line of the previous hop are cleared, so the result holds only
    // the last answer. The handle must be outside the multi handle while this runs.
    void Configure(Transfer& t) {
        CURL* e = t.easy;
        curl_easy_reset(e);
        t.result.body.clear();
        t.statusLine.clear();
        t.overCap = false;
        t.errbuf[0] = 0;
        const std::string protocols = IsLoopbackUrl(t.url) ? "http,https" : "https";
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(&t));
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols.c_str());
        // Redirects stay with Complete, which puts each target through CheckAddress first.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for time-outs, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.caFile.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, t.caFile.c_str());
            // CAINFO replaces the default bundle, so the system's certificate folder is named as
            // well to keep its roots in use.
            curl_easy_setopt(e, CURLOPT_CAPATH, "/etc/ssl/certs");
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline -
                                                                               std::chrono::steady_clock::now());
        // The deadline is fixed in Start and covers all hops: if the first takes 12 s of 30, the
        // second gets 18 s. The floor of 1 ms matters because 0 would mean no time-out to libcurl.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, left.count())));
        // Refuses early when the server announces its size; OnBody catches answers that grow past
        // the cap without saying so.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
        // libcurl does not copy header lists. The old one is freed only here, after the reset has
        // made the handle forget it.
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
        if (t.method == Method::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which otherwise stops copying at the
            // first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, t.request.body.c_str());
            if (!t.request.contentType.empty())
                t.headers = curl_slist_append(t.headers, ("Content-Type: " + t.request.contentType).c_str());
            // An empty value removes the header, so libcurl does not hold back a larger body to
            // wait for "100 Continue".
            t.headers = curl_slist_append(t.headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
    }

    static bool IsLoopbackUrl(const std::string& url) {
        CURLU* u = curl_url();
        bool loop = false;
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
            char* host = nullptr;
            if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) loop = IsLoopbackHost(host);
            curl_free(host);
        }
        curl_url_cleanup(u);
        return loop;
    }

    void Start(std::shared_ptr<Transfer> t) {
        t->easy = curl_easy_init();
        t->url = t->request.url;
        t->method = t->request.method;
        t->deadline = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(static_cast<long long>(std::ceil(t->request.timeoutSeconds * 1000)));
        if (!t->easy) {
            t->result.error = "cannot start a transfer";
            t->Finish();
            --count_;
            return;
        }
        Configure(*t);
        curl_multi_add_handle(multi_, t->easy);
        active_.push_back(std::move(t));
    }

    void Release(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi_, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    void Drop(size_t index) {
        Release(*active_[index]);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(index));
        --count_;
    }

    // Turns a finished hop into a result or into the next hop. The cap is tested before the
    // general error, because an abort by OnBody also arrives as a libcurl error. A 3xx without a
    // redirect target counts as a normal answer.
    void Complete(size_t index, CURLcode code) {
        Transfer& t = *active_[index];
        if (t.cancelled.load()) {
            Drop(index);
            return;
        }
        Result& r = t.result;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = CapText(t.request.maxBytes);
            r.body.clear();
        } else if (code != CURLE_OK) {
            r.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
            r.hasBody = status > 0;
        } else if (status >= 300 && status < 400) {
            char* location = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
            if (location && *location) {
                // Copied because the string belongs to the easy handle, which Configure resets.
                const std::string target = location;
                const std::string refused = CheckAddress(target);
                if (!refused.empty()) {
                    r.error = "redirect to a refused address: " + refused;
                } else if (t.redirects >= kMaxRedirects) {
                    r.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
                } else {
                    ++t.redirects;
                    t.url = target;
                    // After these statuses the next hop is a GET without the body; 307 and 308
                    // repeat the method and body.
                    if (status == 301 || status == 302 || status == 303) t.method = Method::Get;
                    // A finished handle starts again only when it is removed from the multi handle
                    // and added anew.
                    curl_multi_remove_handle(multi_, t.easy);
                    Configure(t);
                    curl_multi_add_handle(multi_, t.easy);
                    return;
                }
            } else {
                r.ok = true;
                r.hasBody = true;
            }
        } else if (status >= 400) {
            r.error = t.statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : t.statusLine;
            r.hasBody = true;
        } else {
            r.ok = true;
            r.hasBody = true;
        }
        // This copy keeps the Transfer alive when Drop erases the list's entry. Finish comes last,
        // so by the time the result can be seen the handle is released and the count lowered.
        auto keep = active_[index];
        Drop(index);
        keep->Finish();
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    std::vector<std::shared_ptr<Transfer>> active_;  // worker only
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> count_{0};
};

}  // namespace

Pending::Pending(std::shared_ptr<Transfer> t) : transfer_(std::move(t)) {}

// The transfer held so far is cancelled first; a plain move of the pointer would let it run on
// without an owner.
Pending& Pending::operator=(Pending&& o) noexcept {
    if (this != &o) {
        Reset();
        transfer_ = std::move(o.transfer_);
    }
    return *this;
}

Pending::~Pending() { Reset(); }

void Pending::Reset() {
    if (!transfer_) return;
    // Only an unfinished transfer needs cancelling. The worker holds its own reference, so letting
    // go of this one is fine while callbacks still run.
    if (transfer_->finishedAt.load() < 0) {
        transfer_->cancelled = true;
        Client::Get().Wake();
    }
    transfer_.reset();
}

bool Pending::done() const {
    if (!transfer_) return false;
    const long long f = transfer_->finishedAt.load(std::memory_order_acquire);
    return f >= 0 && f < Generation();
}

const Result& Pending::result() const {
    static const Result kNone;
    return transfer_ ? transfer_->result : kNone;
}

Pending Send(Request request) {
    auto t = std::make_shared<Transfer>();
    t->request = std::move(request);
    // Read on the caller's thread and carried in the Transfer, so the worker does not touch the
    // settings.
    t->caFile = engine::Settings::GetString("http.caFile");
    const std::string refused = CheckAddress(t->request.url);
    if (!refused.empty()) {
        t->result.error = refused;
        t->Finish();
        return Pending(std::move(t));
    }
    Client::Get().Add(t);
    return Pending(std::move(t));
}

Pending Fail(std::string error) {
    auto t = std::make_shared<Transfer>();
    t->result.error = std::move(error);
    t->Finish();
    return Pending(std::move(t));
}

void Pump() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

bool IsLoopbackHost(std::string_view host) {
    const std::string h = engine::text::ToLowerInvariant(host);
    // Exact matches only, so "localhost.example" fails. The bracketed form is how libcurl's URL
    // parser returns an IPv6 host.
    return h == "127.0.0.1" || h == "localhost" || h == "::1" || h == "[::1]";
}

std::string CheckAddress(std::string_view url) {
    if (url.empty()) return "no address";
    // As unsigned values, bytes from 0x80 up pass this test; as signed ones they would be negative
    // and count as control characters.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return "the address holds blanks or control characters";
    CURLU* u = curl_url();
    std::string why;
    const std::string text(url);
    // Without flags the parser does not guess a scheme, so "example.com/a" is refused here.
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        why = "not an absolute address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? engine::text::ToLowerInvariant(scheme) : std::string();
        const std::string h = host ? host : "";
        if (h.empty()) why = "the address names no host";
        else if (s == "https") why.clear();
        else if (s == "http" && IsLoopbackHost(h)) why.clear();
        else if (s == "http") why = "plain http is only allowed to this machine";
        else why = "scheme " + s + " is not allowed";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return why;
}

size_t ActiveTransfers() { return Client::Get().Count(); }

}  // namespace platform::http
