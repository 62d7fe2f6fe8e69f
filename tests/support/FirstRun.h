// For tests that are not about the first run: the player has done the
// first-run device check ("PerformanceDetected" stored), so the menu stays
// the menu instead of sending them to the benchmark.
#pragma once

#include "game/foundation/profile/BaseProfile.h"

namespace test {

inline void SkipFirstRunBenchmark() { Game::GlobalComponent::BaseProfile::StoreValue(true, "PerformanceDetected"); }

}  // namespace test
