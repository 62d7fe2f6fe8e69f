/*
 * Treats the type's numeric value as an index into the effects list to choose the visible visual,
 * and resets the object on disable only after a real spawn.
 */
#include "game/combat/effects/EffectDifferentiator.h"

#include "engine/core/objects/Transform.h"

namespace Game::Combat {

void EffectDifferentiator::ShowEffects() {
    // -1 equals no index, so Frypan hides every entry; Net (1) shows effects[1] and hides the
    // others.
    const auto shown = type == RagdollType::Frypan ? -1 : static_cast<int>(type);
    for (size_t i = 0; i < effects.size(); ++i)
        if (engine::GameObject* e = effects[i].get()) e->SetActive(static_cast<int>(i) == shown);
}

void EffectDifferentiator::OnDisable() {
    if (!isActualSpawm) return;
    for (const auto& ref : effects)
        if (engine::GameObject* e = ref.get()) e->SetActive(false);
    if (effects.size() > 2 && effects[2]) effects[2]->transform().SetLocalPosition(BallonStartPos);
    if (effects.size() > 3 && effects[3]) effects[3]->transform().SetLocalPosition(BubbleStartPos);
    if ((type == RagdollType::ballon || type == RagdollType::Bubble) && !DisableEffects.empty())
        if (engine::GameObject* left = DisableEffects.front().get()) {
            left->SetActive(true);
            left->transform().SetParent(nullptr);
        }
    // One reset per spawn: the flag must be set again before another disable does this work.
    isActualSpawm = false;
}

}  // namespace Game::Combat
