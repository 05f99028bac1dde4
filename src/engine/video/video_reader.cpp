/*
 * Turns MP4 or WebM bytes held in memory into RGBA frames and interleaved float audio through the
 * FFmpeg libraries. Open checks the container, codec and frame size before it creates the decoder;
 * ReadFrame then pulls a picture through Demux::Next, and Convert flips it, converts its pixels
 * and sets its time. ReadAudio runs a second Demux over the same bytes, so the video's read
 * position is untouched. The first fault is kept in error_ and makes ReadFrame and Rewind return
 * false from then on, while a plain end is undone by Rewind.
 */
#include "engine/video/video_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace engine::video {

namespace {

constexpr int kIoBufferSize = 32 * 1024;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The libraries' own console output stays off: every fault reaches the log as our one error line.
struct QuietLibraries {
    QuietLibraries() { av_log_set_level(AV_LOG_QUIET); }
};

// A demuxer's name can be a list such as "mov,mp4,m4a,3gp,3g2,mj2" or "matroska,webm", hence the
// substring search instead of a comparison.
bool AllowedContainer(const char* name) {
    if (!name) return false;
    const std::string n = name;
    return n.find("mp4") != std::string::npos || n.find("mov") != std::string::npos ||
           n.find("matroska") != std::string::npos || n.find("webm") != std::string::npos;
}

bool AllowedVideoCodec(AVCodecID id) {
    return id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9;
}

bool AllowedAudioCodec(AVCodecID id) {
    return id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_OPUS || id == AV_CODEC_ID_VORBIS;
}

// One demuxer over the shared bytes with its decoder for one stream.
struct Demux {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    // Stays between 0 and the size of the bytes; Read and Seek are what move it.
    std::int64_t pos = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // True once the decoder was told that no more packets come; Rewind has to clear it.
    bool flushed = false;

