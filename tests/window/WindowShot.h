// For the window tests that play a run in a child process and look at its
// screenshot: the run, the copy kept when HEROCITY_KEEP_SCREENSHOT names a
// file, and the picture read back as RGB.
#pragma once

#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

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

}  // namespace windowtest
