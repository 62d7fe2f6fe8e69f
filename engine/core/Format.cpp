#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Shortest text that reads back as the same value ("1.5", "0.1", "3").
std::string ShortestText(double d, bool isFloat) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    std::to_chars_result r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d))
                                     : std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string FormatValue(const FormatArg& a, std::string_view spec) {
    (void)spec;  // numeric specs are completed by the formatting module
    switch (a.kind) {
        case FormatArg::Kind::Int: return std::to_string(a.i);
        case FormatArg::Kind::UInt: return std::to_string(a.u);
        case FormatArg::Kind::Float: return ShortestText(a.d, true);
        case FormatArg::Kind::Double: return ShortestText(a.d, false);
        case FormatArg::Kind::Bool: return a.b ? "True" : "False";
        case FormatArg::Kind::String: return a.s;
    }
    return {};
}

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = fmt.find('}', i + 1);
            if (close == std::string_view::npos) {
                out.append(fmt.substr(i));
                break;
            }
            std::string_view hole = fmt.substr(i + 1, close - i - 1);
            std::string_view indexText = hole;
            std::string_view spec;
            if (size_t colon = hole.find(':'); colon != std::string_view::npos) {
                indexText = hole.substr(0, colon);
                spec = hole.substr(colon + 1);
            }
            size_t index = next;
            bool ok = true;
            if (!indexText.empty()) {
                auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
                ok = r.ec == std::errc() && r.ptr == indexText.data() + indexText.size();
            } else {
                ++next;
            }
            if (ok && index < args.size()) {
                out += FormatValue(args[index], spec);
            } else {
                out.append(fmt.substr(i, close - i + 1));
            }
            i = close;
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
