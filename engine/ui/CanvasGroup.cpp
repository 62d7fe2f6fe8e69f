/*
 * Combines the canvas groups on an object and its ancestors into one alpha or flag, through a
 * shared walk whose neutral start values leave an ungrouped object opaque and interactive.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

template <class F>
void ForEachGroup(const GameObject& obj, F&& f) {
    for (const GameObject* g = &obj; g; g = g->parent()) {
        bool stop = false;
        for (const auto& c : g->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            // A skipped group cannot end the walk either.
            if (!group || group->IsPendingDestroy() || !group->enabled()) continue;
            f(*group);
            // The walk ends only after this object's remaining components, so groups beside this
            // one still count.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& obj) {
    float a = 1.f;
    // Alphas multiply: 0.5 inside 0.5 gives 0.25.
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
