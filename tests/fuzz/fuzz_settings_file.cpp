// A settings file of the data folder, read by the paths the game asks for.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/device/SettingsFile.h"
#include "engine/storage/TextAssets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Puts each input through a real file: it is written to a temp folder named after the process id,
// so parallel runs do not share it, then read back through SettingsFile with every typed getter.
// Folder() creates the directory and points TextAssets at it once, on first use.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("herocity-fuzz-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        engine::TextAssets::SetFolder(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // anything reads them.
    std::ofstream(Folder() / "fuzz-settings.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::TextAssets::ClearCache();
    engine::SettingsFile file("fuzz-settings.json");
    for (const char* path : {"app.productName", "device.memoryMb", "ads.mediation.sdkKey", "a", "a.b", "a.b.c", ""}) {
        (void)file.String(path);
        (void)file.Int(path, 1);
        (void)file.Number(path, 1.0);
        (void)file.Bool(path, true);
        (void)file.StringList(path);
        (void)file.GetSecret(path);
    }
    (void)file.SecretValues();
    return 0;
}
