// The stars of a won level on the win panel: all hidden when it wakes, the
// first n shown by SetStarts.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class WinnerStarsController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Stars;  // one per star

    // Shows stars 0 .. starsCount - 1 that exist.
    void SetStarts(int32_t starsCount) {
        for (size_t i = 0; i < Stars.size(); ++i)
            if (engine::GameObject* s = Stars[i].get(); s && static_cast<int32_t>(i) < starsCount) s->SetActive(true);
    }

protected:
    void Awake() override {
        for (const auto& s : Stars)
            if (engine::GameObject* g = s.get()) g->SetActive(false);
    }
};
