// Timeline assets from their JSON text, and their curves evaluated.
#include "engine/anim/timeline/TimelineAsset.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto asset = engine::TimelineAsset::Parse(fuzz::Text(data, size), "fuzz");
    if (!asset) return 0;
    for (const engine::TransformTrack& t : asset->transforms)
        for (const auto& axis : t.position)
            if (axis) (void)axis->Evaluate(float(asset->duration) * 0.5f);
    return 0;
}
