// Images from the network are decoded by libpng and libjpeg-turbo, with the
// size from the header checked before any pixel is decoded.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/net/Http.h"

using engine::Http;
using engine::HttpError;

namespace {

void Append(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); }

// Makes each pixel depend on its position, so swapped rows, columns or channels show up in a
// comparison. Pixel (3, 2) is 48, 32, 200, 252. Values wrap at 256, which is harmless for the wide
// images that are only meant to be refused.
std::vector<uint8_t> Gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = 200, p[3] = uint8_t(255 - x);
        }
    return px;
}

std::string Png(int w, int h) {
    std::string out;
    const auto px = Gradient(w, h);
    stbi_write_png_to_func(Append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::string Jpeg(int w, int h) {
    std::string out;
    const auto px = Gradient(w, h);
    stbi_write_jpg_to_func(Append, &out, w, h, 4, px.data(), 95);
    return out;
}

// A PNG whose header claims `w` x `h` (its checksum made good again).
std::string PngClaiming(uint32_t w, uint32_t h) {
    std::string b = Png(8, 4);
    // PNG stores its integers with the highest byte first, whatever the machine's own order.
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The 8-byte signature, a 4-byte length and the 4-byte chunk type put the width at 16 and the
    // height at 20. Each replacement is as long as what it replaces, so later offsets hold.
    b.replace(16, 4, be(w));
    b.replace(20, 4, be(h));
    // The header chunk's checksum covers its type and 13 data bytes, 17 from offset 12, and sits
    // right behind them at 29. It must be computed after both sizes are written; otherwise the
    // decoder could reject the checksum and the size check would go untested.
    b.replace(29, 4, be(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.data() + 12), 17))));
    return b;
}

// Wraps the bytes as a successful 200 answer, so decoding runs without network or engine and any
// failure comes from the image itself.
engine::HttpImageResult Decode(std::string body) {
    engine::HttpResult r;
    r.ok = true;
    r.status = 200;
    r.body = std::move(body);
    return Http::DecodeImage(std::move(r));
}

TEST(ImageDecodeTest, PngAndJpegDecodeToRgba) {
    const auto png = Decode(Png(8, 4));
    ASSERT_TRUE(png.http.ok) << png.http.message;
    EXPECT_EQ(png.width, 8);
    EXPECT_EQ(png.height, 4);
    EXPECT_EQ(png.rgba, Gradient(8, 4)) << "lossless, rows top to bottom";
    // The encoded bytes are not kept next to the decoded pixels.
    EXPECT_TRUE(png.http.body.empty());

    const auto jpeg = Decode(Jpeg(16, 8));
    ASSERT_TRUE(jpeg.http.ok) << jpeg.http.message;
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    ASSERT_EQ(jpeg.rgba.size(), 16u * 8u * 4u);
    const auto want = Gradient(16, 8);
    // Steps one pixel at a time and compares blue, which is 200 throughout and so survives
    // compression closely; 12 is the allowed drift.
    for (size_t i = 0; i < want.size(); i += 4) {
        EXPECT_NEAR(jpeg.rgba[i + 2], want[i + 2], 12) << i;  // lossy, but the same picture
        EXPECT_EQ(jpeg.rgba[i + 3], 255) << "JPEG has no alpha";
    }
}

struct BadImage {
    const char* name;
    std::string bytes;
    HttpError error;
};

TEST(ImageDecodeTest, BadOrOversizedImagesFailWithTheirKind) {
    const std::string png = Png(8, 4), jpeg = Jpeg(16, 8);
    // The two short JPEG rows give their length explicitly, because one holds zero bytes that
    // would otherwise end the string early.
    const BadImage cases[] = {
        {"not an image", "BM not a picture", HttpError::Decode},
        {"wider than the cap", Png(1025, 2), HttpError::TooLarge},
        // a few hundred bytes that claim 60000 x 60000: refused from the header
        {"a huge claimed png", PngClaiming(60000, 60000), HttpError::TooLarge},
        {"a png of zero width", PngClaiming(0, 4), HttpError::Decode},
        {"a cut png", png.substr(0, png.size() / 2), HttpError::Decode},
        {"a png signature alone", png.substr(0, 8), HttpError::Decode},
        // nine bytes: the start of a quantisation table and nothing more
        {"a nine-byte jpeg", std::string("\xff\xd8\xff\xdb\x00\x43\x00\x01\x02", 9), HttpError::Decode},
        {"a jpeg start alone", std::string("\xff\xd8\xff", 3), HttpError::Decode},
        {"a cut jpeg header", jpeg.substr(0, 40), HttpError::Decode},
    };
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Decode(c.bytes);
        EXPECT_FALSE(r.http.ok);
        EXPECT_EQ(r.http.error, c.error) << r.http.message;
        EXPECT_FALSE(r.http.message.empty());
        // A failure must not hand out partly decoded pixels, which matters for the cut files.
        EXPECT_TRUE(r.rgba.empty());
    }
}

}  // namespace
