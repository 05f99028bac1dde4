#pragma once
// Message digests as lower-case hexadecimal text (40 characters for SHA-1, 32 for MD5), on OpenSSL's EVP
// interface. A failure (an unreadable file, a refused digest) gives nothing and, when given, sets *error.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::digest {

enum class Algorithm { Sha1, Md5 };

std::optional<std::string> HexOf(Algorithm algorithm, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<std::string> HexOfFile(Algorithm algorithm, const std::filesystem::path& file, std::string* error = nullptr);

inline std::optional<std::string> Sha1Hex(std::string_view bytes, std::string* error = nullptr) {
    return HexOf(Algorithm::Sha1, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
}
inline std::optional<std::string> Md5Hex(std::span<const std::uint8_t> bytes, std::string* error = nullptr) {
    return HexOf(Algorithm::Md5, bytes, error);
}
inline std::optional<std::string> Md5Hex(std::string_view bytes, std::string* error = nullptr) {
    return HexOf(Algorithm::Md5, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
}

// Lower-case hex of raw bytes ("0a1b...").
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace platform::digest
