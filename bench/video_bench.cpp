// Video playback cost on one core: a 720p test clip (H.264 in MP4 and VP9 in WebM, 3 s at 30 fps of a moving,
// detailed picture, written once by our clip writer) decoded, converted to RGBA and uploaded to a texture in a headless GL context, frame by frame
// in a loop. The "fps" counter is frames per second of the decoding thread's CPU time (the player decodes on one
// thread of its own; a loaded machine's wall time says little); real-time playback needs 30.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <epoxy/gl.h>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/gfx/gl_context.h"
#include "engine/gfx/texture2d.h"
#include "engine/video/clip_writer.h"
#include "engine/video/video_reader.h"

namespace {

using namespace engine::video;

const std::string& Clip(ClipCodec codec) {
    static std::string paths[3];
    std::string& p = paths[static_cast<int>(codec)];
    if (p.empty()) {
        p = (std::filesystem::temp_directory_path() /
             ("parksim_bench_720p_busy_" + std::to_string(static_cast<int>(codec)) +
              (codec == ClipCodec::H264 ? ".mp4" : ".webm")))
                .string();
        av_log_set_level(AV_LOG_ERROR);
        ClipSpec spec{codec, 1280, 720, 30, 90, false, true};
        std::string error;
        if (!WriteClip(spec, p, &error)) p = "!" + error;
    }
    return p;
}

void DecodeAndUpload(benchmark::State& state, ClipCodec codec, bool upload) {
    const std::string& path = Clip(codec);
    if (path.empty() || path[0] == '!') {
        state.SkipWithError(path.c_str());
        return;
    }
    std::unique_ptr<engine::gfx::GlContext> ctx;
    if (upload) {
        ctx = engine::gfx::GlContext::CreateHeadless(64, 64);
        if (!ctx) {
            state.SkipWithError("no headless GL context");
            return;
        }
    }
    std::string error;
    auto reader = VideoReader::OpenFile(path, &error);
    if (!reader) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::gfx::Texture2D tex(reader->width(), reader->height());
    VideoFrame f;
    long frames = 0;
    for (auto _ : state) {
        if (!reader->ReadFrame(f)) {
            if (!reader->Rewind() || !reader->ReadFrame(f)) {
                state.SkipWithError(reader->error().c_str());
                return;
            }
        }
        if (upload) {
            tex.SetPixelsRgba(f.rgba);
            tex.Apply();
            glFinish();
        }
        benchmark::DoNotOptimize(f.rgba.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_Video720pH264DecodeUpload(benchmark::State& s) { DecodeAndUpload(s, ClipCodec::H264, true); }
void BM_Video720pVp9DecodeUpload(benchmark::State& s) { DecodeAndUpload(s, ClipCodec::VP9, true); }
void BM_Video720pH264DecodeOnly(benchmark::State& s) { DecodeAndUpload(s, ClipCodec::H264, false); }

}  // namespace

BENCHMARK(BM_Video720pH264DecodeUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Video720pVp9DecodeUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Video720pH264DecodeOnly)->Unit(benchmark::kMillisecond);
