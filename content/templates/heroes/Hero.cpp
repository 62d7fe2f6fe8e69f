#include "content/templates/heroes/Hero.h"

#include <memory>

#include "content/Layers.h"
#include "content/Tags.h"
#include "content/anim/HeroClips.h"
#include "content/scenes/game/hero/CombatContent.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "content/templates/heroes/BoneShapes.h"
#include "content/templates/heroes/HeroRope.h"
#include "content/templates/heroes/Humanoid.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/character/powers/RobotPowers.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"

namespace content {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr const char* kFootstepClip = "Audio/footstep";
constexpr float kRagdollMass = 70.f;          // kg, as the body
constexpr float kSensorRadius = 0.5f;         // m, the character-sensor trigger
constexpr float kRagdollDestroyTime = 0.f;    // the hero's ragdoll stays until it wakes
constexpr float kLandingBlastDamage = 40.f;   // at the centre
constexpr float kLandingBlastRange = 6.f;     // m
constexpr float kSmashBlastDamage = 60.f;
constexpr float kSmashBlastRange = 4.f;       // m
constexpr int kIgnoreRaycastLayer = 2;        // the engine's
constexpr int kUiLayer = 5;                   // the engine's

// What the anti-tunnelling ray meets: everything but the hero's own layer
// and the layers whose triggers count entries and exits (sound zones,
// sensors, stop boxes), so a skipped-over zone is never entered twice.
constexpr uint32_t kTunnellingMask =
    ~(LayerBit(Layer::kPlayer) | LayerBit(Layer::kAmbiantSound) | LayerBit(Layer::kCollisionSensor) |
      LayerBit(Layer::kTrafficPseudoObstacles) | LayerBit(Layer::kMiniMap) | LayerBit(kIgnoreRaycastLayer) |
      LayerBit(kUiLayer));

std::shared_ptr<engine::Material> Look(const char* name, engine::Color colour) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(colour);
    return m;
}

// The hero's suit: red torso, blue limbs, a skin-coloured head, dark boots.
BodyLook HeroLook() {
    static const BodyLook look{Look("HeroSuit", {0.78f, 0.12f, 0.12f}), Look("HeroSleeves", {0.12f, 0.22f, 0.7f}),
                               Look("HeroSkin", {0.93f, 0.76f, 0.62f}), Look("HeroBoots", {0.1f, 0.1f, 0.12f})};
    return look;
}

// The second hero: the same body in a green suit with gold limbs.
BodyLook HeroTwoLook() {
    static const BodyLook look{Look("HeroTwoSuit", {0.1f, 0.62f, 0.3f}), Look("HeroTwoSleeves", {0.95f, 0.72f, 0.1f}),
                               Look("HeroSkin", {0.93f, 0.76f, 0.62f}), Look("HeroTwoBoots", {0.2f, 0.12f, 0.05f})};
    return look;
}

// A body burnt black by a blast.
BodyLook BurntLook() {
    static const BodyLook look = UniformLook(Look("HeroBurnt", {0.08f, 0.07f, 0.06f}));
    return look;
}

GameObject& WaterEffect(GameObject& root, const char* name, float rate) {
    GameObject* effect = GameObject::Create(name, &root.transform());
    effect->transform().SetLocalPosition({0.f, 1.4f, 0.f});
    auto* spray = effect->AddComponent<engine::ParticleSystem>();
    spray->main.startLifetime = 0.6f;
    spray->main.startSpeed = 1.5f;
    spray->main.startSize = 0.2f;
    spray->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    spray->emission.rateOverTime = rate;
    effect->SetActive(false);
    return *effect;
}

void TunePlayer(Game::Character::Player& p, GameObject& root, const char* ragdollTemplate) {
    p.Ragdoll = engine::Ref<GameObject>(engine::Templates::Prototype(ragdollTemplate));
    p.stats.upgradeValues = GameUpgradeList();  // what the stats and their upgrades give
    p.footsteps = {engine::AudioClips::Load(kFootstepClip)};
    p.NpcShootVectorOffset = {0.f, 1.2f, 0.f};  // NPCs aim at the chest
    p.rootModel = engine::Ref<GameObject>(&root);
    p.RagdollWakeUper = engine::Ref<GameObject>(engine::Templates::Prototype(kHeroWakeUpTemplate));
    p.LayerNumber = kRagdollLayer;
    p.DestroyTime = kRagdollDestroyTime;
    p.BlockedLayerMask = GroundLayerMask();
    p.WalkByDefault = false;
    p.StaminaPerSprint = 0.4f;
    p.StaminaPerFlySprint = 0.4f;
    p.StaminaPerSwim = 0.4f;
    p.StaminaPerJump = 5.f;
    p.UseSuperLandingExplosion = true;
    p.LandingExplosionPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kLandingExplosionTemplate));
    p.TriggerSpeed = 5.f;
    // A drowning player takes the damage twice per step (its own check and
    // its surface sensor's): 10 per second in all.
    p.DamagePerDrow = 5.f;
}

