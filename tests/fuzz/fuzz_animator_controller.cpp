// Animator controllers from their JSON text.
#include "engine/anim/animator/AnimatorController.h"
#include "tests/fuzz/FuzzSupport.h"

// Feeds one input to the controller parser; a refused input yields an empty result and ends
// quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto c = engine::AnimatorController::Parse(fuzz::Text(data, size), "fuzz");
    if (c) (void)c->layers.size();
    return 0;
}
