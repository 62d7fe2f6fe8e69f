// Alpha, interactivity and pointer blocking for a whole panel at once; groups
// multiply down the tree until one ignores its parents.
#pragma once

#include "engine/core/objects/Component.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups at and above `obj` allow (no group: 1 / true).
    static float EffectiveAlpha(const GameObject& obj);
    static bool AllowsInteraction(const GameObject& obj);
    static bool AllowsRaycasts(const GameObject& obj);
};

}  // namespace engine
