// What every fuzz target shares: the log kept off stderr (a reader's one line
// per bad input is expected, thousands a second), and the buffer as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz {

inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)once;
    engine::Log::ClearCapture();  // the capture would otherwise grow with every input
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
