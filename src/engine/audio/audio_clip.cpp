#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#define STB_VORBIS_HEADER_ONLY  // declarations only: the decoder itself comes compiled in libstb
#include <stb/stb_vorbis.h>

namespace engine::audio {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

ClipLoadResult Fail(const std::string& name, const std::string& what) {
    return {nullptr, "Audio clip '" + name + "': " + what};
}

// Converts one little-endian sample of the given encoding to float in [-1, 1].
float ConvertSample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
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
    switch (bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        case 16: return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                       static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24);
            return static_cast<float>(v / 2147483648.0);
        }
        default: return static_cast<float>(static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(interleaved)), channels_(channels), sampleRate_(sampleRate) {}

ClipPtr AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels, int sampleRate) {
    if (channels < 1 || channels > 8 || sampleRate <= 0) return nullptr;
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<std::size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(interleaved), channels, sampleRate);
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= frameCount()) return 0.0f;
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
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = d + pos;
        const std::size_t chunkSize = ReadU32(chunk + 4);
        const std::size_t body = pos + 8;
        if (chunkSize > size - body) {
            std::string id(reinterpret_cast<const char*>(chunk), 4);
            return Fail(name, "chunk '" + id + "' at byte " + std::to_string(pos) + " runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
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
            data = d + body;
            dataSize = chunkSize;
        }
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
    const std::size_t frames = dataSize / frameBytes;
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::clamp(ConvertSample(data + i * bytesPerSample, bits, isFloat), -1.0f, 1.0f);
    return {std::make_shared<AudioClip>(name, std::move(samples), channels, static_cast<int>(rate)), {}};
}

ClipLoadResult AudioClip::DecodeOgg(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Fail(name, "file too large");
    int channels = 0, rate = 0;
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames < 0 || !output) {
        std::free(output);
        return Fail(name, "malformed or unsupported Ogg Vorbis data");
    }
    if (channels < 1 || channels > 8 || rate <= 0) {
        std::free(output);
        return Fail(name, "unsupported Ogg Vorbis stream layout");
    }
    std::vector<float> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = output[i] / 32768.0f;
    std::free(output);
    return {std::make_shared<AudioClip>(name, std::move(samples), channels, rate), {}};
}

ClipLoadResult AudioClip::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path, "cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Fail(path, "read error");
    return Decode(bytes, path);
}

}  // namespace engine::audio
