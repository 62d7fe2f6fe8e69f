// The scene's pickups: places dropped money, health packs and the like. So
// far it records what was asked for (`requests`) until the pickups land.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Vector.h"

namespace Game::UI {

class PickUpManager : public engine::Behaviour {
public:
    enum class HealthPackType { Random = -1, Small = 0, Medium = 1, Large = 2 };

    struct Request {
        std::string kind;  // "Money", "HealthPack", "Energy" or "Bullets"
        engine::Vec3 position;
        HealthPackType healthPack = HealthPackType::Random;
        int ammoType = -1;  // the bullets' AmmoTypes
    };

    // The manager that woke last, or null.
    static PickUpManager* Instance() { return engine::Instance<PickUpManager>::TryGet(); }

    void GenerateMoneyOnPoint(engine::Vec3 position) { requests.push_back({"Money", position}); }
    void GenerateHealthPackOnPoint(engine::Vec3 position, HealthPackType type) {
        requests.push_back({"HealthPack", position, type});
    }
    void GenerateEnergyOnPoint(engine::Vec3 position) { requests.push_back({"Energy", position}); }
    // Rounds of a gun's ammunition kind (its AmmoTypes value), dropped by an armed NPC.
    template <class AmmoKind>
    void GenerateBulletsOnPoint(engine::Vec3 position, AmmoKind ammoType) {
        requests.push_back({"Bullets", position, HealthPackType::Random, static_cast<int>(ammoType)});
    }

    std::vector<Request> requests;

protected:
    void Awake() override { engine::Instance<PickUpManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PickUpManager>::Clear(this); }
};

}  // namespace Game::UI
