#include "content/scenes/game/hero/GameHero.h"

#include "content/city/CityLayout.h"
#include "content/scenes/game/GameCamera.h"
#include "content/templates/heroes/Hero.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/zones/CameraTrigger.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/input/controls/ButtonHandler.h"

namespace content {

using engine::GameObject;

namespace {

constexpr float kAlongPavement = 12.f;  // m from the pavement's west end, clear of the start props
constexpr float kFromEdge = 4.f;        // m from its south edge
constexpr float kHeroYaw = 90.f;        // degrees: facing east, along the pavement
constexpr const char* kResetButton = "Reset";

}  // namespace

void AddGameHero(const city::Area& pavement) {
    RegisterHeroTemplates();
    GameObject* managers = GameObject::Create(kPlayerManagerObject);
    auto* players = managers->AddComponent<Game::Character::PlayerManager>();
    managers->AddComponent<Game::Character::PlayerDieManager>();

    const engine::Vec3 at{pavement.x0 + kAlongPavement, city::kGroundY + city::kPavementHeight, pavement.z0 + kFromEdge};
    GameObject* hero = engine::Instantiate(kHeroTemplate, at, engine::Quat::Euler(0.f, kHeroYaw, 0.f));
    hero->name = kHeroObject;
    hero->AddComponent<CameraTrigger>();  // sets the camera zones off

    players->Player = engine::Ref<Game::Character::Player>(hero->GetComponent<Game::Character::Player>());
    players->AnimationController = engine::Ref<Game::Character::CharacterController::AnimationController>(
        hero->GetComponent<Game::Character::CharacterController::AnimationController>());
    players->playerPosition = engine::Ref<engine::Transform>(&hero->transform());

    // The reset buttons stand the current hero up also while it lies as a
    // ragdoll, when its own step (which reads the reset input) does not run.
    for (ButtonHandler* button : engine::FindObjectsOfType<ButtonHandler>(true))
        if (button->Name == kResetButton) button->onDown.calls.Add(players, "ResurrectPlayer");

    if (GameObject* rig = GameObject::Find(kGameCameraObject))
        if (auto* camera = rig->GetComponent<PlayerCamera>()) {
            camera->target = engine::Ref<engine::Transform>(&hero->transform());
            camera->animationController = players->AnimationController;
        }
}

}  // namespace content
