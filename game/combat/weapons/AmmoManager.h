// The ammunition registry. So far only what quest rewards call: AddAmmo runs
// the registry's one-time set-up (gathering its containers comes with the
// weapons); the type is not used and no ammunition is added. The calls are
// remembered in order for the callers' tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

enum class AmmoTypes : int32_t {
    None = -1,
    mm9 = 0,
    Magnum357 = 1,
    NATO556mm = 2,
    mm762 = 3,
    cal12 = 4,
    Rocket = 5,
    HomingRocket = 6,
    Grenade = 7,
    Battery = 8,
    HVBattery = 9,
};

class AmmoManager : public engine::Behaviour {
public:
    // The scene's registry, found on first use; null when the scene has none.
    static AmmoManager* Instance() { return engine::Instance<AmmoManager>::Find(); }

    void AddAmmo(AmmoTypes type) {
        added.push_back(type);
        inited = true;
    }

    bool inited = false;
    std::vector<AmmoTypes> added;  // every AddAmmo call, in order

protected:
    void Awake() override { engine::Instance<AmmoManager>::Set(this); }
    void OnDestroy() override { engine::Instance<AmmoManager>::Clear(this); }
};