    // The free calls accept null, so a Demux whose opening stopped halfway can be destroyed too.
    // The container goes before `io`, which it reads through, and since `io` is our own, closing
    // the container does not free it.
    ~Demux() {
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
        if (io) {
            // Freed through `io` and not through the pointer first allocated, because the library
            // may have replaced the buffer.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* opaque, std::uint8_t* buf, int size) {
        auto* d = static_cast<Demux*>(opaque);
        const auto total = static_cast<std::int64_t>(d->bytes->size());
        // The end must be reported as AVERROR_EOF; a return of 0 is not an end of file to the
        // library.
        if (d->pos >= total || size <= 0) return AVERROR_EOF;
        // The minimum is taken in 64 bits before narrowing: a request for 32768 bytes at position
        // 40000 of a 50000-byte file gives 10000.
        const int n = static_cast<int>(std::min<std::int64_t>(size, total - d->pos));
        std::memcpy(buf, d->bytes->data() + d->pos, static_cast<std::size_t>(n));
        d->pos += n;
        return n;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* d = static_cast<Demux*>(opaque);
        const auto total = static_cast<std::int64_t>(d->bytes->size());
        // AVSEEK_FORCE is a flag added to the mode and would make the comparisons below fail.
        whence &= ~AVSEEK_FORCE;
        // This mode asks for the total length and must not move the position.
        if (whence == AVSEEK_SIZE) return total;
        std::int64_t target = 0;
        if (whence == SEEK_SET) target = offset;
        else if (whence == SEEK_CUR) target = d->pos + offset;
        else if (whence == SEEK_END) target = total + offset;
        else return -1;
        // The end itself is a valid target, where the next Read reports the end of file. A refused
        // seek leaves the position as it was.
        if (target < 0 || target > total) return -1;
        d->pos = target;
        return target;
    }

    // Opens the container; empty on success, else the reason.
    std::string OpenContainer() {
        // A function-local static is built once, even if several workers open files at the same
        // time; the log level it sets holds for the whole process.
        static QuietLibraries quiet;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        if (!buffer) return "out of memory";
        // The callbacks get `this`, so a Demux must stay at its address once opened. The null
        // callback is the one for writing: the bytes are only read.
        io = avio_alloc_context(buffer, kIoBufferSize, 0, this, &Demux::Read, nullptr, &Demux::Seek);
        if (!io) {
            // Until `io` exists the destructor cannot reach the buffer, so it is freed by hand
            // here.
            av_free(buffer);
            return "out of memory";
        }
        fmt = avformat_alloc_context();
        if (!fmt) return "out of memory";
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary* opts = nullptr;
        // The demuxers are limited before probing, so data of other formats is not handed to their
        // parsers.
        av_dict_set(&opts, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm", 0);
        av_dict_set(&opts, "codec_whitelist", "h264,vp8,vp9,aac,opus,vorbis", 0);
        // This limit is in bytes, and the next one in microseconds, so stream analysis looks at up
        // to 5 seconds.
        av_dict_set(&opts, "probesize", "5000000", 0);
        av_dict_set(&opts, "analyzeduration", "5000000", 0);
        // On failure this call frees the context and sets fmt to null, so the destructor has only
        // `io` left to release.
        const int r = avformat_open_input(&fmt, nullptr, nullptr, &opts);
        av_dict_free(&opts);
        if (r < 0) return "not a video file we read (MP4 or WebM): " + AvError(r);
        if (!AllowedContainer(fmt->iformat ? fmt->iformat->name : nullptr))
            return std::string("container '") + (fmt->iformat ? fmt->iformat->name : "?") + "' is not MP4 or WebM";
        // Reads some packets to fill in stream parameters that the header may lack, such as the
        // frame size that Open checks.
        const int s = avformat_find_stream_info(fmt, nullptr);
        if (s < 0) return "stream information unreadable: " + AvError(s);
        return {};
    }

    // Needs an opened container and a valid stream index; both callers make sure of that first.
    std::string OpenDecoder(int index) {
        stream = index;
        AVCodecParameters* par = fmt->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return "no decoder for the stream";
        dec = avcodec_alloc_context3(codec);
        if (!dec) return "out of memory";
        if (avcodec_parameters_to_context(dec, par) < 0) return "stream parameters unreadable";
        dec->thread_count = 1;  // the player's worker is the one decoding thread
        // Covers a stream whose picture grows later on, which the size check in Open cannot see.
        dec->max_pixels = kMaxVideoPixels;
        AVDictionary* opts = nullptr;
        const int r = avcodec_open2(dec, codec, &opts);
        av_dict_free(&opts);
        if (r < 0) return "decoder refused the stream: " + AvError(r);
        pkt = av_packet_alloc();
        frame = av_frame_alloc();
        if (!pkt || !frame) return "out of memory";
        return {};
    }

    // The next decoded frame of the stream: 1, 0 at the end, a negative AVERROR on a fault.
    int Next() {
        for (;;) {
            // The decoder is drained before it is fed, since one packet can give no frame or
            // several; EAGAIN means that it needs another packet.
            const int r = avcodec_receive_frame(dec, frame);
            if (r == 0) return 1;
            if (r == AVERROR_EOF) return 0;
            if (r != AVERROR(EAGAIN)) return r;
            if (flushed) return 0;
            const int rd = av_read_frame(fmt, pkt);
            if (rd < 0) {
                // A read error at the end of the bytes counts as a normal end, so a file cut short
                // still plays the frames it holds.
                if (rd != AVERROR_EOF && !avio_feof(fmt->pb)) return rd;
                flushed = true;
                // A null packet makes the decoder give out the frames it still holds back for
                // reordering; without it the last ones would be lost.
                const int f = avcodec_send_packet(dec, nullptr);
                if (f < 0 && f != AVERROR_EOF) return f;
                continue;
            }
            if (pkt->stream_index != stream) {
                av_packet_unref(pkt);
                continue;
            }
            const int sp = avcodec_send_packet(dec, pkt);
            // Released whether or not the decoder took it, as av_read_frame fills the same packet
            // again.
            av_packet_unref(pkt);
            if (sp < 0 && sp != AVERROR(EAGAIN)) return sp;
        }
    }
};

double Seconds(std::int64_t ts, AVRational base) {
    if (ts == AV_NOPTS_VALUE) return 0;
    // For example, 1024 ticks in a base of 1/15360 are 0.067 s, one frame at 15 fps.
    return static_cast<double>(ts) * av_q2d(base);
}

}  // namespace

struct VideoReader::Impl {
    Demux video;
    SwsContext* sws = nullptr;
    int swsWidth = 0, swsHeight = 0, swsFormat = -1;
    std::int64_t startTime = 0;
    ~Impl() { sws_freeContext(sws); }
};

// Defined here because destroying impl_ needs the complete Impl.
VideoReader::~VideoReader() = default;

bool VideoReader::Fail(const std::string& reason) {
    // Only the first reason is kept, so a later failure that follows from it does not hide the
    // cause.
    if (error_.empty()) error_ = "Video " + source_ + ": " + reason;
    atEnd_ = true;
    return false;
}

std::unique_ptr<VideoReader> VideoReader::OpenFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<VideoReader> {
        if (error) *error = "Video " + path + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    // The size is checked before the buffer is allocated, so a huge file costs no memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read the file (" + ec.message() + ")");
    if (size > kMaxVideoBytes) return fail("file of " + std::to_string(size) + " bytes is over the limit");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
    // An empty file skips the read and gets its error from Open.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size)))
        return fail("cannot read the file");
    return Open(std::move(bytes), path, error);
}

std::unique_ptr<VideoReader> VideoReader::Open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                               std::string source, std::string* error) {
    std::unique_ptr<VideoReader> r(new VideoReader());
    r->source_ = std::move(source);
    auto fail = [&](const std::string& why) -> std::unique_ptr<VideoReader> {
        if (error) *error = "Video " + r->source_ + ": " + why;
        return nullptr;
    };
    if (!bytes || bytes->empty()) return fail("empty file");
    if (bytes->size() > kMaxVideoBytes)
        return fail("file of " + std::to_string(bytes->size()) + " bytes is over the limit");
    r->impl_ = std::make_unique<Impl>();
    Demux& d = r->impl_->video;
    // The bytes must be in place before the container is opened, because probing already calls
    // Read.
    d.bytes = std::move(bytes);
    if (auto why = d.OpenContainer(); !why.empty()) return fail(why);
    const int index = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return fail("no video stream");
    AVStream* st = d.fmt->streams[index];
    if (!AllowedVideoCodec(st->codecpar->codec_id))
        return fail(std::string("codec '") + avcodec_get_name(st->codecpar->codec_id) + "' is not H.264, VP8 or VP9");
    const int w = st->codecpar->width, h = st->codecpar->height;
    // Each side is limited before the product is formed, and the product is taken in 64 bits so
    // that it cannot overflow.
    if (w < 1 || h < 1 || w > kMaxVideoSide || h > kMaxVideoSide ||
        static_cast<std::int64_t>(w) * h > kMaxVideoPixels)
        return fail("frame size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    if (auto why = d.OpenDecoder(index); !why.empty()) return fail(why);
    r->width_ = w;
    r->height_ = h;
    r->codecName_ = avcodec_get_name(st->codecpar->codec_id);
    const AVRational rate = av_guess_frame_rate(d.fmt, st, nullptr);
    // An unknown rate becomes 0, which callers have to expect before dividing by it.
    r->frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // The stream's own duration counts in its time base, the container's in AV_TIME_BASE units
    // (microseconds), hence the two conversions.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) r->duration_ = Seconds(st->duration, st->time_base);
    else if (d.fmt->duration > 0) r->duration_ = static_cast<double>(d.fmt->duration) / AV_TIME_BASE;
    // Where the file states no count it is estimated: 2 s at 15 fps give 30, and an unknown
    // duration or rate gives 0.
    r->frameCountHint_ = st->nb_frames > 0 ? static_cast<long>(st->nb_frames)
                                           : static_cast<long>(std::lround(r->duration_ * r->frameRate_));
    r->impl_->startTime = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const int audio = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Sound in another codec does not fail the opening; the video is then read without it.
    if (audio >= 0 && AllowedAudioCodec(d.fmt->streams[audio]->codecpar->codec_id)) r->audioStream_ = audio;
    return r;
}

bool VideoReader::Convert(VideoFrame& out) {
    AVFrame* f = impl_->video.frame;
    const int w = f->width, h = f->height;
    // Checked again because the decoded picture can differ in size from what the container stated.
    if (w < 1 || h < 1 || w > kMaxVideoSide || h > kMaxVideoSide || static_cast<std::int64_t>(w) * h > kMaxVideoPixels)
        return Fail("decoded frame size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    const auto format = static_cast<AVPixelFormat>(f->format);
    if (format == AV_PIX_FMT_NONE || !sws_isSupportedInput(format)) return Fail("unsupported pixel format");
    // The context is reused while size and format stay the same, and replaced when either changes.
    impl_->sws = sws_getCachedContext(impl_->sws, w, h, format, w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr);
    if (!impl_->sws) return Fail("pixel conversion unavailable");
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // A negative stride from the last row writes the picture bottom-up.
    std::uint8_t* dst[4] = {out.rgba.data() + static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(w) * 4,
                            nullptr, nullptr, nullptr};
    // At 160x90 a row is 640 bytes, so writing starts at byte 89 * 640 = 56960 and steps by -640;
    // the top row of the picture ends up last in memory.
    int dstStride[4] = {-w * 4, 0, 0, 0};
    sws_scale(impl_->sws, f->data, f->linesize, 0, h, dst, dstStride);
    const AVStream* st = impl_->video.fmt->streams[impl_->video.stream];
    std::int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) ts = f->pts;
    // Times count from the stream's start, so a file whose first timestamp is not 0 still begins
    // near 0.
    out.time = ts == AV_NOPTS_VALUE ? 0 : Seconds(ts - impl_->startTime, st->time_base);
    if (!std::isfinite(out.time) || out.time < 0) out.time = 0;
    av_frame_unref(f);
    return true;
}

bool VideoReader::ReadFrame(VideoFrame& out) {
    if (!impl_ || !error_.empty() || atEnd_) return false;
    const int r = impl_->video.Next();
    if (r == 0) {
        atEnd_ = true;
        return false;
    }
    if (r < 0) return Fail("damaged video data (" + AvError(r) + ")");
    return Convert(out);
}

bool VideoReader::Rewind() {
    if (!impl_ || !error_.empty()) return false;
    Demux& d = impl_->video;
    // The backward flag picks a key frame at or before the start; decoding has to begin at one.
    const int r = av_seek_frame(d.fmt, d.stream, impl_->startTime, AVSEEK_FLAG_BACKWARD);
    if (r < 0) return Fail("cannot go back to the start (" + AvError(r) + ")");
    // Takes the decoder out of its drained state, in which it would go on reporting the end. The
    // `flushed` flag below must be cleared with it, or Next would stop at the first EAGAIN.
    avcodec_flush_buffers(d.dec);
    d.flushed = false;
    atEnd_ = false;
    return true;
}

bool VideoReader::ReadAudio(AudioTrack& out) {
    if (!impl_ || audioStream_ < 0) return false;
    Demux a;
    a.bytes = impl_->video.bytes;
    if (auto why = a.OpenContainer(); !why.empty()) return Fail("audio: " + why);
    if (audioStream_ >= static_cast<int>(a.fmt->nb_streams)) return Fail("audio stream missing");
    if (auto why = a.OpenDecoder(audioStream_); !why.empty()) return Fail("audio: " + why);
    const int channels = a.dec->ch_layout.nb_channels;
    const int rate = a.dec->sample_rate;
    if (channels < 1 || channels > 8 || rate < 8000 || rate > 192000) return Fail("audio format out of range");
    // Counts single floats, not moments in time: one second of stereo at 48000 Hz adds 96000.
    const auto cap = static_cast<std::size_t>(kMaxAudioSeconds * rate) * static_cast<std::size_t>(channels);
    out.channels = channels;
    out.sampleRate = rate;
    out.interleaved.clear();
    for (;;) {
        const int r = a.Next();
        if (r == 0) break;
        if (r < 0) return Fail("damaged audio data (" + AvError(r) + ")");
        AVFrame* f = a.frame;
        // The track has one rate and one channel count for all its samples, so a change halfway
        // cannot be stored.
        if (f->ch_layout.nb_channels != channels || f->sample_rate != rate) return Fail("audio format changes");
        const int n = f->nb_samples;
        // A block that would cross the cap is dropped whole, and what was gathered before it still
        // counts as a success.
        if (n < 0 || out.interleaved.size() + static_cast<std::size_t>(n) * channels > cap) {
            av_frame_unref(f);
            break;  // the rest is beyond the length we keep
        }
        const auto fmt = static_cast<AVSampleFormat>(f->format);
        const bool planar = av_sample_fmt_is_planar(fmt) != 0;
        auto sample = [&](int i, int c) -> float {
            // Planar audio keeps one array per channel, packed audio mixes them: in stereo, sample
            // 5 of channel 1 is index 5 of plane 1, or index 11 of plane 0.
            const int plane = planar ? c : 0;
            const int idx = planar ? i : i * channels + c;
            const std::uint8_t* p = f->extended_data[plane];
            // Mapping to the packed name lets one case serve both layouts of a sample type.
            switch (av_get_packed_sample_fmt(fmt)) {
                case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(p)[idx];
                case AV_SAMPLE_FMT_DBL: return static_cast<float>(reinterpret_cast<const double*>(p)[idx]);
                case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(p)[idx] / 32768.0f;
                case AV_SAMPLE_FMT_S32:
                    return static_cast<float>(reinterpret_cast<const std::int32_t*>(p)[idx] / 2147483648.0);
                // Unsigned 8-bit sound is silent at 128, so 0 becomes -1.0 and 255 about 0.992.
                case AV_SAMPLE_FMT_U8: return (p[idx] - 128) / 128.0f;
                default: return 0.0f;
            }
        };
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) {
                float v = sample(i, c);
                // Tested before the clamp, which would let NaN through because its comparisons
                // with NaN are false.
                if (!(v == v)) v = 0;  // NaN
                out.interleaved.push_back(std::clamp(v, -1.0f, 1.0f));
            }
        av_frame_unref(f);
    }
    // A track without samples gives false but sets no error, so the video can still be read.
    return !out.interleaved.empty();
}

}  // namespace engine::video