void BuildHeroIn(GameObject& root, const BodyLook& look, const char* ragdollTemplate) {
    BuildHumanoidBody(root, {.playerSensor = true, .layer = Layer::kPlayer});
    root.tag = Tags::kPlayer;
    root.GetComponent<engine::Animator>()->SetController(HeroController());
    AddBoneShapes(engine::Skeleton::BuildHumanoid(root.transform()), look);

    auto* player = root.AddComponent<Game::Character::Player>();
    TunePlayer(*player, root, ragdollTemplate);
    auto* guard = root.AddComponent<Game::Character::DontGoThroughThings>();
    guard->layerMask = kTunnellingMask;
    root.AddComponent<Game::Character::PlayerInitializer>();  // the player manager runs it
    // Landings never hurt the hero: it lands as a superhero (its jump alone
    // comes down at about 12 m/s, past the plain fall damage's 10).
    auto* body = root.GetComponent<Game::Character::CharacterController::AnimationController>();
    body->useSuperheroLandings = true;
    // With nothing in reach, an attack is a ground smash.
    body->SmashPrefab = engine::Ref<GameObject>(engine::Templates::Prototype(kSmashExplosionTemplate));

    GameObject* sensor = GameObject::Create("CharacterSensor", &root.transform());
    sensor->layer = Layer::kPlayer;
    sensor->transform().SetLocalPosition({0.f, 0.9f, 0.f});
    auto* trigger = sensor->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(kSensorRadius);
    trigger->SetIsTrigger(true);
    sensor->AddComponent<Game::Character::CharacterSensor>();
    player->CharacterSensor =
        engine::Ref<Game::Character::CharacterSensor>(sensor->GetComponent<Game::Character::CharacterSensor>());

    player->WaterEffect = engine::Ref<engine::ParticleSystem>(
        WaterEffect(root, "WaterSplash", 20.f).GetComponent<engine::ParticleSystem>());
    auto* powers = root.AddComponent<RobotPowers>();
    powers->waterStatic = engine::Ref<GameObject>(&WaterEffect(root, "WaterStatic", 8.f));
    powers->waterMoving = engine::Ref<GameObject>(&WaterEffect(root, "WaterMoving", 30.f));
    AddHeroRope(root);  // the swing, the rope and their tuning
    AddHeroMelee(root);  // the melee fight's controller and its pieces
}

void BuildRagdollIn(GameObject& root, const BodyLook& look) {
    root.layer = kRagdollLayer;
    AddBoneShapes(engine::Skeleton::BuildHumanoid(root.transform()), look);
    engine::Ragdoll::Build(root, kRagdollMass, kRagdollLayer);
}

// A blast: the explosion and a burst of dust.
void BuildBlast(GameObject& root, float damage, float range) {
    auto* blast = root.AddComponent<Game::Weapons::Explosion>();
    blast->MaxDamage = damage;
    blast->ExplosionRange = range;
    auto* dust = root.AddComponent<engine::ParticleSystem>();
    dust->main.startLifetime = 0.8f;
    dust->main.startSpeed = range;
    dust->main.startSize = 0.4f;
    dust->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    dust->emission.rateOverTime = 0.f;
}

}  // namespace

void BuildHeroTwo(GameObject& root) { BuildHeroIn(root, HeroTwoLook(), kHeroTwoRagdollTemplate); }

void RegisterHeroTemplates() {
    if (engine::Templates::Exists(kHeroTemplate)) return;
    RegisterHumanoidTemplates();
    engine::Templates::Register(kHeroWakeUpTemplate, [](GameObject& root) {
        root.AddComponent<Game::Combat::RagdollWakeUper>();
    });
    engine::Templates::Register(kHeroRagdollTemplate, [](GameObject& root) { BuildRagdollIn(root, HeroLook()); });
    engine::Templates::Register(kHeroTwoRagdollTemplate, [](GameObject& root) { BuildRagdollIn(root, HeroTwoLook()); });
    engine::Templates::Register(kBurntRagdollTemplate, [](GameObject& root) { BuildRagdollIn(root, BurntLook()); });
    engine::Templates::Register(kLandingExplosionTemplate,
                                [](GameObject& root) { BuildBlast(root, kLandingBlastDamage, kLandingBlastRange); });
    engine::Templates::Register(kSmashExplosionTemplate,
                                [](GameObject& root) { BuildBlast(root, kSmashBlastDamage, kSmashBlastRange); });
    engine::Templates::Register(kHeroTemplate,
                                [](GameObject& root) { BuildHeroIn(root, HeroLook(), kHeroRagdollTemplate); });
}

}  // namespace content
