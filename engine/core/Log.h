// The engine's log: levels, frame/time tags, stderr, a capped file and an
// in-memory capture that tests read. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Format.h"

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// A value that must never reach a log or a screen in the clear.
struct Secret {
    std::string value;
    std::string ToString() const { return "***"; }
};

struct LogEntry {
    LogLevel level;
    std::string text;  // the message without its tags
};

class Log {
public:
    template <class... A>
    static void Debug(std::string_view fmt, const A&... a) { Write(LogLevel::Debug, Format(fmt, a...)); }
    template <class... A>
    static void Info(std::string_view fmt, const A&... a) { Write(LogLevel::Info, Format(fmt, a...)); }
    template <class... A>
    static void Warning(std::string_view fmt, const A&... a) { Write(LogLevel::Warning, Format(fmt, a...)); }
    template <class... A>
    static void Error(std::string_view fmt, const A&... a) { Write(LogLevel::Error, Format(fmt, a...)); }

    // Logs once per key for the whole run (a warning).
    template <class... A>
    static void Once(std::string_view key, std::string_view fmt, const A&... a) {
        if (FirstTime(key)) Write(LogLevel::Warning, Format(fmt, a...));
    }

    static void Write(LogLevel level, std::string text);

    // Lowest level written to stderr (the capture keeps everything).
    static void SetStderrLevel(LogLevel level);
    // Appends to this file, capped at `maxBytes` (then rotated to <file>.1). A
    // path that holds something other than a regular file is not used.
    static void SetFile(const std::string& path, size_t maxBytes = 4u << 20);
    // Tag provider, set by the engine: "[f12 t0.20]".
    static void SetTagProvider(std::function<std::string()> provider);

    // The in-memory capture (all levels), for tests.
    static std::vector<LogEntry> Captured();
    static void ClearCapture();
    // How many captured entries of at least `level` contain `needle`.
    static int CountContaining(std::string_view needle, LogLevel level = LogLevel::Debug);
    // Error lines containing "Exception" written since start, kept apart from
    // the capture (which drops old entries), so long runs count them all.
    static int64_t ExceptionCount();
    static void ResetOnce();

private:
    static bool FirstTime(std::string_view key);
};

// Outside text (a file or asset name) as it may appear inside one log line:
// control characters written as \xNN, so a line break cannot start a forged
// line, and at most `maxBytes` of it, then "..." with the full length.
std::string ForLog(std::string_view text, size_t maxBytes = 120);

}  // namespace engine
