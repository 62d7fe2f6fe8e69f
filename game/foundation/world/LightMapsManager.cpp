#include "game/foundation/world/LightMapsManager.h"

namespace Game::GlobalComponent {

void LightMapsManager::Switch(int index) {
    if (index < 0 || index >= static_cast<int>(Infos.size())) return;
    const LightMapInfo& info = Infos[static_cast<size_t>(index)];
    std::vector<engine::LightmapData> sets;
    sets.reserve(info.Light.size());
    for (size_t i = 0; i < info.Light.size(); ++i) {
        engine::LightmapData entry;
        entry.lightmapColor = info.Light[i];
        if (i < info.Dir.size()) entry.lightmapDir = info.Dir[i];
        sets.push_back(std::move(entry));
    }
    engine::LightmapSettings::SetLightmaps(std::move(sets));
}

}  // namespace Game::GlobalComponent
