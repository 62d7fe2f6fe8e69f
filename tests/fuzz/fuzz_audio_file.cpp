// WAV and Ogg Vorbis files decoded from memory.
#include "engine/audio/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    auto clip = engine::AudioFile::Decode("fuzz", fuzz::Text(data, size));
    if (clip) (void)clip->samples();
    return 0;
}
