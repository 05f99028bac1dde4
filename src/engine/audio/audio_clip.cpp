/*
 * Turns the bytes of a sound file into interleaved float samples. LoadFile reads the whole file
 * and hands it to Decode, which picks the WAV or the Ogg decoder by the first four bytes and not
 * by the file's name. Both decoders check layout and length against the same limits, pass their
 * samples through ClampSample, and return either a clip or an error text. The Ogg decoder lets
 * vorbisfile pull from the byte buffer through the Mem callbacks.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <vorbis/vorbisfile.h>

namespace engine::audio {

namespace {

// Built byte by byte, so the address need not be aligned and the host's byte order does not
// matter. The caller must have checked that four bytes are there. The bytes 44 AC 00 00 give
// 44100.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A null clip marks the failure, and the text names the clip it belongs to.
ClipLoadResult Fail(const std::string& name, const std::string& what) {
    return {nullptr, "Audio clip '" + name + "': " + what};
}

// vorbisfile reads the clip from memory through these callbacks.
struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    // Stays within 0..size: MemRead advances by no more than is left and MemSeek refuses targets
    // outside. The subtraction size - pos relies on this, as it would wrap otherwise.
    std::size_t pos;
};

std::size_t MemRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    // Whole items only, as fread does: with size 4, count 10 and 10 bytes left, n is 2 and 8 bytes
    // are copied. At the end n is 0, which vorbisfile takes as the end of the data.
    const std::size_t n = std::min(count, (s->size - s->pos) / size);
    std::memcpy(out, s->data + s->pos, n * size);
    s->pos += n * size;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemorySource*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                                                                    : static_cast<ogg_int64_t>(s->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    // The offset is compared before it is added, so the sum cannot overflow or land outside the
    // buffer. With size 100 and pos 40, SEEK_CUR accepts -40 to 60. The position just past the
    // last byte is allowed, because vorbisfile seeks to the end to learn the length.
    if (offset < -base || offset > static_cast<ogg_int64_t>(s->size) - base) return -1;
    s->pos = static_cast<std::size_t>(base + offset);
    return 0;
}

// The value fits a long because DecodeOgg turns away larger buffers first.
long MemTell(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

std::string VorbisError(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "damaged Vorbis header";
        case OV_EREAD: return "read error";
        case OV_EBADLINK: return "damaged Ogg stream";
        default: return "malformed Ogg Vorbis data (code " + std::to_string(code) + ")";
    }
}

// Converts one little-endian sample of the given encoding to float in [-1, 1].
float ConvertSample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            // The bits are copied with memcpy, since reading an integer through a float pointer
            // would break the aliasing rules.
            std::uint32_t u = ReadU32(p);
            float f;
            std::memcpy(&f, &u, sizeof f);
            return f;
        }
        std::uint64_t u = static_cast<std::uint64_t>(ReadU32(p)) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return static_cast<float>(d);
    }
    // Integer samples are divided by half their range, so the lowest value becomes exactly -1: in
    // 16 bits, -32768 gives -1 and 32767 gives about 0.99997.
    switch (bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        case 16: return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the 32-bit value, so the sample's sign bit lands
            // on the integer's and needs no extension. The bytes 00 00 80 become the lowest 32-bit
            // value, hence -1.
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24);
            return static_cast<float>(v / 2147483648.0);
        }
        // Only 32-bit integers get here, as DecodeWav has refused the other sizes.
        default: return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(interleaved)), channels_(channels), sampleRate_(sampleRate) {}

ClipPtr AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels, int sampleRate) {
    // Must come before the trim below, which divides by the channel count.
    if (channels < 1 || channels > 8 || sampleRate <= 0) return nullptr;
    // Drops an incomplete last frame: 7 stereo samples become 6.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(interleaved), channels, sampleRate);
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= frameCount()) return 0.0f;
    // A channel the clip lacks reads the first one, so a mono clip sounds the same on both sides.
    if (channel >= channels_) channel = 0;
    return samples_[frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
}

ClipLoadResult AudioClip::Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, name);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, name);
    return Fail(name, "unknown audio format (neither RIFF/WAVE nor Ogg)");
}

ClipLoadResult AudioClip::DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::uint8_t* d = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF/WAVE file");

    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFmt = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    // Continues while a full 8-byte chunk header fits; fewer trailing bytes are ignored.
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = d + pos;
        const std::size_t chunkSize = ReadU32(chunk + 4);
        const std::size_t body = pos + 8;
        // The loop condition keeps body within size, so this subtraction cannot wrap, whereas
        // adding the file's own chunkSize to body could where size_t is 32 bits.
        if (chunkSize > size - body) {
            std::string id(reinterpret_cast<const char*>(chunk), 4);
            return Fail(name, "chunk '" + id + "' at byte " + std::to_string(pos) + " runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16, and the extensible sub-format code at byte 26.
            if (chunkSize < 16) return Fail(name, "fmt chunk too short");
            format = ReadU16(d + body);
            channels = ReadU16(d + body + 2);
            rate = ReadU32(d + body + 4);
            bits = ReadU16(d + body + 14);
            if (format == 0xFFFE) {  // extensible: the real format code leads the sub-format GUID
                if (chunkSize < 26) return Fail(name, "extensible fmt chunk too short");
                format = ReadU16(d + body + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only noted here and converted after the loop, so the fmt chunk may also follow the
            // data. If a chunk is repeated, the last one counts.
            data = d + body;
            dataSize = chunkSize;
        }
        // A 5-byte chunk takes up 6. If the last pad byte is absent, pos ends one past size and
        // the loop stops.
        pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) return Fail(name, "missing fmt chunk");
    if (!data) return Fail(name, "missing data chunk");
    if (format != 1 && format != 3) return Fail(name, "unsupported format code " + std::to_string(format));
    const bool isFloat = format == 3;
    const bool bitsOk = isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk) return Fail(name, "unsupported sample size of " + std::to_string(bits) + " bits");
    if (channels < 1 || channels > 8) return Fail(name, "unsupported channel count " + std::to_string(channels));
    if (rate == 0 || rate > 384000) return Fail(name, "unsupported sample rate " + std::to_string(rate));

    const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
    const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
    // The checks above keep frameBytes above zero. An incomplete last frame is dropped: 1001 bytes
    // of 16-bit stereo, at 4 bytes a frame, give 250 frames.
    const std::size_t frames = dataSize / frameBytes;
    if (frames * static_cast<std::size_t>(channels) > kMaxClipSamples)
        return Fail(name, "longer than " + std::to_string(kMaxClipSamples) + " samples");
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = ClampSample(ConvertSample(data + i * bytesPerSample, bits, isFloat));
    return {std::make_shared<AudioClip>(name, std::move(samples), channels, static_cast<int>(rate)), {}};
}

ClipLoadResult AudioClip::DecodeOgg(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) return Fail(name, "file too large");
    MemorySource source{bytes.data(), bytes.size(), 0};
    // No close callback is given, because the source lives on this function's stack and owns
    // nothing.
    const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
    OggVorbis_File vf;
    if (int rc = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks); rc < 0) return Fail(name, VorbisError(rc));
    // Declared only after a successful open, since vorbisfile cleans up by itself when opening
    // fails. From here on each return clears the decoder, and does so while the source still
    // exists.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 8 || info->rate <= 0 || info->rate > 384000)
        return Fail(name, "unsupported Ogg Vorbis stream layout");
    // The first link's layout; the later links of a chained file must match it, as one clip has
    // one channel count and one rate.
    const int channels = info->channels;
    const long rate = info->rate;
    // The stream's own length, when it states one, is checked before anything is decoded.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0 && static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(channels) > kMaxClipSamples)
        return Fail(name, "longer than " + std::to_string(kMaxClipSamples) + " samples");

    std::vector<float> samples;
    // The length check above bounds this reservation.
    if (total > 0) samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(channels));
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        // Returns frames per channel, not samples: 1024 stereo frames add 2048 samples. The arrays
        // behind pcm belong to the decoder and hold only until the next read, so they are copied
        // in this round.
        const long got = ov_read_float(&vf, &pcm, 4096, &link);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: the decoder resynchronises
        if (got < 0) return Fail(name, VorbisError(static_cast<int>(got)));
        const vorbis_info* linkInfo = ov_info(&vf, link);
        if (!linkInfo || linkInfo->channels != channels || linkInfo->rate != rate)
            return Fail(name, "chained streams change the channel count or sample rate");
        // Checked again for each block, since the stream may state no length or a wrong one.
        if (samples.size() + static_cast<std::size_t>(got) * static_cast<std::size_t>(channels) > kMaxClipSamples)
            return Fail(name, "longer than " + std::to_string(kMaxClipSamples) + " samples");
        // The decoder gives one array per channel; frames on the outside and channels inside weave
        // them into left, right, left, right.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(ClampSample(pcm[c][i]));
    }
    return {std::make_shared<AudioClip>(name, std::move(samples), channels, static_cast<int>(rate)), {}};
}

ClipLoadResult AudioClip::LoadFile(const std::string& path) {
    std::error_code ec;
    // If the size cannot be read, the check is skipped and opening the file below reports a
    // missing one.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxClipFileBytes)
        return Fail(path, "file larger than " + std::to_string(kMaxClipFileBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path, "read error");
    // The path doubles as the clip's name, in error texts as well.
    return Decode(bytes, path);
}

}  // namespace engine::audio
