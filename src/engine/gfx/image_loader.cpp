/*
 * Keeps file reading and decoding off the main thread. Load stores the callback under a fresh
 * ticket and pushes a job, Worker::Run decodes jobs in the order they came, and Pump matches the
 * results to callbacks by ticket. The mutex guards the two queues and the two flags; the callback
 * map and the ticket counter have no lock, so Load, Cancel, Pump and Pending belong on one thread.
 */
#include "engine/gfx/image_loader.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::gfx {
namespace {

struct Job {
    ImageLoader::Ticket ticket = 0;
    std::string path;
};
struct Result {
    ImageLoader::Ticket ticket = 0;
    std::optional<Image> image;
    std::string error;
};

// The worker decodes only; callbacks stay on the main thread (in `callbacks`, touched by the main thread only).
class Worker {
public:
    // Jobs still queued are dropped, but a decode in progress runs to its end before join returns.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Push(Job job) {
        {
            std::lock_guard lock(mutex_);
            // The thread starts with the first job, so a program that loads nothing never has one.
            // It blocks on the mutex until this scope ends and then finds the job.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }
    // Empties the queue in one go, so Pump can run callbacks without holding the lock.
    std::vector<Result> TakeResults() {
        std::lock_guard lock(mutex_);
        std::vector<Result> out(std::make_move_iterator(results_.begin()), std::make_move_iterator(results_.end()));
        results_.clear();
        return out;
    }
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: the last job leaves it before its decode starts, and busy_
        // covers that gap.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // Decoding is slow, so the lock is released for it; otherwise Push and TakeResults
            // would stall the main thread.
            lock.unlock();
            Result r = Decode(job);
            lock.lock();
            busy_ = false;
            // Stored under the same lock that clears busy_, so whoever wakes from WaitUntilIdle
            // finds the result in place.
            results_.push_back(std::move(r));
            if (jobs_.empty()) idle_.notify_all();
        }
    }
    static Result Decode(const Job& job) {
        Result r;
        r.ticket = job.ticket;
        std::ifstream in(job.path, std::ios::binary);
        if (!in) {
            r.error = "cannot be read";
            return r;
        }
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImageBytes) {
            r.error = size < 0 ? "cannot be read" : "is larger than " + std::to_string(kMaxImageBytes) + " bytes";
            return r;
        }
        in.seekg(0);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // An empty file skips the read and gets its error from DecodeImage. A file that shrank
        // since it was measured fails here.
        if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
            r.error = "cannot be read";
            return r;
        }
        r.image = DecodeImage(bytes, &r.error);
        return r;
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::deque<Result> results_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

Worker& TheWorker() {
    static Worker w;
    return w;
}
std::map<ImageLoader::Ticket, ImageLoader::Done>& Callbacks() {
    static std::map<ImageLoader::Ticket, ImageLoader::Done> c;
    return c;
}
ImageLoader::Ticket nextTicket = 1;

}  // namespace

ImageLoader::Ticket ImageLoader::Load(std::string path, Done done) {
    const Ticket t = nextTicket++;
    Callbacks()[t] = std::move(done);
    TheWorker().Push(Job{t, std::move(path)});
    return t;
}

// The job itself still runs; Pump finds no callback for its result and drops it.
void ImageLoader::Cancel(Ticket ticket) { Callbacks().erase(ticket); }

void ImageLoader::Pump() {
    for (Result& r : TheWorker().TakeResults()) {
        auto it = Callbacks().find(r.ticket);
        if (it == Callbacks().end()) continue;
        // Moved out and erased before the call, so the callback may itself call Load or Cancel
        // without disturbing an entry in use. Since the lookup happens per result, cancelling a
        // later ticket of the same batch still works.
        Done done = std::move(it->second);
        Callbacks().erase(it);
        if (done) done(std::move(r.image), r.error);
    }
}

void ImageLoader::WaitUntilIdle() { TheWorker().WaitUntilIdle(); }

int ImageLoader::Pending() { return static_cast<int>(Callbacks().size()); }

}  // namespace engine::gfx
