/*
 * Builds the warning for a rejected JSON number, telling a wrong type from a value out of range.
 */
#include "engine/core/Numbers.h"

namespace engine {

void WarnNumberOutOfRange(std::string_view key, const nlohmann::json& value, std::string_view fallback) {
    const char* what = value.is_number() ? "does not fit" : "is not a number";
    Log::Warning("'{}': {} {}; using {}", ForLog(key), ForLog(value.dump(), 40), what, fallback);
}

}  // namespace engine
