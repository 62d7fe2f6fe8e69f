// The crash log: records reported errors (and every exception the frame loop
// catches, which the SDK module forwards) as lines in "crash-log.txt" in the
// persistent folder, capped at 256 KB (then moved to "crash-log.1.txt"), and
// keeps the last records in memory for tests. Any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class CrashLog {
public:
    static constexpr const char* kFile = "crash-log.txt";
    static constexpr const char* kRotatedFile = "crash-log.1.txt";
    static constexpr size_t kMaxFileBytes = 256u << 10;
    static constexpr size_t kKeptInMemory = 100;

    void Record(const std::string& text);
    std::vector<std::string> records() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> records_;
};

// Appends `line` to `name` in the persistent folder; when that would pass
// `maxBytes` the file first moves to `rotatedName` (replacing it). False when
// it could not be written.
bool AppendCapped(const std::string& name, const std::string& rotatedName, const std::string& line, size_t maxBytes);

}  // namespace engine
