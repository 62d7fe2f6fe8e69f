// The light-map sets of one scene, one per lighting mode (day, night, dawn or
// dusk), and the switch that installs one of them in the engine: by index
// (the day-and-night manager, the menu's random sky) or by cycling through
// the modes (a control bound to Switch()).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Texture.h"

namespace engine {
class ReceiverTable;
}

namespace Game::GlobalComponent {

// One lighting mode's maps: entry i takes colour texture i and, where Dir has
// a texture at i, that direction texture.
struct LightMapInfo {
    std::vector<std::shared_ptr<engine::Texture>> Dir;
    std::vector<std::shared_ptr<engine::Texture>> Light;
    bool isInitialized = false;
    std::vector<engine::LightmapData> data;

    // Built on the first call and kept: later changes to Dir and Light are
    // not seen.
    const std::vector<engine::LightmapData>& GetLightmapData();
};

class LightMapsManager : public engine::Behaviour {
public:
    std::vector<LightMapInfo> Infos;         // by lighting mode, set by the scene
    std::vector<engine::LightmapData> data;  // the entries installed last

    // The mode chosen last by cycling, shared by every manager.
    static int LightingMode;

    // Installs the maps of Infos[index] as the engine's light maps; an index
    // outside the list changes nothing.
    void Switch(int index);
    // The next mode after LightingMode (back to 0 at the Infos count).
    void Switch();
    static void DeclareReceivers(engine::ReceiverTable& t);

private:
    // Runs only through Switch(), not when the component is enabled.
    void OnEnable_();
};

}  // namespace Game::GlobalComponent
