// The renderer of headless runs and tests: it records what would have been
// drawn (one record per drawn object per camera) and every material property
// write, and never touches GL, so game tests run without a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/backend/RenderBackend.h"

namespace engine {

struct DrawRecord {
    std::string camera;
    std::string object;
    std::string mesh;
    std::string material;
    Color color;  // the drawn albedo (material or override, light-map tint applied)
    bool transparent = false;
};

class NullRenderer final : public RenderBackend {
public:
    // Property writes kept (the oldest are dropped beyond this; the total
    // keeps counting).
    static constexpr size_t kMaxKeptWrites = 4096;

    // Off: frames carry no draws, only culling runs (headless runs that no
    // test looks at, such as `herocity --headless`). On by default.
    bool recordDraws = true;

    Kind kind() const override { return Kind::Null; }
    bool wantsDraws() const override { return recordDraws; }
    bool wantsObjectNames() const override { return recordDraws; }
    RenderStats Render(const FrameData& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void RecordPropertyWrite(const PropertyWrite& write) override;

    int framesRendered() const { return frames_; }
    // The draws of the last rendered frame.
    const std::vector<DrawRecord>& draws() const { return draws_; }
    int CountDraws(std::string_view object) const;
    // The first draw of `object` in the last frame, or null.
    const DrawRecord* FindDraw(std::string_view object) const;
    // Camera names of the last frame, in drawing order.
    const std::vector<std::string>& cameras() const { return cameras_; }
    int immediateBatches() const { return immediate_; }   // lines, trails, particles
    int particleQuads() const { return particleQuads_; }  // of the last frame
    const RenderStats& lastStats() const { return stats_; }
    const FrameData& lastFrameLook() const { return look_; }  // lights, fog, sky (no draws)

    const std::vector<PropertyWrite>& propertyWrites() const { return writes_; }
    int64_t totalPropertyWrites() const { return totalWrites_; }
    // Kept writes of `property`, optionally only on the named target.
    int CountWrites(std::string_view property, std::string_view target = {}) const;
    void ClearRecords();

private:
    int frames_ = 0;
    std::vector<DrawRecord> draws_;
    std::vector<std::string> cameras_;
    int immediate_ = 0;
    int particleQuads_ = 0;
    RenderStats stats_;
    FrameData look_;
    std::vector<PropertyWrite> writes_;
    int64_t totalWrites_ = 0;
};

}  // namespace engine
