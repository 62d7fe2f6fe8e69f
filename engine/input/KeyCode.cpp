/*
 * Converts key codes to their names and back through one table indexed by the enumeration value.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define HC_KEY_NAME(name) #name,
    HC_KEY_CODES(HC_KEY_NAME)
#undef HC_KEY_NAME
};
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

// The scan is linear, and "None" itself parses to KeyCode::None rather than nullopt.
std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
