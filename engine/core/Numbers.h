// Numbers read from outside input (files, settings, remote configuration,
// the network) reach the game through one checked conversion.
//
// NumberCast<T>(v) gives v as T only when it fits: a whole type takes a value
// inside its range (a fraction is cut toward zero, as the readers always did,
// so 2.9 -> 2 and 1e10 -> nothing for an int), a float takes any finite value
// whose size is at most float's largest, and a NaN or an infinity never fits a
// whole type. JsonNumber<T> does the same for a JSON value, whose number may
// be stored as a signed or unsigned 64-bit integer or as a double; anything
// that is not a number gives nothing.
//
// NumberOr<T>(json, fallback, key) is the form readers use: a value that is
// not a number, or does not fit, gives `fallback` and one warning naming the
// key (through ForLog) and the value, never a wrapped or undefined value.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

template <class T, class S>
    requires std::is_arithmetic_v<T> && std::is_arithmetic_v<S> && (!std::same_as<T, bool>) &&
             (!std::same_as<S, bool>)
constexpr std::optional<T> NumberCast(S value) {
    if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_integral_v<S>) {
            if (!std::in_range<T>(value)) return std::nullopt;
            return static_cast<T>(value);
        } else {
            // Whole range [min, max] tested on long double bounds: min is a
            // power of two (exact), max + 1 is one as well, so "< max + 1" is exact.
            const long double v = static_cast<long double>(value);
            if (!std::isfinite(v)) return std::nullopt;
            const long double lo = static_cast<long double>(std::numeric_limits<T>::min());
            const long double hiEx = static_cast<long double>(std::numeric_limits<T>::max()) + 1.0L;
            const long double cut = std::trunc(v);
            if (cut < lo || cut >= hiEx) return std::nullopt;
            return static_cast<T>(cut);
        }
    } else {
        if constexpr (std::is_floating_point_v<S>) {
            if (!std::isfinite(value)) return std::nullopt;
            if (std::fabs(static_cast<long double>(value)) > static_cast<long double>(std::numeric_limits<T>::max()))
                return std::nullopt;
        }
        return static_cast<T>(value);
    }
}

template <class T>
std::optional<T> JsonNumber(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return NumberCast<T>(v.get<uint64_t>());
    if (v.is_number_integer()) return NumberCast<T>(v.get<int64_t>());
    if (v.is_number_float()) return NumberCast<T>(v.get<double>());
    return std::nullopt;
}

// Warns that the value at `key` does not fit and `fallback` is used.
void WarnNumberOutOfRange(std::string_view key, const nlohmann::json& value, std::string_view fallback);

template <class T>
T NumberOr(const nlohmann::json& v, T fallback, std::string_view key) {
    if (std::optional<T> n = JsonNumber<T>(v)) return *n;
    WarnNumberOutOfRange(key, v, Format("{}", fallback));
    return fallback;
}

}  // namespace engine
