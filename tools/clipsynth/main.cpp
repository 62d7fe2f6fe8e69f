// clipsynth: renders clip recipes (data/Audio/*.json) to WAV or Ogg files for
// listening, with the same synthesiser the game uses at run time.
//
//   clipsynth RECIPE.json OUT.wav|OUT.ogg     one recipe
//   clipsynth --all FOLDER OUTDIR [wav|ogg]   every recipe in FOLDER (default wav)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioFile.h"
#include "engine/audio/ClipSynth.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: clipsynth RECIPE.json OUT.wav|OUT.ogg\n"
    "       clipsynth --all FOLDER OUTDIR [wav|ogg]\n";

// Fails only when the file cannot be opened; an empty file gives an empty string and true.
bool ReadFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Reports failure by its result instead of exiting, so a batch can carry on. The output is opened
// only after synthesis and encoding succeed, so a bad recipe leaves an earlier output file as it
// was.
bool Render(const fs::path& recipe, const fs::path& out, engine::AudioFileFormat format) {
    std::string text;
    if (!ReadFile(recipe, text)) {
        std::cerr << "clipsynth: cannot read " << recipe << "\n";
        return false;
    }
    auto clip = engine::ClipSynth::Render(recipe.stem().string(), text);
    if (!clip) return false;  // the synthesiser logged why
    auto bytes = engine::AudioFile::Encode(*clip, format);
    if (!bytes) return false;
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(bytes->data(), std::streamsize(bytes->size()));
    // Covers a failed open too: the stream is then already in a failed state and the write does
    // nothing.
    if (!file) {
        std::cerr << "clipsynth: cannot write " << out << "\n";
        return false;
    }
    std::printf("%s: %.3f s, %d Hz, %d channel(s) -> %s\n", recipe.string().c_str(), clip->lengthAsDouble(),
                clip->frequency(), clip->channels(), out.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "--all") {
        // The format argument has no dot, so one is put in front: "ogg" is looked up as ".ogg".
        auto format = engine::AudioFile::FormatFromExtension("." + (args.size() > 3 ? args[3] : std::string("wav")));
        if (!format || args.size() > 4) {
            std::cerr << kUsage;
            return 2;
        }
        std::error_code ec;
        fs::create_directories(args[2], ec);
        std::vector<fs::path> recipes;
        // The iterator sets `ec` afresh, so the check below is about listing the folder, not
        // creating the output one. On an error the loop has no entries, which is why the check can
        // wait until after it.
        for (const auto& entry : fs::directory_iterator(args[1], ec)) {
            if (entry.path().extension() == ".json") recipes.push_back(entry.path());
        }
        if (ec) {
            std::cerr << "clipsynth: cannot list " << args[1] << ": " << ec.message() << "\n";
            return 1;
        }
        // Directory order is unspecified; sorting keeps the order of the output lines the same
        // between runs.
        std::sort(recipes.begin(), recipes.end());
        int failed = 0;
        const std::string ext = args.size() > 3 ? args[3] : "wav";
        for (const fs::path& r : recipes) {
            // One bad recipe does not stop the rest: with three recipes and one failure, two files
            // are written and the exit code is 1.
            if (!Render(r, fs::path(args[2]) / (r.stem().string() + "." + ext), *format)) ++failed;
        }
        return failed == 0 ? 0 : 1;
    }
    if (args.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    // extension() keeps the dot, so unlike the batch format it is passed on as it is.
    auto format = engine::AudioFile::FormatFromExtension(fs::path(args[1]).extension().string());
    if (!format) {
        std::cerr << "clipsynth: the output must end in .wav or .ogg\n" << kUsage;
        return 2;
    }
    return Render(args[0], args[1], *format) ? 0 : 1;
}
