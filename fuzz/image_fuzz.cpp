// Image bytes from a file or a server: decoded within the caps or refused; a decoded image round-trips through
// both encoders.
#include <cstdint>

#include "engine/gfx/image_io.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::gfx;
    // Smaller sides than the game's cap keep each input fast; the cap is the same comparison.
    const ImageLimits limits{1024, kMaxDownloadImageBytes};
    std::string why;
    auto img = DecodeImage({data, size}, limits, &why);
    if (!img) {
        fuzz::Require(!why.empty(), "a refused image says why");
        return 0;
    }
    fuzz::Require(img->width > 0 && img->height > 0 && img->width <= 1024 && img->height <= 1024, "size within caps");
    fuzz::Require(img->rgba.size() == static_cast<std::size_t>(img->width) * img->height * 4, "pixel count");
    if (img->rgba.size() <= 64 * 64 * 4) {
        auto png = EncodePng(img->width, img->height, img->rgba);
        auto back = DecodeImage(png, &why);
        fuzz::Require(back && back->rgba == img->rgba, "PNG round trip is exact");
        auto jpg = EncodeJpg(img->width, img->height, img->rgba, 80);
        auto photo = DecodeImage(jpg, &why);
        fuzz::Require(photo && photo->width == img->width && photo->height == img->height, "JPEG round trip");
    }
    return 0;
}
