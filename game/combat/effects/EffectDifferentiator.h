// The captured look of a ragdoll: one visual per way the body was taken
// down (fire, net, balloon, bubble; the frying pan shows none). Enabled, only
// the effect of its type shows. Disabled after a real spawn, every effect is
// hidden, the balloon and bubble go back to their start spots, and for those
// two the first left-behind visual is shown and detached (it stays in the
// world).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

namespace Game::Combat {

enum class RagdollType : int32_t { Fire = 0, Net = 1, ballon = 2, Bubble = 3, Frypan = 4 };

class EffectDifferentiator : public engine::Behaviour {
public:
    RagdollType type = RagdollType::Fire;
    std::vector<engine::Ref<engine::GameObject>> effects;  // one per type
    std::vector<engine::Ref<engine::GameObject>> DisableEffects;
    engine::Vec3 BallonStartPos, BubbleStartPos;  // local
    bool isActualSpawm = false;

    // Shows the effect of the type now (as an enable does).
    void ShowEffects();

protected:
    void OnEnable() override { ShowEffects(); }
    void OnDisable() override;
};

}  // namespace Game::Combat
