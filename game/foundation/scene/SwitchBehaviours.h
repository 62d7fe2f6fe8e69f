// Scene components that show and hide other objects: lists switched with
// their owner, objects hidden beyond a distance from the player, and the
// markers kept on scene objects without behaviour of their own.
//
// DisableAtDistance visits one listed object per pass, with a wait of
// 0.001 s of real time between passes (in effect one a frame), cycling for
// ever: an object is shown when there is no player or the player is within
// distanceToHide of it, else hidden, and only switched when that differs.
// With an empty list the routine idles, waiting without visiting. The player
// comes from the player lookup the game's content sets (the player manager's
// current hero); without one every object is shown.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace Game::GlobalComponent {

class OnEnableDisable : public engine::Behaviour {
public:
    bool doOnEnable = false;
    bool doOnDisable = false;
    std::vector<engine::Ref<engine::GameObject>> EnableObjects;
    std::vector<engine::Ref<engine::GameObject>> DisableObjects;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(bool enabling);
};

class DisableAtDistance : public engine::Behaviour {
public:
    static constexpr double kPassWait = 0.001;  // s of real time between visits

    float distanceToHide = 0.f;  // m
    std::vector<engine::Ref<engine::GameObject>> objectsToDisable;

    DisableAtDistance() = default;
    // A copy has no routine of its own yet (the source's belongs to the source).
    DisableAtDistance(const DisableAtDistance& o)
        : Behaviour(o), distanceToHide(o.distanceToHide), objectsToDisable(o.objectsToDisable) {}

    using PlayerLookup = std::function<engine::Transform*()>;
    // Where the player is (null: no player). Process-wide.
    static void SetPlayerLookup(PlayerLookup lookup);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Visit();
    engine::RoutineHandle visit_;
};

// Markers the level tools leave on scene objects; nothing happens on them.
class LodEditorAll : public engine::Behaviour {};
class Namespace : public engine::Behaviour {};

}  // namespace Game::GlobalComponent
