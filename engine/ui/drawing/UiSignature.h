// A running 64-bit hash of the values a UI result depends on (what a graphic
// draws, what a layout element asks for). The retained UI keeps the signature
// it built from and compares it the next frame: a public field written
// directly (a text, a colour, a group's spacing) is seen without a setter.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"

namespace engine {

struct UiSignature {
    uint64_t value = 0xcbf29ce484222325ull;

    void Mix(uint64_t v) {
        value ^= v + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2);
    }
    void Mix(bool v) { Mix(static_cast<uint64_t>(v ? 1u : 2u)); }
    void Mix(int v) { Mix(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Mix(float v) { Mix(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void Mix(const void* p) { Mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    // Two 32-bit values as one step (the steps form a chain: fewer is faster).
    static uint64_t Pack(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
    static uint64_t Pack(float a, float b) { return Pack(std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b)); }
    void Mix(Vec2 v) { Mix(Pack(v.x, v.y)); }
    void Mix(const Rect& r) {
        Mix(r.position());
        Mix(r.size());
    }
    void Mix(const Color& c) {
        Mix(Pack(c.r, c.g));
        Mix(Pack(c.b, c.a));
    }
    void Mix(std::string_view s) {
        Mix(static_cast<uint64_t>(std::hash<std::string_view>{}(s)));
        Mix(static_cast<uint64_t>(s.size()));
    }
};

}  // namespace engine
