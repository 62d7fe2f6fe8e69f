/*
 * Equips a built hero with the rope and the swing: a hook for each hand, a line for each of the
 * two ropes, the Rope and Swing components and their tuning. Both components get the right hand's
 * hook, while the left one goes to Rope alone. The skeleton, RobotPowers and AnimationController
 * are looked up on the hero, so they must be added before AddHeroRope runs; whichever is absent
 * has its part of the set-up replaced by a fallback or left out.
 */
#include "content/templates/heroes/HeroRope.h"

#include "content/Layers.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/powers/RobotPowers.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"

namespace content {

using engine::GameObject;

namespace {

constexpr float kRopeWidth = 0.04f;  // m
constexpr const engine::Color kRopeColour{0.92f, 0.92f, 0.95f, 1.f};
// The swing's anchor is 50 m above this point, ahead of the hero.
constexpr engine::Vec3 kSwingOffset{0.f, 0.f, 12.f};
constexpr float kSwingDelay = 0.3f;    // s before the cable starts to shorten
// With the anchor 50 m up and 12 m ahead, a new cable measures about 51 m from the hero's origin
// (the root of 2500 + 144). It thus starts beyond this length and is pulled in once kSwingDelay
// has passed.
constexpr float kSwingPush = 45.f;     // m: beyond this the cable is pulled in
constexpr float kForwardThrust = 900.f;
constexpr float kHorizontalThrust = 400.f;
constexpr float kExtendCableSpeed = 2.f;
// At the swing's 1 kg: 24 m/s forward at take-off, 12 m/s per pump.
constexpr float kSwingStartForce = 6.f;
constexpr float kStaminaCost = 10.f;
constexpr float kSwingSoundVolume = 0.6f;
constexpr const char* kSwingSoundClip = "Audio/swing_wind";

// Both hooks carry the same name, so they are told apart by the returned reference and not by a
// search. If the skeleton or the bone is missing, the hook hangs from the hero itself at a fixed
// offset, and the caller gets a usable object either way.
GameObject& Hook(GameObject& hero, engine::HumanBone bone) {
    engine::Transform* hand = nullptr;
    if (auto* skeleton = hero.GetComponent<engine::Skeleton>()) hand = skeleton->Bone(bone);
    GameObject* hook = GameObject::Create(kHookPlaceholder, hand ? hand : &hero.transform());
    if (!hand) hook->transform().SetLocalPosition({0.3f, 1.2f, 0.2f});
    return *hook;
}

// Each line has its own child object, which leaves the hero free to carry two of them with
// different materials. Equal start and end widths keep the rope from tapering.
engine::LineRenderer& Line(GameObject& hero, const char* name, std::shared_ptr<engine::Material> material) {
    GameObject* g = GameObject::Create(name, &hero.transform());
    auto* line = g->AddComponent<engine::LineRenderer>();
    line->startWidth = line->endWidth = kRopeWidth;
    line->SetSharedMaterial(std::move(material));
    return *line;
}

}  // namespace

uint32_t RopeWallsMask() { return LayerBit(Layer::kSimpleStaticObject) | LayerBit(Layer::kComplexStaticObject); }

// None of these layers is also in the wall or the block mask, so by its layer an object falls
// under one of the three at most.
uint32_t RopeDragMask() {
    return LayerBit(Layer::kDefault) | LayerBit(Layer::kSmallDynamic) | LayerBit(Layer::kCharacter) |
           LayerBit(Layer::kBigDynamic);
}

uint32_t RopeBlockMask() { return LayerBit(Layer::kWater); }

std::shared_ptr<engine::Material> RopeMaterial() {
    // Made on the first call and then shared by every caller, so a colour or progress set on it
    // shows on each line that uses it.
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>("RopeMaterial", "Unlit/Rope");
        m->SetColor(kRopeColour);
        m->SetFloat(RopeNamespace::Rope::kProgress, 0.f);
        return m;
    }();
    return material;
}

// Meant to run once per hero: each call adds new hooks, lines and components and does not look for
// earlier ones.
void AddHeroRope(GameObject& hero) {
    using Game::Character::CharacterController::AnimationController;
    GameObject& right = Hook(hero, engine::HumanBone::RightHand);
    GameObject& left = Hook(hero, engine::HumanBone::LeftHand);

    engine::LineRenderer& ropeLine = Line(hero, "Rope", RopeMaterial());
    auto* rope = ropeLine.gameObject().AddComponent<RopeNamespace::Rope>();
    rope->HookPlaceholder = engine::Ref<engine::Transform>(&right.transform());
    rope->HookPlaceholder1 = engine::Ref<engine::Transform>(&left.transform());
    rope->lr = engine::Ref<engine::LineRenderer>(&ropeLine);

    // A material of its own, unlike the shared RopeMaterial, so that the progress set for the rope
    // does not show on the swing's line.
    auto swingLook = std::make_shared<engine::Material>("SwingRopeMaterial", "Unlit/Rope");
    swingLook->SetColor(kRopeColour);
    engine::LineRenderer& swingLine = Line(hero, "SwingRope", swingLook);
    // A child of the hero, so the point turns with it and the swing's anchor stays ahead of
    // wherever the hero faces.
    GameObject* offset = GameObject::Create("SwingOffset", &hero.transform());
    offset->transform().SetLocalPosition(kSwingOffset);
    auto* swing = hero.AddComponent<Game::Character::Swing>();
    swing->lineRenderer = engine::Ref<engine::LineRenderer>(&swingLine);
    swing->grabPoint = engine::Ref<engine::Transform>(&right.transform());
    swing->swingOffsetPoint = engine::Ref<engine::Transform>(&offset->transform());
    swing->swingDelay = kSwingDelay;
    swing->swingPush = kSwingPush;
    swing->forwardThrustForce = kForwardThrust;
    swing->horizontalThrustForce = kHorizontalThrust;
    swing->extendCableSpeed = kExtendCableSpeed;
    // The wave is strongest in the middle of the rope and still at its ends.
    swing->affectCurve = engine::AnimationCurve({{0.f, 0.f, 0.f, 4.f}, {0.5f, 1.f, 0.f, 0.f}, {1.f, 0.f, -4.f, 0.f}});

    // A rush of wind as a swing takes off (once: nothing stops it but a give-up).
    if (auto* powers = hero.GetComponent<RobotPowers>()) {
        GameObject* sound = GameObject::Create("SwingSound", &hero.transform());
        auto* source = sound->AddComponent<engine::AudioSource>();
        source->SetClip(engine::AudioClips::Load(kSwingSoundClip));
        source->SetVolume(kSwingSoundVolume);
        // If this were on, the wind would sound as soon as the hero appears; the source is handed
        // to RobotPowers to be played when a swing starts.
        source->playOnAwake = false;
        powers->Swing = engine::Ref<engine::AudioSource>(source);
    }
    // The three masks sort what a rope can meet: walls, objects to drag, and water, which it does
    // not shoot through. They are set together with the Rope reference, so the controller does not
    // get useRope without a rope to use.
    if (auto* controller = hero.GetComponent<AnimationController>()) {
        controller->useRope = true;  // the rope ability takes it over
        controller->rope = engine::Ref<RopeNamespace::Rope>(rope);
        controller->WallsLayerMask = RopeWallsMask();
        controller->DragLayerMask = RopeDragMask();
        controller->DoNotShootThroughThisLayerMask = RopeBlockMask();
        controller->StaminaCost = kStaminaCost;
        controller->swingStartForce = kSwingStartForce;
    }
}

}  // namespace content
