/*
 * Rescales, merges and draws from weighted template mixes. The distance merge normalizes a copy of
 * each usable mix, scales it by its share of the inverse distances and hands the copies to the
 * plain merge, which adds up equal templates and normalizes again. Drawing works on raw weights
 * too, because it measures against their actual sum.
 */
#include "game/vehicles/traffic/PrefabDistribution.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace Game::Traffic {

namespace {

constexpr float kTotal = 100.f;       // percent
constexpr float kDropBelow = 0.1f;    // percent, weighted chances under it are zeroed

float RoundToHundredths(float v) { return engine::Mathf::Round(v * 100.f) / 100.f; }

}  // namespace

float PrefabDistribution::Sum() const {
    float sum = 0.f;
    for (const Chance& c : Chances) sum += c.Percent;
    return sum;
}

PrefabDistribution& PrefabDistribution::Normalize() {
    const float sum = Sum();
    // Dividing by such a sum would spread NaN or infinity into the weights, or wipe them out.
    if (sum == 0.f || !std::isfinite(sum)) {
        if (!Chances.empty()) engine::Log::Warning("PrefabDistribution: weights add up to {}, left unchanged", sum);
        return *this;
    }
    // Each chance is rounded by itself, so weights 1, 1, 1 become 33.33 each and add up to 99.99.
    for (Chance& c : Chances) c.Percent = RoundToHundredths(kTotal * c.Percent / sum);
    return *this;
}

PrefabDistribution PrefabDistribution::AverageDistribution(const std::vector<PrefabDistribution>& distributions) {
    PrefabDistribution result;
    for (const PrefabDistribution& d : distributions) {
        for (const Chance& c : d.Chances) {
            Chance* same = nullptr;
            for (Chance& r : result.Chances)
                if (r.Prefab == c.Prefab) {
                    same = &r;
                    break;
                }
            if (same)
                same->Percent += c.Percent;
            else
                result.Chances.push_back(c);
        }
    }
    result.Normalize();
    return result;
}

PrefabDistribution PrefabDistribution::AverageDistanceDistribution(
    const engine::OrderedMap<const PrefabDistribution*, float>& distributionToDistance) {
    auto usable = [](const PrefabDistribution* d, float distance) {
        return d && distance > 0.f && std::isfinite(distance);
    };
    // The total is needed before any share can be computed: distances 1 and 3 give 1 + 0.333,
    // hence weights 0.75 and 0.25.
    float a = 0.f;
    for (const auto& [d, distance] : distributionToDistance) {
        if (usable(d, distance))
            a += 1.f / distance;
        else
            engine::Log::Warning("PrefabDistribution: a mix at distance {} is left out of the merge", distance);
    }
    std::vector<PrefabDistribution> copies;
    if (a > 0.f) {
        for (const auto& [d, distance] : distributionToDistance) {
            if (!usable(d, distance)) continue;
            const float weight = (1.f / distance) / a;
            PrefabDistribution copy;
            copy.Chances = d->Chances;
            copy.Normalize();
            for (Chance& c : copy.Chances) {
                c.Percent *= weight;
                // A chance of 0.3 percent in a mix weighted 0.25 comes to 0.075 and is zeroed.
                if (c.Percent < kDropBelow) c.Percent = 0.f;
            }
            copies.push_back(std::move(copy));
        }
    }
    PrefabDistribution result = AverageDistribution(copies);
    result.Normalize();
    return result;
}

engine::GameObject* PrefabDistribution::GetRandomPrefab() const {
    if (Chances.empty()) {
        engine::Log::Warning("PrefabDistribution: an empty mix draws no template");
        return nullptr;
    }
    // The chances lie end to end on 0..Sum(): with weights 20, 30 and 50, a draw of 35 passes the
    // first and falls in the second, which covers 20 to 50.
    const float r = engine::Random::Range(0.f, Sum());
    float running = 0.f;
    for (const Chance& c : Chances) {
        if (r < running + c.Percent) return c.Prefab.get();
        running += c.Percent;
    }
    // Reached when no range lies above r: the draw equals the sum, or all weights are 0.
    return Chances.back().Prefab.get();
}

std::string PrefabDistribution::GetStatusForLog() const {
    std::string text;
    for (const Chance& c : Chances) {
        const engine::GameObject* prefab = c.Prefab.get();
        text += engine::Format("{0}% - {1}", c.Percent, prefab ? prefab->name : std::string("null"));
        text += '\n';
    }
    return text;
}

}  // namespace Game::Traffic
