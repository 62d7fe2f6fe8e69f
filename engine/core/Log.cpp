/*
 * Turns each message into one tagged line and sends it to stderr, an optional size-capped file and
 * an in-memory capture. All of these share one LogState behind a single mutex, which is not
 * recursive, so code holding it must not call back into Write or another locking method. The level
 * filter applies to stderr alone; the file and the capture receive every level. FirstTime backs
 * the once-per-key warnings, and ForLog makes outside text fit on one line.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <set>

namespace engine {

namespace {

constexpr size_t kCaptureLimit = 10000;  // entries kept in memory

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    std::vector<LogEntry> capture;
    std::set<std::string, std::less<>> onceKeys;
    std::function<std::string()> tags;
    std::string filePath;
    size_t fileMax = 0;
    size_t fileSize = 0;
    int64_t exceptions = 0;  // error lines naming an exception, never trimmed
};

// Built in place and never destroyed, so logging still works while other
// statics are torn down at exit.
LogState& State() {
    alignas(LogState) static unsigned char storage[sizeof(LogState)];
    static LogState* state = ::new (static_cast<void*>(storage)) LogState();
    return *state;
}

const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string text) {
    LogState& s = State();
    // The provider is copied under the lock but called after it is released: a provider that used
    // the log while the mutex was held would deadlock.
    std::function<std::string()> tags;
    {
        std::lock_guard lock(s.mutex);
        tags = s.tags;
    }
    std::string tag = tags ? tags() : std::string();
    std::string line = tag.empty() ? Format("[{}] {}", LevelName(level), text)
                                   : Format("[{}] {} {}", LevelName(level), tag, text);
    std::lock_guard lock(s.mutex);
    // The search covers the message alone, not its tags, and is case-sensitive. It must run before
    // the text is moved into the capture below.
    if (level >= LogLevel::Error && text.find("Exception") != std::string::npos) ++s.exceptions;
    if (level >= s.stderrLevel) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (!s.filePath.empty()) {
        // The extra 1 is the newline. With a cap of 100 and 90 bytes written, a 10-byte line makes
        // 101, so the file is renamed first and the line starts a new one.
        if (s.fileSize + line.size() + 1 > s.fileMax) {
            std::rename(s.filePath.c_str(), (s.filePath + ".1").c_str());
            s.fileSize = 0;
        }
        std::ofstream f(s.filePath, std::ios::app);
        if (f) {
            f << line << '\n';
            s.fileSize += line.size() + 1;
        }
    }
    // Dropping the oldest half at once keeps the costly front erase rare: at 10000 entries, 5000
    // go and the new one makes 5001.
    if (s.capture.size() >= kCaptureLimit) s.capture.erase(s.capture.begin(), s.capture.begin() + kCaptureLimit / 2);
    s.capture.push_back({level, std::move(text)});
}

void Log::SetStderrLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().stderrLevel = level;
}

void Log::SetFile(const std::string& path, size_t maxBytes) {
    // A named pipe or device there would block every line: such a path is not used.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!path.empty() && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        // Write takes the mutex itself, so this call has to come before the lock below. A file set
        // earlier still receives this warning, then file output stops.
        Write(LogLevel::Warning, Format("Log: {} is not a regular file; the log is not written to it", ForLog(path)));
        std::lock_guard lock(State().mutex);
        State().filePath.clear();
        return;
    }
    std::lock_guard lock(State().mutex);
    State().filePath = path;
    State().fileMax = maxBytes;
    // Opening at the end makes tellg the current size, so text left by an earlier run counts
    // toward the cap.
    std::ifstream f(path, std::ios::ate | std::ios::binary);
    State().fileSize = f ? static_cast<size_t>(f.tellg()) : 0;
}

void Log::SetTagProvider(std::function<std::string()> provider) {
    std::lock_guard lock(State().mutex);
    State().tags = std::move(provider);
}

std::vector<LogEntry> Log::Captured() {
    std::lock_guard lock(State().mutex);
    return State().capture;
}

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().capture.clear();
}

int Log::CountContaining(std::string_view needle, LogLevel level) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    for (const LogEntry& e : State().capture) {
        if (e.level >= level && e.text.find(needle) != std::string::npos) ++n;
    }
    return n;
}

int64_t Log::ExceptionCount() {
    std::lock_guard lock(State().mutex);
    return State().exceptions;
}

void Log::ResetOnce() {
    std::lock_guard lock(State().mutex);
    State().onceKeys.clear();
}

bool Log::FirstTime(std::string_view key) {
    std::lock_guard lock(State().mutex);
    // The insertion reports true just for a key not yet in the set, so test and mark are one step
    // under the lock.
    return State().onceKeys.emplace(key).second;
}

std::string ForLog(std::string_view text, size_t maxBytes) {
    // The cut backs up over UTF-8 continuation bytes so no character is split. With a limit of 120
    // and a three-byte character at 119 to 121, 119 bytes are shown.
    size_t shown = std::min(text.size(), maxBytes);
    while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    std::string out;
    out.reserve(shown + 16);
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The limit counts input bytes; an escaped one grows to four characters, as a line feed
        // becomes \x0a.
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) out += Format("... ({} bytes)", text.size());
    return out;
}

}  // namespace engine
