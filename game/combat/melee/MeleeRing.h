// A melee arena in the open world: while the hero is inside this object's
// trigger, the fight's group (`fight`) and the melee buttons (`shown`) are
// active; leaving hides them again, which stops the group's scheduler and
// sends its enemies back to standing. The arena missions drive their own
// groups instead.
#pragma once

#include <set>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"

namespace Game::Combat {

class MeleeRing : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> fight;               // the EnemyManager's object
    std::vector<engine::Ref<engine::GameObject>> shown;  // the melee buttons
    bool heroInside() const { return !inside_.empty(); }

protected:
    void Start() override { Show(heroInside()); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static bool IsHero(const engine::Collider& c);
    void Show(bool on);
    std::set<engine::Ref<engine::Collider>> inside_;
};

}  // namespace Game::Combat
