/*
 * Stands in for a drawing back end by turning each frame into records that can be queried. Render
 * rebuilds the draw list, camera names and counters from the frame, so those queries describe the
 * latest frame only. Property writes arrive separately and pile up across frames until
 * ClearRecords.
 */
#include "engine/render/backend/NullRenderer.h"

namespace engine {

RenderStats NullRenderer::Render(const FrameData& frame) {
    ++frames_;
    draws_.clear();
    cameras_.clear();
    immediate_ = 0;
    particleQuads_ = 0;
    RenderStats stats;
    for (const CameraFrame& cam : frame.cameras) {
        cameras_.push_back(cam.name);
        ++stats.cameras;
        for (const DrawBatch& b : cam.batches) {
            ++stats.drawCalls;
            stats.instances += int(b.instances.size());
            // Three indices make a triangle: 12 indices over 5 instances add 20. A null mesh adds
            // none, though its batch and instances still count.
            if (b.mesh) stats.triangles += int64_t(b.mesh->GetTriangles(b.submesh).size() / 3) * int64_t(b.instances.size());
            // Names may be absent, so the loop stops at the shorter list; without names the stats
            // still grow but nothing is recorded.
            for (size_t i = 0; i < b.objects.size() && i < b.instances.size(); ++i) {
                const float* c = b.instances[i].color;
                draws_.push_back({cam.name, b.objects[i], b.meshName, b.materialName, Color(c[0], c[1], c[2], c[3]),
                                  b.transparent});
            }
        }
        for (const ImmediateBatch& ib : cam.immediate) {
            ++stats.drawCalls;
            ++immediate_;
            stats.triangles += int64_t(ib.vertices.size() / 3);
            // A quad is two triangles, so 12 vertices give 2 quads.
            if (ib.kind == ImmediateKind::Particles) particleQuads_ += int(ib.vertices.size() / 6);
        }
    }
    // Copied field by field to leave out the cameras, whose batches hold mesh and texture pointers
    // valid only during this call.
    look_.frameCount = frame.frameCount;
    look_.width = frame.width;
    look_.height = frame.height;
    look_.lightCount = frame.lightCount;
    for (int i = 0; i < kMaxDirectionalLights; ++i) look_.lights[i] = frame.lights[i];
    look_.ambient = frame.ambient;
    look_.fog = frame.fog;
    look_.sky = frame.sky;
    look_.sky.texture = nullptr;  // not kept past the frame
    look_.debugLines = frame.debugLines;
    stats_ = stats;
    return stats;
}

bool NullRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = height = 0;
    rgba.clear();
    return false;
}

void NullRenderer::RecordPropertyWrite(const PropertyWrite& write) {
    ++totalWrites_;
    // Dropping a quarter at once (4096 to 3072) spares shifting the whole vector on every later
    // write.
    if (writes_.size() >= kMaxKeptWrites) writes_.erase(writes_.begin(), writes_.begin() + kMaxKeptWrites / 4);
    writes_.push_back(write);
}

int NullRenderer::CountDraws(std::string_view object) const {
    int n = 0;
    for (const DrawRecord& d : draws_) n += d.object == object ? 1 : 0;
    return n;
}

// The pointer goes stale at the next Render or ClearRecords.
const DrawRecord* NullRenderer::FindDraw(std::string_view object) const {
    for (const DrawRecord& d : draws_) {
        if (d.object == object) return &d;
    }
    return nullptr;
}

int NullRenderer::CountWrites(std::string_view property, std::string_view target) const {
    int n = 0;
    for (const PropertyWrite& w : writes_) {
        if (w.property == property && (target.empty() || w.target == target)) ++n;
    }
    return n;
}

// Frame count, cameras, stats and look stay as they were.
void NullRenderer::ClearRecords() {
    draws_.clear();
    writes_.clear();
    totalWrites_ = 0;
}

}  // namespace engine
