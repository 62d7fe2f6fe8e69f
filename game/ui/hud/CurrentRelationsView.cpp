/*
 * Turns the player's relation with one faction into two slider values. Setup fixes the ranges at
 * waking, and UpdateValues then reads the relation at each enabling or when called.
 */
#include "game/ui/hud/CurrentRelationsView.h"

#include <cmath>

#include "engine/core/objects/Instance.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/factions/RelationManager.h"

namespace {
void Range(engine::Slider* s, float lo, float hi) {
    if (!s) return;
    s->minValue = lo;
    s->maxValue = hi;
}
}  // namespace

void CurrentRelationsView::Setup() {
    const float lo = m_ClampInverted ? 0.f : -kRelationRange;
    const float hi = m_ClampInverted ? kStars : kRelationRange;
    Range(RelationSlider.get(), lo, hi);
    Range(RelationSubSlider.get(), lo, hi);
}

void CurrentRelationsView::UpdateValues() {
    RelationManager* relations = m_RelationManager.get();
    // The fallback is looked up on each call and not stored, so m_RelationManager stays unset.
    if (!relations)
        if (FactionsManager* factions = engine::Instance<FactionsManager>::TryGet()) relations = factions->m_RelationManager.get();
    if (!relations) return;
    const float v = relations->GetPlayerRelations(m_ObservedFaction).RelationValue;
    // Halving maps a relation of up to 10 either way onto five stars: -7 gives 3.5 on the sub
    // slider and 3 whole stars on the main one.
    const float sub = m_ClampInverted ? std::fabs(v * 0.5f) : v;
    const float main = m_ClampInverted ? std::floor(sub) : v;
    if (engine::Slider* s = RelationSubSlider.get()) s->SetValue(sub);
    if (engine::Slider* s = RelationSlider.get()) s->SetValue(main);
}
