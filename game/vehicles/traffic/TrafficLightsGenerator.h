// Places configured traffic-light groups on marker objects. The city builder
// runs it once the streets stand and before the stash collects its objects,
// so the lights it makes sleep and wake with their sectors.
//
// A marker is any scene object named WorkpieceName. For each one, in the
// order the scene lists them, a copy of the ConfigurateWorkpiecePrefab
// template goes into the "Traffic Lights" container so that the copy's own
// child named WorkpieceName (its pivot) lands on the marker's position and
// rotation; RedFirst alternates false, true, false, ... and the marker is
// switched off. Markers placed two per crossing, one per street, thus give
// the crossing streets opposite phases.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace Game::Traffic {

class TrafficLightsGenerator : public engine::Behaviour {
public:
    static constexpr const char* ContainerName = "Traffic Lights";
    static constexpr const char* kNoNodesContainer = "Vehicle nodes container not found!";

    engine::Ref<engine::GameObject> VehicleNodesContainer;
    std::string WorkpieceName;
    std::string ConfigurateWorkpiecePrefab;  // template name
    engine::Ref<engine::GameObject> trafficLightsContainer;

    // Throws std::runtime_error (kNoNodesContainer) without VehicleNodesContainer;
    // else prepares the container.
    void GenerateTrafficLightsPacks();
    void SpawnTrafficLightsPacks() {}
    // The emptied "Traffic Lights" object, made when there is none.
    engine::GameObject* InitTrafficLightsContainer();
    void GenerateTrafficLightsOnWorkpiece();
    // Returns the number of groups placed.
    int SpawnTrafficLightsWorkpieces();
    // Drops destroyed objects from every light's colour lists.
    static void ClearTrafficLightsLinks();
};

}  // namespace Game::Traffic
