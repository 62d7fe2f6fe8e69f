// The light-map sets of one scene, one per lighting mode (day, night, dawn or
// dusk), and the switch that installs one of them in the engine. So far only
// the switch by index, which the menu's random sky uses.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Texture.h"

namespace Game::GlobalComponent {

// One lighting mode's maps: entry i takes colour texture i and, when there
// is one, direction texture i.
struct LightMapInfo {
    std::vector<std::shared_ptr<engine::Texture>> Dir;
    std::vector<std::shared_ptr<engine::Texture>> Light;
};

class LightMapsManager : public engine::Behaviour {
public:
    std::vector<LightMapInfo> Infos;  // by lighting mode, set by the scene

    // Installs the maps of Infos[index] as the engine's light maps; an index
    // past the list changes nothing.
    void Switch(int index);
};

}  // namespace Game::GlobalComponent
