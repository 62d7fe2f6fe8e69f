// Text formatting in the game's one fixed culture ("," thousands, "." decimal):
// composite formats "{0}", "{0:N0}", "{1:F2}" and plain sequential "{}" holes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One formatted argument. Integers, floats, doubles, bools, text, and any type
// with a `std::string ToString() const` member.
struct FormatArg {
    enum class Kind { Int, UInt, Float, Double, Bool, String };
    Kind kind = Kind::String;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
    bool b = false;
    std::string s;
};

template <class T>
FormatArg MakeFormatArg(const T& v) {
    FormatArg a;
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = FormatArg::Kind::Bool;
        a.b = v;
    } else if constexpr (std::is_enum_v<D>) {
        a.kind = FormatArg::Kind::Int;
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = FormatArg::Kind::Int;
        a.i = v;
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = FormatArg::Kind::UInt;
        a.u = v;
    } else if constexpr (std::is_same_v<D, float>) {
        a.kind = FormatArg::Kind::Float;
        a.d = v;
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<std::remove_cvref_t<T>, const char*> ||
                         std::is_same_v<std::remove_cvref_t<T>, char*>) {
        a.s = v ? std::string(v) : std::string("(null)");
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        a.s = std::string(std::string_view(v));
    } else if constexpr (requires { v.ToString(); }) {
        a.s = v.ToString();
    } else if constexpr (std::is_pointer_v<D>) {
        a.kind = FormatArg::Kind::UInt;
        a.u = reinterpret_cast<uintptr_t>(v);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be formatted: give it a ToString() member");
    }
    return a;
}

// Formats `fmt` with `args`. Holes: "{}" (next argument), "{N}" and
// "{N:spec}"; "{{" and "}}" are literal braces. A hole naming a missing
// argument is kept as written.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

// Formats one value with a .NET-style spec ("N0", "F2", "D2", "00", "#", "").
std::string FormatValue(const FormatArg& arg, std::string_view spec);

// A duration as "mm:ss", "mm:ss.f", "hh:mm:ss" ("m", "s", "f"... as in .NET
// time-span formats). The largest unit in the pattern carries the whole
// (75 minutes with "mm:ss" is "75:00"); every component is truncated, and a
// negative or non-finite duration prints as zero.
std::string FormatDuration(double seconds, std::string_view pattern);

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatArgs(fmt, {});
    } else {
        const FormatArg list[] = {MakeFormatArg(args)...};
        return FormatArgs(fmt, list);
    }
}

}  // namespace engine
