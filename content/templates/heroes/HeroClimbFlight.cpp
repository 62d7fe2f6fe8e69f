/*
 * Gives a hero that is already built what wall climbing and flight need: a child object with the
 * ClimbingSensors and its two ray origins, and the switches, masks and references on the
 * AnimationController. The controller must be on the hero beforehand, and the "CharacterPanel"
 * must exist by then for its fly buttons to be found.
 */
#include "content/templates/heroes/HeroClimbFlight.h"

#include <vector>

#include "content/Layers.h"
#include "content/scenes/game/GameCameraEffects.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/ClimbingSensors.h"

namespace content {

using engine::GameObject;

namespace {

// The points sit 0.25 m ahead of the hero's origin, so a wall is met up to 0.75 m in front of it.
constexpr float kSensorRay = 0.5f;  // m ahead of the points: a wall within reach of the hands

GameObject& Point(GameObject& parent, const char* name, engine::Vec3 at) {
    GameObject* p = GameObject::Create(name, &parent.transform());
    p->transform().SetLocalPosition(at);
    return *p;
}

// Every object named `name` below `root`, inactive ones included.
void FindAll(GameObject& root, const char* name, std::vector<engine::Ref<GameObject>>& out) {
    root.ForEachInTree([&](GameObject& g) {
        if (g.name == name) out.emplace_back(&g);
    });
}

}  // namespace

// Serves both the sensors' HookLayerMask and the controller's ObstaclesLayerMask, so a layer added
// here affects climbing and vaulting alike.
uint32_t StaticLayersMask() { return LayerBit(Layer::kSimpleStaticObject) | LayerBit(Layer::kComplexStaticObject); }

void AddHeroClimbingAndFlight(GameObject& hero) {
    using Game::Character::CharacterController::AnimationController;
    auto* controller = hero.GetComponent<AnimationController>();
    // Tested before anything is created, so a hero without the controller is left as it was.
    if (!controller) {
        engine::Log::Error("'{}' has no body controller; no climbing or flight set up", hero.name);
        return;
    }
    // The holder gets no offset of its own, so the two points' coordinates, given in the hero's
    // frame, hold below it as well.
    GameObject* holder = GameObject::Create(kClimbingSensorsObject, &hero.transform());
    auto* sensors = holder->AddComponent<Game::Character::ClimbingSensors>();
    sensors->RaycastLength = kSensorRay;
    sensors->TopPoint = engine::Ref<engine::Transform>(&Point(*holder, "TopPoint", kClimbTopPoint).transform());
    sensors->BottomPoint = engine::Ref<engine::Transform>(&Point(*holder, "BottomPoint", kClimbBottomPoint).transform());
    sensors->playerTransform = engine::Ref<engine::Transform>(&hero.transform());
    sensors->HookLayerMask = StaticLayersMask();
    controller->climbingSensors = engine::Ref<Game::Character::ClimbingSensors>(sensors);

    controller->UseSuperFly = true;
    controller->EnableClimbWalls = true;
    controller->ObstaclesLayerMask = StaticLayersMask();
    if (auto* animator = hero.GetComponent<engine::Animator>()) animator->updateMode = engine::AnimatorUpdateMode::AnimatePhysics;
    // Without the panel the list stays as it is. FindAll appends and does not clear, so a second
    // call for the same hero would list each button twice, besides adding a second set of sensors.
    if (GameObject* panel = GameObject::Find("CharacterPanel")) FindAll(*panel, "Fly", controller->FlyInputs);
    ConnectSpeedLines(hero);
}

}  // namespace content
