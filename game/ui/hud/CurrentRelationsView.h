// The police (wanted level) bar: the player's relation with the observed
// faction, shown as whole stars over a partial star (clamped and inverted:
// sliders 0..5, |v / 2|) or as the plain value (sliders -10..10).
#pragma once

#include <memory>

#include "engine/core/objects/Component.h"
#include "engine/ui/widgets/Slider.h"
#include "game/combat/factions/Faction.h"

class RelationManager;

class CurrentRelationsView : public engine::Behaviour {
public:
    static constexpr float kStars = 5.f;
    static constexpr float kRelationRange = 10.f;

    engine::Ref<engine::Slider> RelationSlider;
    engine::Ref<engine::Slider> RelationSubSlider;
    std::shared_ptr<RelationManager> m_RelationManager;  // the factions manager's tables when not set
    bool m_ClampInverted = true;
    Faction m_ObservedFaction = Faction::Police;

    // The slider ranges of the mode.
    void Setup();
    // Reads the relation and sets both sliders.
    void UpdateValues();

protected:
    void Awake() override { Setup(); }
    void OnEnable() override { UpdateValues(); }
};
