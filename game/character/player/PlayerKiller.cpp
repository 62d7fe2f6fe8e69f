/*
 * Development builds route the kill key and the kill button into one KillPlayer; other builds keep
 * only an AddPlayerKiller that hides the button.
 */
#include "game/character/player/PlayerKiller.h"

#if HEROCITY_DEVELOPMENT_BUILD

#include "engine/input/Input.h"
#include "game/character/player/PlayerManager.h"

namespace Game::Character {

void PlayerKiller::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("KillPlayer", &PlayerKiller::KillPlayer);
}

void PlayerKiller::Start() {
    if (engine::GameObject* button = KillButton.get()) button->SetActive(true);
}

void PlayerKiller::Update() {
    if (engine::Input::GetKeyDown(KillKey)) KillPlayer();
}

void PlayerKiller::KillPlayer() {
    // Both lookups may give null, so a press before a player exists does nothing. Going through
    // PlayerAsTarget means an active ragdoll's status takes the Die call.
    if (PlayerManager* players = PlayerManager::TryInstance())
        if (HitEntity* target = players->PlayerAsTarget()) target->Die();
}

engine::Behaviour* AddPlayerKiller(engine::GameObject& host, engine::GameObject* killButton) {
    auto* killer = host.AddComponent<PlayerKiller>();
    killer->KillButton = engine::Ref<engine::GameObject>(killButton);
    return killer;
}

}  // namespace Game::Character

#else

namespace Game::Character {

engine::Behaviour* AddPlayerKiller(engine::GameObject& host, engine::GameObject* killButton) {
    (void)host;
    // The button belongs to the scene and would otherwise stay visible with no component behind
    // it.
    if (killButton) killButton->SetActive(false);
    return nullptr;
}

}  // namespace Game::Character

#endif  // HEROCITY_DEVELOPMENT_BUILD
