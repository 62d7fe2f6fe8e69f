/*
 * Appends timestamped lines to a size-capped file and keeps the latest texts in memory. Recording
 * holds one mutex over both steps, so threads cannot mix their lines and both places keep the same
 * order.
 */
#include "engine/sdk/CrashLog.h"

#include <filesystem>
#include <fstream>

#include "engine/storage/PersistentData.h"
#include "engine/time/WallClock.h"

namespace engine {

bool AppendCapped(const std::string& name, const std::string& rotatedName, const std::string& line, size_t maxBytes) {
    namespace fs = std::filesystem;
    fs::path folder = PersistentData::Folder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path file = folder / name;
    auto size = fs::file_size(file, ec);
    // For a missing file file_size sets `ec`, which skips the move. With a cap of 262144, a file
    // of 262100 bytes and a line of 60 make 262160, so the file moves first.
    if (!ec && size + line.size() > maxBytes) fs::rename(file, folder / rotatedName, ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line;
    return static_cast<bool>(out);
}

void CrashLog::Record(const std::string& text) {
    std::string line = WallClock::ToIso8601(WallClock::UtcNow()) + " " + text + "\n";
    std::lock_guard lock(mutex_);
    records_.push_back(text);
    if (records_.size() > kKeptInMemory) records_.erase(records_.begin());
    AppendCapped(kFile, kRotatedFile, line, kMaxFileBytes);
}

std::vector<std::string> CrashLog::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

}  // namespace engine
