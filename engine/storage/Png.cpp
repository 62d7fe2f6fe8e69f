/*
 * Packs raw 8-bit pixel rows into a PNG held in memory and, if asked, puts it on disk. Encode
 * checks the sizes, reorders the rows when they come bottom to top, and lets stb_image_write hand
 * its output to Append, which collects it in a vector. Write runs Encode and passes the finished
 * bytes to FileIo, so a failed encode leaves the target file alone.
 */
#include "engine/storage/Png.h"

#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"

namespace engine {

namespace {

// The write callback for stb: `context` is the vector Encode passed in, and each call adds its
// bytes to the end.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> Png::Encode(int width, int height, int channels, std::span<const uint8_t> pixels,
                                 bool flipVertically) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || channels < 1 || channels > 4) {
        Log::Warning("Png: cannot encode a {0}x{1} image with {2} channels", width, height, channels);
        return {};
    }
    // At most 16384 * 4 = 65536, so the cast of the stride back to int below loses nothing.
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    const size_t needed = stride * static_cast<size_t>(height);
    if (pixels.size() < needed) {
        Log::Warning("Png: {0}x{1}x{2} needs {3} bytes, got {4}", width, height, channels, needed, pixels.size());
        return {};
    }
    const uint8_t* rows = pixels.data();
    std::vector<uint8_t> flipped;
    if (flipVertically) {
        // Our own copy: stb's flip switch is global state shared by every thread.
        flipped.resize(needed);
        // With height 3, output row 0 is copied from source row 2, row 1 from row 1 and row 2 from
        // row 0.
        for (int y = 0; y < height; ++y) {
            std::memcpy(flipped.data() + static_cast<size_t>(y) * stride,
                        pixels.data() + static_cast<size_t>(height - 1 - y) * stride, stride);
        }
        rows = flipped.data();
    }
    std::vector<uint8_t> out;
    const int ok = stbi_write_png_to_func(Append, &out, width, height, channels, rows, static_cast<int>(stride));
    if (!ok) {
        Log::Warning("Png: encoding a {0}x{1} image failed", width, height);
        return {};
    }
    return out;
}

bool Png::Write(const std::filesystem::path& file, int width, int height, int channels,
                std::span<const uint8_t> pixels, bool flipVertically) {
    std::vector<uint8_t> png = Encode(width, height, channels, pixels, flipVertically);
    if (png.empty()) return false;
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!FileIo::WriteAtomically(file, bytes, error)) {
        Log::Error("Png: cannot write {0}: {1}", file.string(), error);
        return false;
    }
    return true;
}

}  // namespace engine
