// Turns experience into player levels: the threshold of level n is the first
// level's experience grown n times by PercenOfExpForNextLevel (truncated at
// every step: 1100, 1210, 1331, 1464 ...). Experience counts from 0 inside a
// level, and each level-up grants one upgrade point, also at the top level.
// When it wakes it also puts up the sky chosen in the menu; with the night
// sky the scene's day-and-night turn starts just past dusk, so the city is
// lit as at night too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/drawables/Material.h"

class LevelManager : public engine::Behaviour {
public:
    int32_t ExpForFirstLevel = 1000;
    float PercenOfExpForNextLevel = 0.1f;
    int32_t ExpForNextLevel = 0;  // the threshold of the current level
    engine::Event<> OnLevelUpAction;
    std::vector<std::shared_ptr<engine::Material>> Sky;  // by the menu's sky index
    engine::Ref<engine::GameObject> DirectionalLight;     // its lens flare shows under skies 0 to 2

    // The scene's level keeper, or null.
    static LevelManager* Instance();

    // Adds experience (with the VIP bonus when asked) and rises through every
    // level it reaches; the overflow carries on without the bonus.
    void AddExperience(int32_t exp, bool useVIPmult);
    // One upgrade point, one level, the level game event, then OnLevelUpAction.
    void LevelUp();
    // `exp` grown `lvl` times by PercenOfExpForNextLevel, in single precision.
    int32_t CalculateExpForLvl(int32_t lvl, int32_t exp) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplySky();
};
