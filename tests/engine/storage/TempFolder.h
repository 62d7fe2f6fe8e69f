// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class TempFolder {
public:
    TempFolder() {
        // An unset or empty TMPDIR falls back to /tmp.
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/herocity-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer. On
        // failure path_ stays empty and the test is marked failed.
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
        EXPECT_FALSE(path_.empty()) << "mkdtemp failed for " << pattern;
    }
    // Two copies would both remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // The error_code overload reports failure without throwing from the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::filesystem::path& p) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}
