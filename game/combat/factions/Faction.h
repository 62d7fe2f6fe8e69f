// Factions of damageable entities and the relation tables between them.
#pragma once

#include "game/foundation/BaseListScriptable.h"

enum class Faction {
    NoneFaction = 0,
    Player = 1,
    Civilian = 2,
    Gang = 3,
    Police = 4,
    Military = 5,
    Rednecks = 6,
    Mafia = 7,
    Yakuza = 8,
    Transformer = 9,
    BossMafia = 10,
};

enum class Relations { Friendly = 0, Neutral = 1, Hostile = 2 };

inline constexpr int kFactionCount = 11;  // NoneFaction .. BossMafia

// Whether `value` names a member of Faction (a stored number may not).
inline bool IsFaction(int value) { return value >= 0 && value < kFactionCount; }

// The player's standing with one faction: Hostile at -10 or less, Friendly
// at 10 or more.
struct PlayerRelations {
    static constexpr float kFriendlyValue = 10.f;
    static constexpr float kHostileValue = -10.f;

    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0.f;

    Relations CurrentRelations() const {
        if (RelationValue <= kHostileValue) return Relations::Hostile;
        if (RelationValue >= kFriendlyValue) return Relations::Friendly;
        return Relations::Neutral;
    }
    // Stores 10, 0 or -10; any other value is ignored.
    void SetCurrentRelations(Relations r) {
        switch (r) {
            case Relations::Friendly: RelationValue = kFriendlyValue; break;
            case Relations::Neutral: RelationValue = 0.f; break;
            case Relations::Hostile: RelationValue = kHostileValue; break;
        }
    }
    void ChangeRelationValue(float delta) { RelationValue += delta; }
};

// A fixed relation between two NPC factions, holding in both directions.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};

class PlayerRelationsList : public BaseListScriptable<PlayerRelations> {};
class NpcRelationsList : public BaseListScriptable<NpcRelations> {};
