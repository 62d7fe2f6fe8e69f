// The second traffic layer's spawner. It stands on an object that moves
// with the player (its searches are centred on its own position), fills the
// car and walker pools when it starts and runs a spawn pass every frame:
// walkers near it on the navigation mesh, cars on path nodes 30..100 m away.
//
// Rules:
// - Pools take one inactive copy of each of the first poolAmount* templates,
//   in template order, under SpawnPosition. A pool is at most as big as the
//   template list; the scene lists templates at least as often as the limit.
// - The live counts rise only for an object actually placed: a pass that
//   finds the pool empty raises nothing (counting before asking once left
//   the count high for every failed request until the layer stopped).
// - Every qualifying node of a car pass gets its attempt; the timer restarts
//   when some node qualified, else the search repeats next frame.
// - Walker points at kMaxHumanHeight or higher are refused (the city's
//   ground lies at 2 m; the layer walks the quay below it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class NodeTraffic;

class CreateAI : public engine::Behaviour {
public:
    static constexpr float kNodeSearchRadius = 100.f;  // m round the spawner
    static constexpr float kNodeMinDistance = 30.f;    // m: nodes nearer get no car
    static constexpr float kSpawnLift = 0.5f;          // m above the ground under the node
    static constexpr float kNavSearch = 100.f;         // m to the nearest mesh point
    static constexpr float kMaxHumanHeight = 2.f;      // m
    static constexpr uint32_t kWalkableArea = 1;       // area mask of walker points
    static constexpr const char* kVehicleTag = "Vehicle";
    static constexpr const char* kPlacedCarName = "AIVehicle";

    uint32_t nodeMask = engine::kAllLayers;
    uint32_t groundMask = engine::kDefaultRaycastLayers;  // what the ray under a node stands on
    float InstantiateTime = 2.f;  // s
    float vehicleTimer = 0.f;
    float humanTimer = 0.f;
    bool createVehicles = false;
    bool createHumans = true;
    float vehicleInstantiateRaduis = 70.f;  // m
    float humanInstantiateRaduis = 200.f;   // m
    engine::Ref<engine::Transform> SpawnPosition;
    int poolAmountVehicle = 0;
    int poolAmountHuman = 0;
    std::vector<engine::Ref<engine::GameObject>> VehiclePool;
    std::vector<engine::Ref<engine::GameObject>> HumansPool;

    void CreatePoolVehicles();
    void CreatePoolHumans();
    // One spawn pass of `dt` seconds (what Update runs).
    void SpawnPass(float dt);
    // True when a car was placed.
    bool InstantiateVehicle(NodeTraffic& node);
    // True when a walker was placed.
    bool CeateAIHuman();
    engine::GameObject* GetpooledVehicle();
    engine::GameObject* GetpooledHuman();

protected:
    void Start() override;
    void Update() override;
};
