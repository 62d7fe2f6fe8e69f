// A private pool of clouds drifting through a box in the sky. The spawner's
// transform is the box: its position the centre, its local scale the size
// (x wide, y high, z deep), its forward axis the way the clouds drift.
//
// From its start it makes one cloud a frame (a random template of Clouds,
// under the spawner but keeping its own size, switched off) until poolSize
// exist; then launches 30, one a frame, anywhere along the box's first
// DistnceToDeSpawn metres; then for ever CountPerSpawn, one a frame, every
// SpawnRate seconds, within half the box's depth of the centre. A launch
// takes the last idle cloud; with none idle it does nothing. Each frame a
// flying cloud nearer the spawner than DistnceToDeSpawn moves by forward x
// frame time x speed in its own axes; beyond, it is switched off and idle
// again. An empty Clouds list makes no cloud, logged once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

namespace Game::GlobalComponent {

class CloudSpawner : public engine::Behaviour {
public:
    static constexpr int32_t kFirstFill = 30;  // clouds launched before the batches start

    std::vector<std::string> Clouds;  // template names of the cloud looks
    int32_t poolSize = 100;
    float SpawnRate = 1.f;  // s between batches
    int32_t CountPerSpawn = 1;
    float DistnceToDeSpawn = 50.f;  // m from the spawner
    float speed = 2.f;              // m/s
    std::vector<engine::Ref<engine::GameObject>> CloudsPool;          // idle
    std::vector<engine::Ref<engine::GameObject>> CloudsPool_Spawned;  // flying

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine Run();
    bool MakeCloud();
    // Launches the last idle cloud, `forwardFrom`..`forwardTo` m along the box.
    void Launch(float forwardFrom, float forwardTo);
};

}  // namespace Game::GlobalComponent
