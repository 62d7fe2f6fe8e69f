// Sound recipes rendered from their JSON text.
#include "engine/audio/ClipSynth.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto clip = engine::ClipSynth::Render("fuzz", fuzz::Text(data, size));
    if (clip) (void)clip->samples();
    return 0;
}
