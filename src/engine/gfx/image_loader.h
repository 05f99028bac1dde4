#pragma once
// Reads and decodes picture files (PNG/JPEG through the image codec, with its limits) on one worker thread. A
// request's answer is handed back on the main thread by Pump, which the engine runs once per frame in the input
// phase, so a caller sees its picture in a later frame. Cancelled requests never answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/gfx/image_io.h"

namespace engine::gfx {

class ImageLoader {
public:
    using Ticket = std::uint64_t;  // 0 is never a ticket
    // The decoded picture (rows top-down), or nothing and the reason.
    using Done = std::function<void(std::optional<Image> image, const std::string& error)>;

    // Queues the file; `done` runs on the main thread in a later Pump.
    static Ticket Load(std::string path, Done done);
    // Forgets a request: its answer, finished or not, is dropped.
    static void Cancel(Ticket ticket);
    // Main thread: answers the requests the worker has finished.
    static void Pump();
    // Blocks until the worker has finished every queued request (their answers still wait for Pump).
    static void WaitUntilIdle();
    // Requests queued or finished but not yet answered.
    static int Pending();
};

}  // namespace engine::gfx
