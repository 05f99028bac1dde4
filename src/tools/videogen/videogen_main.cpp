// Writes the test clips: small videos of four coloured quadrants whose colours turn every second (see
// engine/video/clip_writer.h), in every container and codec the player reads.
//   parksim-videogen OUT_DIR
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}
#include <string>

#include "engine/video/clip_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parksim-videogen OUT_DIR\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    using engine::video::ClipCodec;
    struct Out {
        const char* name;
        engine::video::ClipSpec spec;
    };
    const Out outs[] = {
        {"quad_h264.mp4", {ClipCodec::H264, 160, 90, 15, 45, false}},
        {"quad_vp8.webm", {ClipCodec::VP8, 160, 90, 15, 45, false}},
        {"quad_vp9.webm", {ClipCodec::VP9, 160, 90, 15, 45, false}},
        {"tone_vp8.webm", {ClipCodec::VP8, 64, 36, 10, 20, true}},
    };
    int failures = 0;
    for (const Out& o : outs) {
        std::string error;
        const std::string path = std::string(argv[1]) + "/" + o.name;
        if (!engine::video::WriteClip(o.spec, path, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return failures ? 1 : 0;
}
