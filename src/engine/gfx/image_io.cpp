/*
 * Turns RGBA8 pixels into PNG or JPEG bytes and back, and moves both through files. A decode runs
 * from LoadImageFile to DecodeImage, which checks the byte count, picks the codec by the leading
 * bytes and calls DecodePng or DecodeJpegInto; both read the picture's size from the header before
 * they allocate pixels. An encode runs from SavePng or SaveJpg through EncodePng or EncodeJpg to
 * WriteFile, with an empty vector as the sign of failure. libjpeg errors leave by a long jump, so
 * the JPEG work sits in two functions without destructors, and the vectors and strings live in
 * their callers.
 */
#include "engine/gfx/image_io.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"

namespace engine::gfx {
namespace {

constexpr std::uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegMagic[3] = {0xFF, 0xD8, 0xFF};
// A progressive JPEG may hold any number of scans, each a full pass over the picture; real files use about 10.
constexpr int kMaxJpegScans = 100;

// Both encoders rely on this, since they pass the codec a bare pointer and no length. The sides
// are checked before the product is formed, so no negative value is cast and the largest product
// is 8192 * 8192 * 4 = 268435456 bytes. A 2x3 picture needs exactly 24 bytes.
bool SizeOk(int width, int height, std::size_t bytes) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

bool StartsWith(std::span<const std::uint8_t> bytes, const std::uint8_t* magic, std::size_t n) {
    // The length test comes first, so memcmp never reads past the end of a short input.
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

std::string SizeError(std::uint64_t w, std::uint64_t h, int maxSide) {
    return "image size " + std::to_string(w) + "x" + std::to_string(h) + " exceeds " + std::to_string(maxSide) +
           " per side";
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, const char* kind) {
    // The encoders return an empty vector on failure. Testing it before the open matters, because
    // opening with trunc would already have wiped an existing file.
    if (bytes.empty()) {
        LogError(std::string("image: cannot encode ") + kind + " for '" + path + "' (bad size or pixel count)");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogError("image: cannot open '" + path + "' for writing");
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only here, so the stream is tested after the close; a test
    // before it could miss a full disk.
    out.close();
    if (!out) {
        LogError("image: writing '" + path + "' failed");
        return false;
    }
    return true;
}

// --- PNG (libpng's simplified API keeps its error jumps inside the library) ---

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string& why) {
    // The header's size is read from IHDR before libpng sees the data, so no buffer is sized by a hostile header.
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        why = "PNG data without a header";
        return std::nullopt;
    }
    // PNG stores numbers with the high byte first. Each byte is widened to unsigned before its
    // shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int. The bytes 00
    // 00 02 80 give 2 * 256 + 128 = 640.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
    };
    // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so the width starts at
    // 16 and the height at 20. The 33 bytes required above cover the whole IHDR chunk: 8 + 4 + 4 +
    // 13 + 4.
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > std::uint32_t(limits.maxSide) || h > std::uint32_t(limits.maxSide)) {
        why = SizeError(w, h, limits.maxSide);
        return std::nullopt;
    }
    png_image png;
    // libpng expects a zeroed struct with only the version filled in before a read begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        why = std::string("PNG decoding failed (") + png.message + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    // The limits were checked against w and h, so the decoder must agree with them before its own
    // size is used for the buffer. The read has begun but will not be finished on this path, so
    // its state has to be freed here.
    if (png.width != w || png.height != h) {
        why = "PNG header changed while reading";
        png_image_free(&png);
        return std::nullopt;
    }
    // Setting the format makes libpng convert whatever the file holds, palette or grey included,
    // to four bytes per pixel. It has to precede PNG_IMAGE_SIZE, which computes the buffer size
    // from it.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows from the top down, which is the layout Image
    // promises.
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        why = std::string("PNG decoding failed (") + png.message + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return img;
}

// --- JPEG (libjpeg reports errors by a long jump back into the function that set it) ---

struct JpegErrors {
    // Has to stay the first member: libjpeg hands back only a pointer to mgr, and the handlers
    // cast that pointer to the whole JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The text is formatted before
// the jump, while the codec object is still intact, and the setjmp branch picks it up.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (corrupt data the library would paper over) refuse the image; trace messages are dropped.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    // libjpeg marks warnings with level -1 and trace messages with 0 and up.
    if (level < 0) OnJpegError(cinfo);
}

void OnJpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Scan 100 still passes and scan 101 stops the decode. This bounds the work a small file can
    // cause, which the size limits alone don't do.
    if (d->input_scan_number > kMaxJpegScans) {
        auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
        // This stop does not come from libjpeg, so there is no message code to format and the text
        // is written straight into the field that the setjmp branch copies.
        std::snprintf(e->message, sizeof e->message, "more than %d progressive scans", kMaxJpegScans);
        std::longjmp(e->jump, 1);
    }
}

