// PNG images written through stb_image_write: screenshots and icons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace engine {

// Pixels are 8-bit, `channels` (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA) per
// pixel, rows packed top to bottom; `flipVertically` takes rows bottom to top,
// as OpenGL reads them back. Bad sizes or too few pixels log a warning and
// fail.
class Png {
public:
    static constexpr int kMaxSide = 16384;  // pixels

    // The encoded file, empty on failure.
    static std::vector<uint8_t> Encode(int width, int height, int channels, std::span<const uint8_t> pixels,
                                       bool flipVertically = false);
    // Encodes and replaces `file` atomically.
    static bool Write(const std::filesystem::path& file, int width, int height, int channels,
                      std::span<const uint8_t> pixels, bool flipVertically = false);
};

}  // namespace engine
