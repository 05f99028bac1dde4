/*
 * Computes a digest over memory or a file through one shared path. HexOf and HexOfFile each hand
 * Run a feed callback. Run owns the OpenSSL context, passes the callback an update function and
 * turns the final bytes into text with ToHex. The callback reports its own failure text, so Run
 * adds text only for init and finalise.
 */
#include "platform/digest/digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

namespace platform::digest {
namespace {

struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

const EVP_MD* Md(Algorithm a) { return a == Algorithm::Sha1 ? EVP_sha1() : EVP_md5(); }

// Takes the oldest code from OpenSSL's per-thread error queue, then empties the queue so that a
// later failure cannot report a leftover entry.
std::string OpenSslError(const char* what) {
    std::string text = what;
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += ": ";
        text += buf;
    }
    ERR_clear_error();
    return text;
}

// Runs init, feeds chunks through `feed` (which returns false on a read failure), then finalises.
template <class Feed>
std::optional<std::string> Run(Algorithm algorithm, Feed&& feed, std::string* error) {
    Ctx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Md(algorithm), nullptr) != 1) {
        if (error) *error = OpenSslError("digest init failed");
        return std::nullopt;
    }
    // An empty chunk counts as success without reaching OpenSSL, so an empty span with a null
    // pointer is fine.
    auto update = [&](const void* data, size_t size) {
        return size == 0 || EVP_DigestUpdate(ctx.get(), data, size) == 1;
    };
    if (!feed(update, error)) return std::nullopt;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out, &len) != 1) {
        if (error) *error = OpenSslError("digest final failed");
        return std::nullopt;
    }
    return ToHex({out, len});
}

}  // namespace

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High nibble first: 0x0a gives "0" and then "a".
        s += kDigits[b >> 4];
        s += kDigits[b & 0xF];
    }
    return s;
}

std::optional<std::string> HexOf(Algorithm algorithm, std::span<const std::uint8_t> bytes, std::string* error) {
    return Run(
        algorithm,
        [&](auto& update, std::string* err) {
            if (update(bytes.data(), bytes.size())) return true;
            if (err) *err = OpenSslError("digest update failed");
            return false;
        },
        error);
}

std::optional<std::string> HexOfFile(Algorithm algorithm, const std::filesystem::path& file, std::string* error) {
    return Run(
        algorithm,
        [&](auto& update, std::string* err) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                if (err) *err = "cannot open " + file.string();
                return false;
            }
            std::vector<char> buf(64 * 1024);
            // The last read usually comes up short and sets eof and fail together, yet gcount
            // still holds its bytes, so they are hashed before the stream is tested again. A file
            // of 100000 bytes arrives as 65536 and 34464.
            while (in) {
                in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
                const auto got = static_cast<size_t>(in.gcount());
                if (!update(buf.data(), got)) {
                    if (err) *err = OpenSslError("digest update failed");
                    return false;
                }
            }
            // Reaching the end also sets failbit, so only badbit tells a real read error.
            if (in.bad()) {
                if (err) *err = "read error in " + file.string();
                return false;
            }
            return true;
        },
        error);
}

}  // namespace platform::digest