// No object with a destructor lives in this frame (a long jump would skip it); `out` belongs to the caller.
bool DecodeJpegInto(const std::uint8_t* data, std::size_t size, const ImageLimits& limits, Image* out,
                    char* message) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    // A zeroed struct lets the error branch call jpeg_destroy_decompress even when creation itself
    // failed, as there is then no memory manager to tear down.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = OnJpegError;
    errors.mgr.emit_message = OnJpegMessage;
    errors.message[0] = 0;
    progress.progress_monitor = OnJpegProgress;
    // Has to be armed before the first libjpeg call that can fail, creation included. The message
    // buffer passed in must hold JMSG_LENGTH_MAX bytes, because the whole array is copied.
    if (setjmp(errors.jump)) {
        std::memcpy(message, errors.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Set only after creation, because jpeg_create_decompress clears the struct apart from a few
    // fields such as err and would erase an earlier assignment.
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > JDIMENSION(limits.maxSide) ||
        cinfo.image_height > JDIMENSION(limits.maxSide)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "image size %ux%u exceeds %d per side", cinfo.image_width,
                      cinfo.image_height, limits.maxSide);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // jpeg_read_header picks a default output colour space, so the choice has to come after it and
    // before jpeg_start_decompress. This one is a libjpeg-turbo extension that writes 255 as
    // alpha.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    // The rows below are spaced at four bytes per pixel and sized from these fields, so any other
    // layout would write outside its row.
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height) {
        std::snprintf(message, JMSG_LENGTH_MAX, "unexpected JPEG output layout");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->rgba.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4);
    const std::size_t stride = static_cast<std::size_t>(out->width) * 4;
    while (cinfo.output_scanline < cinfo.output_height) {
        // output_scanline advances with each row read, so the target address is worked out afresh
        // every time. At width 100, row 3 starts at byte 1200.
        JSAMPROW row = out->rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Same rule as above: the caller owns `out`, this frame holds nothing with a destructor.
bool EncodeJpegInto(int width, int height, const std::uint8_t* rgba, int quality, unsigned char** out,
                    unsigned long* outSize) {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = OnJpegError;
    errors.mgr.emit_message = OnJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // libjpeg allocates the output itself and grows it as needed; the address and the final length
    // arrive through out and outSize once compression finishes.
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;  // alpha is dropped
    // The defaults depend on in_color_space, so it is set first. They also reset the quantization
    // tables, so the quality has to follow them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgba + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out;
    if (!SizeOk(width, height, rgba.size())) return out;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    // This is libpng's upper bound for the encoded size. The write takes size as the room
    // available and replaces it with the bytes used, to which the vector is then cut.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        LogError(std::string("image: PNG encoding failed (") + png.message + ")");
        png_image_free(&png);
        out.clear();
        return out;
    }
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> EncodeJpg(int width, int height, std::span<const std::uint8_t> rgba, int quality) {
    std::vector<std::uint8_t> out;
    if (!SizeOk(width, height, rgba.size())) return out;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A quality of 0 becomes 1 and 150 becomes 100.
    const bool ok = EncodeJpegInto(width, height, rgba.data(), std::clamp(quality, 1, 100), &buffer, &size);
    if (ok && buffer) out.assign(buffer, buffer + size);
    // The buffer came from malloc inside libjpeg, so free is its counterpart; a null pointer is
    // accepted.
    std::free(buffer);
    return out;
}

bool SavePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    return WriteFile(path, EncodePng(width, height, rgba), "PNG");
}

bool SaveJpg(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, int quality) {
    return WriteFile(path, EncodeJpg(width, height, rgba, quality), "JPG");
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    return DecodeImage(bytes, ImageLimits{}, error);
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string* error) {
    // Gives each refusal one exit: it fills the caller's string if there is one and returns the
    // empty optional.
    auto fail = [&](std::string why) -> std::optional<Image> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no image data");
    if (bytes.size() > limits.maxBytes)
        return fail("image data of " + std::to_string(bytes.size()) + " bytes exceeds " +
                    std::to_string(limits.maxBytes) + " bytes");
    std::string why;
    if (StartsWith(bytes, kPngMagic, sizeof kPngMagic)) {
        auto img = DecodePng(bytes, limits, why);
        return img ? img : fail(why);
    }
    if (StartsWith(bytes, kJpegMagic, sizeof kJpegMagic)) {
        Image img;
        // Zero-filled, so it reads as an empty string if no text is put in, and "corrupt data"
        // stands in for it below.
        char message[JMSG_LENGTH_MAX] = {};
        if (!DecodeJpegInto(bytes.data(), bytes.size(), limits, &img, message)) {
            std::string text = message;
            // A size refusal is already a full sentence and passes unchanged, as in "image size
            // 9000x10 exceeds 8192 per side". It depends on the wording in DecodeJpegInto, so both
            // have to change together.
            if (text.rfind("image size ", 0) == 0) return fail(text);
            return fail("JPEG decoding failed (" + (text.empty() ? std::string("corrupt data") : text) + ")");
        }
        return img;
    }
    return fail("not a decodable image (neither PNG nor JPEG data)");
}

std::optional<Image> LoadImageFile(const std::string& path) {
    std::error_code ec;
    // Refuses a big file before it is read into memory. If the size can't be found, ec is set and
    // the open below decides instead.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxImageBytes) {
        LogError("image: '" + path + "': larger than " + std::to_string(kMaxImageBytes >> 20) + " MiB");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("image: cannot open '" + path + "'");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto img = DecodeImage(bytes, &why);
    if (!img) LogError("image: '" + path + "': " + why);
    return img;
}

void FlipRows(int width, int height, std::span<std::uint8_t> rgba) {
    // A single row is its own mirror image, so there is nothing to do.
    if (width <= 0 || height <= 1) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (rgba.size() < stride * static_cast<std::size_t>(height)) return;
    // The two indices meet in the middle: with 5 rows, 0 swaps with 4 and 1 with 3, and row 2
    // stays put.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * top),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * (top + 1)),
                         rgba.begin() + static_cast<std::ptrdiff_t>(stride * bottom));
    }
}

}  // namespace engine::gfx
