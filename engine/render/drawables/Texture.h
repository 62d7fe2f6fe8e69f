// Textures as data: generated 8-bit RGBA images (nothing is loaded from
// image files yet) and render targets for cameras. Shared between materials
// through std::shared_ptr; the GL renderer uploads a texture again whenever
// its version rises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t id() const { return id_; }  // unique per run, never reused
    uint64_t version() const { return version_; }

protected:
    Texture(int width, int height);
    void Touch() { ++version_; }
    int width_ = 0, height_ = 0;

private:
    uint64_t id_ = 0;
    uint64_t version_ = 1;
};

class Texture2D final : public Texture {
public:
    static constexpr int kMaxSide = 8192;  // pixels; larger requests are clamped

    // Sizes are clamped to 1..kMaxSide; the image starts opaque white.
    Texture2D(int width, int height, std::string name = "Texture2D");

    // A 1 x 1 texture of one colour (light-map tints, plain looks).
    static std::shared_ptr<Texture2D> Solid(Color color, std::string name = "Solid");
    // A two-colour checker board of `cells` x `cells` squares.
    static std::shared_ptr<Texture2D> Checker(int size, int cells, Color a, Color b, std::string name = "Checker");

    // Out-of-range coordinates wrap (Repeat) or clamp.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);  // out of range: ignored
    void Fill(Color c);
    // Takes the pixel changes into the next frame (as the engine's Apply).
    void Apply() { Touch(); }

    // The mean colour, cached per version (a light map's generated tint).
    Color averageColor() const;
    // Row-major RGBA8, bottom row first (as GL expects).
    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    int Index(int x, int y) const;
    std::vector<uint8_t> pixels_;
    mutable Color average_;
    mutable uint64_t averageVersion_ = 0;
};

// A camera target (mini-map): the GL renderer keeps a colour texture and a
// depth buffer of this size; headless only its size matters.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24, std::string name = "RenderTexture");
    int depth() const { return depth_; }
    // Changes the size (the GL target is rebuilt on next use).
    void SetSize(int width, int height);

private:
    int depth_;
};

}  // namespace engine
