/*
 * Checks the PNG encoder by decoding its output with a separate library and comparing the pixels
 * byte for byte. Encoding to memory, writing to a file and refusing bad input are covered, the
 * last by empty output and one warning per refusal.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Png.h"
#include "tests/support/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::Png;
using test::TempFolder;
using test::ReadFileBytes;

namespace {

// Decodes with stb_image: what a viewer would show.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& png, int& w, int& h, int& channels) {
    // The final 0 keeps the channel count stored in the image, so a wrong count from the encoder
    // is not hidden by a conversion.
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 0);
    if (!pixels) return {};
    // The cast widens the first factor, so the whole product is computed in size_t and not in int.
    std::vector<uint8_t> out(pixels, pixels + static_cast<size_t>(w) * h * channels);
    stbi_image_free(pixels);
    return out;
}

TEST(Png, EncodesPixelsExactly) {
    // 3 x 2 RGBA: top row red, green, blue; bottom row white, clear, grey.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,
                                         255, 255, 255, 255,  0, 0, 0, 0,  128, 128, 128, 200};
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(Decode(Png::Encode(3, 2, 4, pixels), w, h, c), pixels);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(c, 4);

    // Rows read back from OpenGL start at the bottom.
    std::vector<uint8_t> flipped(pixels.begin() + 12, pixels.end());
    // One row is 3 pixels of 4 bytes, so byte 12 starts the bottom row; swapping the two halves
    // gives the image upside down.
    flipped.insert(flipped.end(), pixels.begin(), pixels.begin() + 12);
    // The last argument makes the encoder write the rows in reverse, so the first row given ends
    // up at the bottom.
    EXPECT_EQ(Decode(Png::Encode(3, 2, 4, pixels, true), w, h, c), flipped);

    const std::vector<uint8_t> grey = {0, 64, 128, 255};
    EXPECT_EQ(Decode(Png::Encode(2, 2, 1, grey), w, h, c), grey);
}

TEST(Png, WritesAFile) {
    TempFolder dir;
    const std::vector<uint8_t> rgb(4 * 4 * 3, 77);
    ASSERT_TRUE(Png::Write(dir / "shot.png", 4, 4, 3, rgb));
    const std::string file = ReadFileBytes(dir / "shot.png");
    // A PNG starts with an 8-byte signature, whose bytes 1 to 3 spell the name checked next.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(file.substr(1, 3), "PNG");
    int w = 0, h = 0, c = 0;
    EXPECT_EQ(Decode(std::vector<uint8_t>(file.begin(), file.end()), w, h, c), rgb);
    // Writing does not create a missing folder, it returns false.
    EXPECT_FALSE(Png::Write(dir / "missing-folder" / "shot.png", 4, 4, 3, rgb));
}

// Refused in turn: a width of 0, five channels, too few bytes (4 x 4 x 3 = 48 needed, 10 given)
// and a side over the limit.
TEST(Png, RefusesBadImages) {
    Log::ClearCapture();
    const std::vector<uint8_t> few(10, 0);
    EXPECT_TRUE(Png::Encode(0, 4, 3, few).empty());
    EXPECT_TRUE(Png::Encode(4, 4, 5, few).empty());
    EXPECT_TRUE(Png::Encode(4, 4, 3, few).empty());  // needs 48 bytes
    EXPECT_TRUE(Png::Encode(Png::kMaxSide + 1, 1, 1, few).empty());
    EXPECT_EQ(Log::CountContaining("Png:", LogLevel::Warning), 4);
}

}  // namespace
