/*
 * Turns each mode's textures into an engine light-map list on first use and installs the chosen
 * list, either for a given index or for the next one in a cycle.
 */
#include "game/foundation/world/LightMapsManager.h"

#include "engine/core/objects/Receivers.h"

namespace Game::GlobalComponent {

int LightMapsManager::LightingMode = 0;

const std::vector<engine::LightmapData>& LightMapInfo::GetLightmapData() {
    if (isInitialized) return data;
    isInitialized = true;
    data.clear();
    data.reserve(Light.size());
    for (size_t i = 0; i < Light.size(); ++i) {
        engine::LightmapData entry;
        entry.lightmapColor = Light[i];
        // Dir may be shorter than Light or have gaps; such an entry gets a colour texture only.
        if (i < Dir.size() && Dir[i]) entry.lightmapDir = Dir[i];
        data.push_back(std::move(entry));
    }
    return data;
}

void LightMapsManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.Add("Switch", static_cast<void (LightMapsManager::*)()>(&LightMapsManager::Switch));
}

void LightMapsManager::Switch(int index) {
    if (index < 0 || index >= static_cast<int>(Infos.size())) return;
    data = Infos[static_cast<size_t>(index)].GetLightmapData();
    engine::LightmapSettings::SetLightmaps(data);
}

void LightMapsManager::Switch() { OnEnable_(); }

void LightMapsManager::OnEnable_() {
    // Steps before installing: from 0 with three sets, the calls install 1, 2, then 0.
    LightingMode += 1;
    if (LightingMode >= static_cast<int>(Infos.size())) LightingMode = 0;
    Switch(LightingMode);
}

}  // namespace Game::GlobalComponent
