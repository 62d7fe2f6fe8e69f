/*
 * Builds RGBA images in memory and tracks the size of render targets. Both kinds share a base that
 * hands out the id and counts versions. Pixel writes go straight into the byte buffer, and a
 * separate version step afterwards tells readers, such as the cached mean, that the content
 * changed.
 */
#include "engine/render/drawables/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};

int ClampSide(int v) { return std::clamp(v, 1, Texture2D::kMaxSide); }
// Rounds to nearest: 0.5 gives 127.5 and is stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

Texture::Texture(int width, int height)
    : width_(ClampSide(width)), height_(ClampSide(height)), id_(g_nextTextureId.fetch_add(1)) {}

Texture2D::Texture2D(int width, int height, std::string n) : Texture(width, height) {
    name = std::move(n);
    pixels_.assign(size_t(width_) * size_t(height_) * 4u, 255);
}

std::shared_ptr<Texture2D> Texture2D::Solid(Color color, std::string n) {
    auto t = std::make_shared<Texture2D>(1, 1, std::move(n));
    t->Fill(color);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Checker(int size, int cells, Color a, Color b, std::string n) {
    auto t = std::make_shared<Texture2D>(size, size, std::move(n));
    // A 64 pixel side with 8 cells gives 8 pixel squares. The outer max keeps the divisor used
    // below at 1 when there are more cells than pixels.
    int cell = std::max(1, t->width() / std::max(1, cells));
    for (int y = 0; y < t->height(); ++y) {
        for (int x = 0; x < t->width(); ++x) t->SetPixel(x, y, ((x / cell + y / cell) & 1) ? b : a);
    }
    t->Apply();
    return t;
}

int Texture2D::Index(int x, int y) const {
    if (wrapMode == TextureWrapMode::Repeat) {
        // The remainder keeps the sign of x, hence the second step: with width 4, x = -1 gives -1,
        // then 3.
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
    } else {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
    }
    return (y * width_ + x) * 4;
}

Color Texture2D::GetPixel(int x, int y) const {
    const uint8_t* p = &pixels_[size_t(Index(x, y))];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Unlike GetPixel, a write past an edge is dropped whatever the wrap mode. The version stays
    // put, so callers finish a batch with Apply.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[size_t((y * width_ + x) * 4)];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::Fill(Color c) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    }
    Touch();
}

Color Texture2D::averageColor() const {
    // Versions start at 1 and averageVersion_ at 0, so the first call computes. After SetPixel
    // without Apply the old mean is still returned.
    if (averageVersion_ == version()) return average_;
    double sum[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        for (int k = 0; k < 4; ++k) sum[k] += pixels_[i + size_t(k)];
    }
    double n = double(pixels_.size() / 4) * 255.0;
    average_ = Color(float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), float(sum[3] / n));
    averageVersion_ = version();
    return average_;
}

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string n)
    : Texture(width, height), depth_(depthBits) {
    name = std::move(n);
}

void RenderTexture::SetSize(int width, int height) {
    width_ = std::clamp(width, 1, Texture2D::kMaxSide);
    height_ = std::clamp(height, 1, Texture2D::kMaxSide);
    Touch();
}

}  // namespace engine
