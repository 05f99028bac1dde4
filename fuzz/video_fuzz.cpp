// Video bytes from a server or shared storage: refused with a reason, or read frame by frame within the size
// limits until the end or a fault; the audio pass and a rewind keep the same promises.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/video/video_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::video;
    std::string why;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(data, data + size);
    auto r = VideoReader::Open(bytes, "fuzz", &why);
    if (!r) {
        fuzz::Require(!why.empty(), "a refused video says why");
        return 0;
    }
    fuzz::Require(r->width() >= 1 && r->height() >= 1 && r->width() <= kMaxVideoSide &&
                      r->height() <= kMaxVideoSide,
                  "stated size within limits");
    VideoFrame f;
    auto readSome = [&](int most) {
        for (int n = 0; n < most && r->ReadFrame(f); ++n) {
            fuzz::Require(f.width >= 1 && f.height >= 1 &&
                              static_cast<std::int64_t>(f.width) * f.height <= kMaxVideoPixels,
                          "frame size within limits");
            fuzz::Require(f.rgba.size() == static_cast<std::size_t>(f.width) * f.height * 4, "pixel count");
        }
    };
    readSome(60);
    if (r->error().empty() && r->Rewind()) readSome(2);
    if (r->hasAudio()) {
        AudioTrack a;
        if (r->ReadAudio(a)) {
            fuzz::Require(a.channels >= 1 && a.channels <= 8, "channel count");
            for (float s : a.interleaved) fuzz::Require(s >= -1.0f && s <= 1.0f, "samples in range");
        }
    }
    return 0;
}
