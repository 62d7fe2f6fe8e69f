/*
 * Keeps one process-wide table of layer names and turns names into layer numbers or bit masks. The
 * table is built on first use with the fixed names, and SetLayerName fills the other slots.
 * Lookups read it as it stands, so a layer must be named before its name is resolved.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
bool IsFixed(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kLayerCount; ++i) {
        if (n[i] == name) return i;
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        int l = NameToLayer(name);
        if (l < 0) {
            Log::Once(std::string("layer.") + std::string(name), "Unknown layer '{}'", name);
            continue;
        }
        // "Default" and "Water" give 1 + 16 = 17.
        mask |= 1u << l;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount || IsFixed(layer)) {
        Log::Warning("Layer {} cannot be named '{}'", layer, name);
        return;
    }
    Names()[layer] = std::move(name);
}

}  // namespace engine
