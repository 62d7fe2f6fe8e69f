// Switches whole groups of static world objects on and off with the sectors
// round the camera: breakable props, respawn points, traffic lights and
// effect areas. Each object belongs for good to the sector it stood in at
// start (a prop that rolled away still switches with its first sector);
// objects outside the grid keep the state they started with.
//
// There is no editor: the scene builder fills ObjectsToManage by running
// UpdateObjects (StashHelper) once the city is built.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace Game::GlobalComponent {

class StashManager final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> RootCity;
    std::vector<engine::Ref<engine::GameObject>> ObjectsToManage;

    // The stored manager, else the first in the scene, else none.
    static StashManager* Instance();

    // Adds the managed kinds found in the scene to ObjectsToManage and logs
    // what it found.
    void UpdateObjects();

    // The game's areas name the kinds of scene object the stash switches
    // besides props and respawn points (traffic lights, effect areas): each
    // finder appends the objects of its kind found in the loaded scenes. A
    // finder registered again under the same name replaces the first.
    using ManagedKindFinder = std::function<void(std::vector<engine::GameObject*>&)>;
    static void RegisterManagedKind(const std::string& name, ManagedKindFinder finder);
    void SectorsToUnstash(const std::vector<int32_t>& sectors) { ToggleSectorsObjects(sectors, true); }
    void SectorsToStash(const std::vector<int32_t>& sectors) { ToggleSectorsObjects(sectors, false); }
    void ToggleSectorsObjects(const std::vector<int32_t>& sectors, bool toggle);

    // Objects by their start sector (for tests and the debug overlay).
    const std::unordered_map<int32_t, std::vector<engine::Ref<engine::GameObject>>>& objectsMap() const {
        return objectsMap_;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::unordered_map<int32_t, std::vector<engine::Ref<engine::GameObject>>> objectsMap_;
};

// The editor button beside a StashManager; content runs it when the city is built.
class StashHelper final : public engine::Component {
public:
    void UpdateObjects();
};

}  // namespace Game::GlobalComponent
