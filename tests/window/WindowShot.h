// For the window tests that play a run in a child process and look at its
// screenshots: the game opened in a window, a single-shot run (the copy kept
// when HEROCITY_KEEP_SCREENSHOT names a file), the folder of a multi-shot run
// (HEROCITY_SHOTS names one to keep them) and pictures read back as RGB.
#pragma once

#include <stb_image.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/Startup.h"
#include "engine/core/loop/Engine.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"

namespace windowtest {

// Opens a window and starts the game in it as the executable does (the
// start-up: layers, stored types, build list), then loads "Game" at once.
// `beforeLoad` runs between the start-up and the load (a drive request, say;
// "CutScene" is stored as 1 before it: a returning player).
// Null when that cannot happen, with `failure` set to the child's exit code:
// kNoDisplay without a display, 3 when the renderer cannot take the window.
inline std::unique_ptr<WindowedEngine> OpenGame(int width, int height, const std::string& title, int& failure,
                                                const std::function<void(engine::Engine&)>& beforeLoad = {}) {
    auto w = WindowedEngine::Open(width, height, title);
    if (!w) {
        failure = kNoDisplay;
        return nullptr;
    }
    if (!w->attached()) {
        failure = 3;
        return nullptr;
    }
    content::StartUp(w->engine());
    // A returning player (no intro, no tutorial) unless `beforeLoad` says otherwise.
    engine::StoredSettings::Current().SetInt("CutScene", 1);
    if (beforeLoad) beforeLoad(w->engine());
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Game"));
    return w;
}

class WindowShot {
public:
    // Runs `play(png)` in a child; the picture is read when it exits with 0.
    WindowShot(const std::string& folderName, const std::string& file, const std::function<int(const std::string&)>& play,
               std::chrono::seconds timeout)
        : folder_(folderName.c_str()), png_((folder_ / file).string()) {
        result = test::RunInChild([&] { return play(png_); }, timeout);
        if (!result.finished || !result.exited || result.exitCode != 0) return;
        if (const char* keep = std::getenv("HEROCITY_KEEP_SCREENSHOT"))
            std::filesystem::copy_file(png_, keep, std::filesystem::copy_options::overwrite_existing);
        int channels = 0;
        data_ = stbi_load(png_.c_str(), &width, &height, &channels, 3);
    }
    ~WindowShot() { stbi_image_free(data_); }
    WindowShot(const WindowShot&) = delete;
    WindowShot& operator=(const WindowShot&) = delete;

    test::ChildResult result;
    int width = 0, height = 0;

    bool loaded() const { return data_ != nullptr; }
    // The pixel at x, y rows from the top.
    const unsigned char* At(int x, int y) const { return data_ + (size_t(y) * size_t(width) + size_t(x)) * 3; }
    float Luma(int x, int yFromBottom) const {
        const unsigned char* p = At(x, height - 1 - yFromBottom);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }

private:
    test::TempFolder folder_;
    std::string png_;
    unsigned char* data_ = nullptr;
};

// Where a run of several shots writes its pictures: the folder HEROCITY_SHOTS
// names, so they can be looked at afterwards, else a temporary one.
class ShotFolder {
public:
    explicit ShotFolder(const char* tempPrefix) : temp_(tempPrefix), path_(temp_.path()) {
        if (const char* keep = std::getenv("HEROCITY_SHOTS")) path_ = keep;
        std::filesystem::create_directories(path_);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    test::TempFolder temp_;
    std::filesystem::path path_;
};

// A picture read back as RGB bytes, rows from the top.
struct RgbImage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;

    bool Load(const std::filesystem::path& path) {
        int channels = 0;
        uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + size_t(w) * size_t(h) * 3);
        stbi_image_free(data);
        return true;
    }
    const uint8_t* At(int x, int yFromTop) const { return &rgb[(size_t(yFromTop) * size_t(w) + size_t(x)) * 3]; }
    // Distinct colours in rows [fromRow, toRow), coarsely binned (8 levels a
    // channel) so shading noise does not count.
    size_t ColourBands(int fromRow, int toRow) const {
        std::set<int> bands;
        for (size_t i = size_t(fromRow) * size_t(w) * 3; i + 2 < rgb.size() && i < size_t(toRow) * size_t(w) * 3; i += 3)
            bands.insert((rgb[i] >> 5) * 64 + (rgb[i + 1] >> 5) * 8 + (rgb[i + 2] >> 5));
        return bands.size();
    }
};

}  // namespace windowtest
