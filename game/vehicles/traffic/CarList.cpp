/*
 * Draws a random car template from a list and maps a star count to a police list, giving null with
 * a warning when there is nothing to pick from.
 */
#include "game/vehicles/traffic/CarList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/math/Random.h"

Game::Vehicle::DrivableVehicle* CarList::GetRandomVehicle() const {
    const int count = Count();
    if (count == 0) {
        engine::Log::Warning("CarList: an empty car list draws no vehicle");
        return nullptr;
    }
    return (*this)[engine::Random::Range(0, count)].get();
}

namespace Game::Traffic {

SpawnVehicleList* CopsSpawnLists::GetListByStar(int starCount) const {
    if (m_Details.empty()) {
        engine::Log::Warning("CopsSpawnLists: no police lists for {} stars", starCount);
        return nullptr;
    }
    const int last = static_cast<int>(m_Details.size()) - 1;
    // With three lists, 0 stars gives index 0, 2 stars index 1 and 5 stars index 2.
    return m_Details[static_cast<size_t>(std::clamp(starCount - 1, 0, last))].get();
}

}  // namespace Game::Traffic
