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

// The player's standing with one faction: Hostile at -10 or less, Friendly
// at 10 or more.
struct PlayerRelations {
    Faction NpcFaction = Faction::NoneFaction;
    float RelationValue = 0.f;
};

// A fixed relation between two NPC factions, holding in both directions.
struct NpcRelations {
    Faction FirstFaction = Faction::NoneFaction;
    Faction SecondFaction = Faction::NoneFaction;
    Relations TheirRelations = Relations::Neutral;
};

class PlayerRelationsList : public BaseListScriptable<PlayerRelations> {};
class NpcRelationsList : public BaseListScriptable<NpcRelations> {};
