// For the window tests that play a run in a child process and look at its
// screenshot: the run, the copy kept when HEROCITY_KEEP_SCREENSHOT names a
// file, and the picture read back as RGB; and for runs with several
// pictures, their folder and a picture reader.
#pragma once

#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace windowtest {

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

// For runs that keep several pictures: the folder they go to (HEROCITY_SHOTS
// when set, else `temp`), and a picture read back with its count of coarse
// colours (8 levels a channel) in the rows from `fromRow` down.
inline std::filesystem::path ShotsFolder(const test::TempFolder& temp) {
    std::filesystem::path folder = temp.path();
    if (const char* keep = std::getenv("HEROCITY_SHOTS")) folder = keep;
    std::filesystem::create_directories(folder);
    return folder;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + size_t(width) * size_t(height) * 3);
        stbi_image_free(data);
        return true;
    }
    size_t ColourBands(int fromRow) const {
        std::set<int> bands;
        for (size_t i = size_t(fromRow) * size_t(width) * 3; i + 2 < rgb.size(); i += 3)
            bands.insert((rgb[i] >> 5) * 64 + (rgb[i + 1] >> 5) * 8 + (rgb[i + 2] >> 5));
        return bands.size();
    }
};

}  // namespace windowtest
