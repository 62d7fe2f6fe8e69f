// The 32 object layers and their names. Layers 0 "Default", 1
// "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are fixed; the
// game names the rest through one table in content/.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

// An object's layer number: reads and writes like an int, and counts the
// writes that change it, so a module can tell that no layer changed since its
// last look without visiting every object (physics re-filters its pairs).
class LayerNumber {
public:
    LayerNumber(int value = 0) : value_(value) {}
    LayerNumber(const LayerNumber& other) : value_(other.value_) {}
    LayerNumber& operator=(int value) {
        if (value != value_) {
            value_ = value;
            ++changes_;
        }
        return *this;
    }
    LayerNumber& operator=(const LayerNumber& other) { return *this = other.value_; }
    operator int() const { return value_; }
    // Rises on every change of any object's layer (main thread only).
    static uint64_t changeStamp() { return changes_; }

private:
    int value_;
    static inline uint64_t changes_ = 0;
};

class LayerMask {
public:
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are skipped with a warning.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Names a layer (content's table); the fixed ones cannot be renamed.
    static void SetLayerName(int layer, std::string name);
    static bool Contains(uint32_t mask, int layer) { return layer >= 0 && layer < kLayerCount && (mask >> layer) & 1u; }
};

}  // namespace engine
