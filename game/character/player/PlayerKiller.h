// A development aid: the kill key (keypad minus) and the kill button knock
// the player out at once (Die on what NPCs aim at), to try the death and the
// respawn. Only development builds have it: a release build compiles none of
// it, and AddPlayerKiller does nothing there.
#pragma once

#include "engine/core/objects/GameObject.h"

#if HEROCITY_DEVELOPMENT_BUILD

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"
#include "engine/input/KeyCode.h"

namespace Game::Character {

class PlayerKiller : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> KillButton;
    engine::KeyCode KillKey = engine::KeyCode::KeypadMinus;

    void KillPlayer();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Game::Character

#endif  // HEROCITY_DEVELOPMENT_BUILD

namespace Game::Character {

// Puts a killer on `host` with `killButton` (development builds; else nothing, and null).
engine::Behaviour* AddPlayerKiller(engine::GameObject& host, engine::GameObject* killButton);

}  // namespace Game::Character
