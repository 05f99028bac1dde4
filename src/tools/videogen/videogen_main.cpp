// Writes the test clips: small videos of four coloured quadrants whose colours turn every second (see
// engine/video/clip_writer.h), in every container and codec the player reads.
//   parksim-videogen OUT_DIR                 the test clips (tests/fixtures/video)
//   parksim-videogen --cache-seed OUT_DIR    the promotion media the developer cache seeding copies
//                                            (assets/resources/CacheSeed)
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/clip_writer.h"

int main(int argc, char** argv) {
    const bool seed = argc == 3 && std::string(argv[1]) == "--cache-seed";
    if (argc != 2 && !seed) {
        std::fprintf(stderr, "usage: parksim-videogen OUT_DIR | --cache-seed OUT_DIR\n");
        return 2;
    }
    const char* outDir = seed ? argv[2] : argv[1];
    av_log_set_level(AV_LOG_ERROR);
    using engine::video::ClipCodec;
    struct Out {
        const char* name;
        engine::video::ClipSpec spec;
    };
    // Cache names: a number, "_", then letters, digits, ".", "_" or "-" (4: a video resource).
    const Out seeds[] = {
        {"4_seed_quad.mp4", {ClipCodec::H264, 320, 180, 15, 90, false}},
        {"4_seed_tone.mp4", {ClipCodec::H264, 160, 90, 10, 20, true}},
    };
    const Out clips[] = {
        {"quad_h264.mp4", {ClipCodec::H264, 160, 90, 15, 45, false}},
        {"quad_vp8.webm", {ClipCodec::VP8, 160, 90, 15, 45, false}},
        {"quad_vp9.webm", {ClipCodec::VP9, 160, 90, 15, 45, false}},
        {"tone_vp8.webm", {ClipCodec::VP8, 64, 36, 10, 20, true}},
    };
    int failures = 0;
    const auto& outs = seed ? std::vector<Out>(std::begin(seeds), std::end(seeds))
                            : std::vector<Out>(std::begin(clips), std::end(clips));
    for (const Out& o : outs) {
        std::string error;
        const std::string path = std::string(outDir) + "/" + o.name;
        if (!engine::video::WriteClip(o.spec, path, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
        } else {
            std::printf("wrote %s\n", path.c_str());
        }
    }
    return failures ? 1 : 0;
}
