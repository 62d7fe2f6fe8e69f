// Decoding of PNG and JPEG images that arrive from outside (the network), on
// Debian's libpng and libjpeg-turbo, which are maintained and fuzzed for
// exactly this. The width and height are read from the header and checked
// against the caller's side limit and pixel-byte cap before any pixel is
// decoded, so a small file that claims a huge image costs nothing. Decoded
// pixels are RGBA, 8 bits a channel, rows top to bottom. Neither library
// writes to the console: their messages end up in `why`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
};

enum class ImageFault { None, NotAnImage, TooLarge, Damaged };

// PNG or JPEG by its magic. On a fault `out` is left empty and `why` says
// what went wrong.
ImageFault DecodePngOrJpeg(std::string_view bytes, int maxSide, size_t maxPixelBytes, DecodedImage& out,
                           std::string& why);

}  // namespace engine
