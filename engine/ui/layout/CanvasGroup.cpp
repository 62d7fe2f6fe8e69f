/*
 * Combines the canvas groups on an object and its ancestors into one answer, multiplying their
 * clamped alphas and requiring each group it meets to allow interaction or raycasts.
 */
#include "engine/ui/layout/CanvasGroup.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

namespace {

// Walks upward from obj itself. A disabled group is skipped along with its ignoreParentGroups
// flag, while a group that sets the flag is applied before the walk stops. With alpha 0.5 inside a
// parent of 0.8 the result is 0.4, or 0.5 if the inner group ignores its parents.
template <class F>
void ForEachGroup(const GameObject& obj, F&& f) {
    for (const GameObject* g = &obj; g; g = g->parent()) {
        const CanvasGroup* group = nullptr;
        if (RectTransform* rt = RectTransform::Of(*g)) {
            group = rt->canvasGroupPart();
        } else {
            group = g->GetComponent<CanvasGroup>();
        }
        if (!group || !group->enabled()) continue;
        f(*group);
        if (group->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1.f;
    ForEachGroup(obj, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& obj) {
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
