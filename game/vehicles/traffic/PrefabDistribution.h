// Weighted mixes of object templates that the traffic draws from: what
// pedestrians walk a sector, which dummy driver sits in a car model. A mix
// is a list of chances (template, weight); Normalize rescales the weights to
// add up to 100, and the two merges build one mix from several: a plain sum
// of the mixes, or the mixes of nearby civilian weight markers weighted by
// the inverse of their distance.
//
// Rules:
// - Percents are rounded to two decimals, exact halves to the even
//   hundredth, so three equal chances read 33.33 each.
// - In the distance merge a chance whose weighted percent falls below 0.1
//   is set to 0: it stays in the mix but is never drawn unless it is the
//   last chance and the draw hits the total exactly.
// - Degenerate mixes never give NaN or crash, and each logs a warning: a mix
//   whose weights add up to 0 stays unchanged by Normalize; an empty mix draws
//   none; a marker at a distance that is not above 0 (or not finite) is left
//   out of the distance merge, and a merge of nothing is an empty mix.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/OrderedMap.h"

namespace Game::Traffic {

struct Chance {
    engine::Ref<engine::GameObject> Prefab;  // a template
    float Percent = 0.f;                     // weight; percent once normalized
};

class PrefabDistribution {
public:
    std::vector<Chance> Chances;

    // Rescales the weights to percents adding up to 100 (up to rounding).
    PrefabDistribution& Normalize();
    // The sum of the mixes, merged per template (in order of first
    // appearance), normalized.
    static PrefabDistribution AverageDistribution(const std::vector<PrefabDistribution>& distributions);
    // The mixes weighted by 1 / distance, each normalized first, merged and
    // normalized (callers pass distances of at least 1).
    static PrefabDistribution AverageDistanceDistribution(
        const engine::OrderedMap<const PrefabDistribution*, float>& distributionToDistance);
    // A template drawn by weight from the engine's Random; null for an empty mix.
    engine::GameObject* GetRandomPrefab() const;
    // "{percent}% - {template name}" and a line break, per chance.
    std::string GetStatusForLog() const;

    float Sum() const;
};

// A marker placed in the city: the pedestrian mix around it (every template
// carries a BaseNPC).
class CivilianWeightObject final : public engine::Behaviour {
public:
    PrefabDistribution Distribution;
};

}  // namespace Game::Traffic
