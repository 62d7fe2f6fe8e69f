// The achievements list of the menu. So far the building of its entries,
// counted until the list itself lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"

class AchievmentsViewController : public engine::Behaviour {
public:
    // Builds one entry per achievement.
    void InitializePrefebs() { ++initializeCalls; }
    int32_t initializeCalls = 0;
};
