// A fresh folder under the system's temporary folder ($TMPDIR, else /tmp),
// removed with its contents when the helper goes; and whole-file reads and
// writes for tests that look at what landed in it.
#pragma once

#include <filesystem>
#include <string>

namespace test {

class TempFolder {
public:
    explicit TempFolder(const char* prefix = "herocity-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& p);
void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes);

}  // namespace test
