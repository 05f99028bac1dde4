/*
 * Renders a synthetic clip and encodes it with FFmpeg: H.264 with AAC in mp4, or VP8 or VP9 with
 * Vorbis in webm. WriteClip is one straight sequence whose order matters: open the encoders and
 * add their streams, write the header, encode the video, then the optional tone, then the trailer.
 * Each frame is painted as RGB, converted to YUV 4:2:0 and sent to the encoder, whose packets
 * Drain passes to the muxer. Writer owns the FFmpeg objects, so an early return releases what
 * exists so far.
 */
#include "engine/video/clip_writer.h"

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine::video {

namespace {

constexpr std::array<Rgb, 4> kPalette{{{220, 40, 40}, {40, 200, 60}, {40, 70, 220}, {235, 235, 235}}};

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vst = nullptr;
    AVStream* ast = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* pkt = nullptr;
    SwsContext* sws = nullptr;
    bool headerWritten = false;

    // vst and ast are not freed here, since avformat_free_context frees the streams together with
    // fmt. The other free calls accept null; only fmt needs a check, because its pb is read, and
    // pb must be closed while fmt still exists.
    ~Writer() {
        sws_freeContext(sws);
        av_packet_free(&pkt);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        if (fmt) {
            if (fmt->pb) avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }

    // EAGAIN means the encoder wants another frame, and EOF that a flush is finished; both are
    // normal ends and return 0.
    int Drain(AVCodecContext* enc, AVStream* st) {
        for (;;) {
            int r = avcodec_receive_packet(enc, pkt);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
            if (r < 0) return r;
            // The muxer may have picked its own time base when the header was written: at 25 fps,
            // pts 5 becomes 200 in a 1/1000 base.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            // Takes over the packet's data and leaves pkt blank for the next round. It also orders
            // packets by time across streams, which matters because the sound is encoded after the
            // video.
            r = av_interleaved_write_frame(fmt, pkt);
            if (r < 0) return r;
        }
    }
};

}  // namespace

// The palette moves on by one quadrant each second: at 25 fps, frame 60 is turn 2, so quadrant 3
// shows entry (3 + 2) % 4 = 1. Neither quadrant nor frame may be negative, or the index could
// leave the table.
Rgb ClipColour(int quadrant, int frame, int fps) {
    const int turn = fps > 0 ? frame / fps : 0;
    return kPalette[static_cast<std::size_t>((quadrant + turn) % 4)];
}

bool WriteClip(const ClipSpec& spec, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "clip " + path + ": " + why;
        return false;
    };
    if (spec.width < 2 || spec.height < 2 || spec.width % 2 || spec.height % 2 || spec.fps < 1 || spec.frames < 1)
        return fail("width and height must be even and at least 2, fps and frames at least 1");
    Writer w;
    const bool mp4 = spec.codec == ClipCodec::H264;
    if (avformat_alloc_output_context2(&w.fmt, nullptr, mp4 ? "mp4" : "webm", path.c_str()) < 0 || !w.fmt)
        return fail("no muxer");
    const char* encName = spec.codec == ClipCodec::H264 ? "libx264" : spec.codec == ClipCodec::VP8 ? "libvpx"
                                                                                                   : "libvpx-vp9";
    const AVCodec* vc = avcodec_find_encoder_by_name(encName);
    if (!vc) return fail(std::string("encoder ") + encName + " missing");
    w.venc = avcodec_alloc_context3(vc);
    w.venc->width = spec.width;
    w.venc->height = spec.height;
    w.venc->time_base = AVRational{1, spec.fps};
    w.venc->framerate = AVRational{spec.fps, 1};
    w.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    w.venc->gop_size = spec.fps;
    w.venc->max_b_frames = 0;
    w.venc->thread_count = 1;
    // Formats such as mp4 keep the codec setup in the file header rather than in the packets. The
    // flag has to be set before avcodec_open2 to take effect.
    if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* vopts = nullptr;
    if (spec.codec == ClipCodec::H264) {
        av_dict_set(&vopts, "preset", "veryfast", 0);
        av_dict_set(&vopts, "crf", spec.busy ? "23" : "16", 0);
    } else {
        w.venc->bit_rate = 0;
        av_dict_set(&vopts, "crf", spec.busy ? "30" : "12", 0);
        // This option overrides the bit_rate of 0 set above. For VP9, 0 lets crf alone set the
        // quality; VP8 needs a real bitrate beside crf, which then acts as a ceiling.
        av_dict_set(&vopts, "b", spec.codec == ClipCodec::VP8 ? "2M" : "0", 0);
        av_dict_set(&vopts, "deadline", "realtime", 0);
        av_dict_set(&vopts, "cpu-used", "8", 0);
    }
    int r = avcodec_open2(w.venc, vc, &vopts);
    av_dict_free(&vopts);
    if (r < 0) return fail("video encoder refused: " + AvError(r));
    w.vst = avformat_new_stream(w.fmt, nullptr);
    w.vst->time_base = w.venc->time_base;
    // Must follow avcodec_open2, which fills in the extradata copied here.
    avcodec_parameters_from_context(w.vst->codecpar, w.venc);

    if (spec.withAudio) {
        const AVCodec* ac = avcodec_find_encoder_by_name(mp4 ? "aac" : "libvorbis");
        if (!ac) return fail("audio encoder missing");
        w.aenc = avcodec_alloc_context3(ac);
        w.aenc->sample_rate = 44100;
        av_channel_layout_default(&w.aenc->ch_layout, 1);
        // The tone loop below writes floats into plane 0 alone, so this has to come out as a float
        // format; mono leaves just the one plane to fill.
        w.aenc->sample_fmt = ac->sample_fmts ? ac->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        w.aenc->bit_rate = 64000;
        w.aenc->time_base = AVRational{1, 44100};
        if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) w.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        r = avcodec_open2(w.aenc, ac, nullptr);
        if (r < 0) return fail("audio encoder refused: " + AvError(r));
        w.ast = avformat_new_stream(w.fmt, nullptr);
        w.ast->time_base = w.aenc->time_base;
        avcodec_parameters_from_context(w.ast->codecpar, w.aenc);
    }

    r = avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r < 0) return fail("cannot write: " + AvError(r));
    AVDictionary* mopts = nullptr;
    // A fixed muxer stamp so the generator writes the same bytes on every run.
    av_dict_set(&mopts, "fflags", "+bitexact", 0);
    w.fmt->flags |= AVFMT_FLAG_BITEXACT;
    r = avformat_write_header(w.fmt, &mopts);
    av_dict_free(&mopts);
    if (r < 0) return fail("header: " + AvError(r));
    w.headerWritten = true;

    w.pkt = av_packet_alloc();
    w.vframe = av_frame_alloc();
    w.vframe->format = AV_PIX_FMT_YUV420P;
    w.vframe->width = spec.width;
    w.vframe->height = spec.height;
    if (av_frame_get_buffer(w.vframe, 0) < 0) return fail("out of memory");
    w.sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(spec.width) * spec.height * 3);
    for (int i = 0; i < spec.frames; ++i) {
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x) {
                std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * spec.width + x) * 3];
                if (spec.busy) {
                    // Moving rings over sliding gradients: every block changes every frame, as in filmed video.
                    const int ring = ((x - spec.width / 2 + i * 7) * (x - spec.width / 2 + i * 7) +
                                      (y - spec.height / 2) * (y - spec.height / 2)) / 64;
                    // The casts wrap modulo 256, so values outside the byte range repeat the
                    // gradient: -5 becomes 251.
                    p[0] = static_cast<std::uint8_t>(ring * 5);
                    p[1] = static_cast<std::uint8_t>(x + i * 3);
                    p[2] = static_cast<std::uint8_t>(y * 2 - i * 5);
                    continue;
                }
                const int q = (y >= spec.height / 2 ? 2 : 0) + (x >= spec.width / 2 ? 1 : 0);
                const Rgb c = ClipColour(q, i, spec.fps);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        // The encoder may still hold a reference to the last frame's buffer; in that case this
        // switches to a fresh copy.
        if (av_frame_make_writable(w.vframe) < 0) return fail("out of memory");
        const std::uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {spec.width * 3};
        sws_scale(w.sws, src, srcStride, 0, spec.height, w.vframe->data, w.vframe->linesize);
        w.vframe->pts = i;
        r = avcodec_send_frame(w.venc, w.vframe);
        if (r < 0 || (r = w.Drain(w.venc, w.vst)) < 0) return fail("encoding: " + AvError(r));
    }
    // A null frame starts the flush, after which Drain collects the packets still held back.
    r = avcodec_send_frame(w.venc, nullptr);
    if (r < 0 || (r = w.Drain(w.venc, w.vst)) < 0) return fail("encoding: " + AvError(r));

    if (w.aenc) {
        const int chunk = w.aenc->frame_size > 0 ? w.aenc->frame_size : 1024;
        const long total = static_cast<long>(44100.0 * spec.frames / spec.fps);
        w.aframe = av_frame_alloc();
        w.aframe->format = w.aenc->sample_fmt;
        w.aframe->nb_samples = chunk;
        w.aframe->sample_rate = 44100;
        av_channel_layout_copy(&w.aframe->ch_layout, &w.aenc->ch_layout);
        if (av_frame_get_buffer(w.aframe, 0) < 0) return fail("out of memory");
        // The last chunk is full length too: 50 frames at 25 fps need 88200 samples, and 87 chunks
        // of 1024 give 89088, so the tone outlasts the picture by 888 samples.
        for (long start = 0; start < total; start += chunk) {
            if (av_frame_make_writable(w.aframe) < 0) return fail("out of memory");
            auto* out = reinterpret_cast<float*>(w.aframe->data[0]);
            for (int i = 0; i < chunk; ++i)
                out[i] = 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (start + i) / 44100.0));
            w.aframe->pts = start;
            r = avcodec_send_frame(w.aenc, w.aframe);
            if (r < 0 || (r = w.Drain(w.aenc, w.ast)) < 0) return fail("audio encoding: " + AvError(r));
        }
        r = avcodec_send_frame(w.aenc, nullptr);
        if (r < 0 || (r = w.Drain(w.aenc, w.ast)) < 0) return fail("audio encoding: " + AvError(r));
    }
    // Writes out packets still queued for interleaving and completes the file, so both encoders
    // must be flushed by now. The file itself is closed by ~Writer on return.
    r = av_write_trailer(w.fmt);
    if (r < 0) return fail("trailer: " + AvError(r));
    return true;
}

}  // namespace engine::video
