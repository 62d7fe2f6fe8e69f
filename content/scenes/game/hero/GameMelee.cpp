/*
 * Builds the close-combat side of the game scene from three entry points. AddHeroMelee hangs the
 * probe, limb trail, punch burst, sounds and CombatScript on a hero whose skeleton already exists.
 * RegisterMeleeTemplates names the thug and crate builders, and AddGameMelee uses those names to
 * fill the ring. AddGameMelee finds the hero, the player manager and the HUD by object name, so
 * all three must be in the scene and AddHeroMelee must have run first. It then ties them together:
 * the manager gets the CombatScript, the buttons call both, and the ring holds the hidden fight
 * group and button panel.
 */
#include "content/scenes/game/hero/GameMelee.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/anim/MeleeClips.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameSkills.h"
#include "content/scenes/game/hud/GameHud.h"
#include "content/templates/heroes/BoneShapes.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraBrain.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/render/camera/VirtualCamera.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/ScreenMarker.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/powers/RobotPowers.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/AttackTrailController.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"
#include "game/combat/melee/MeleeRing.h"
#include "game/combat/melee/ParticleSystemScript.h"
#include "game/foundation/scene/TimedBehaviours.h"
#include "game/ui/hud/UIGame.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::HumanBone;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using Game::Combat::CombatScript;

namespace {

constexpr const char* kPunchClip = "Audio/melee_punch";
constexpr const char* kWarningClip = "Audio/melee_warning";
constexpr const char* kDeathClip = "Audio/melee_death";
constexpr const char* kBurstClip = "Audio/crate_burst";
// Sizes only the list of punch sounds. The hand-written punchPositionIndex table in AddHeroMelee
// also has four entries but does not follow this constant, so change the two together.
constexpr int kChainLength = 4;
constexpr int kLastHitPriority = 100;                  // above every follow camera
// Four metres along both x and z puts the camera about 5.7 m away on the ground. At 2.2 m up,
// against a look point at 1.1 m, it tilts down by roughly 11 degrees.
constexpr Vec3 kLastHitOffset{4.f, 2.2f, -4.f};        // m from the focus, world axes
constexpr float kLastHitLookHeight = 1.1f;             // m above the focus: the blow's middle
constexpr float kEnemyRingRadius = 4.f;                // m, where the thugs stand round the centre
constexpr float kHealthBarHeight = 2.15f;              // m above the feet
constexpr Vec2 kHealthBarSize{0.9f, 0.1f};             // m
// The button centres below are 190 px apart, so this width leaves a 20 px gap between neighbours.
// A wider button needs wider steps there.
constexpr Vec2 kButtonSize{170.f, 170.f};              // px of the 1920 x 1080 HUD
// Above the on-foot control grid, below the top row.
constexpr Vec2 kAttackAt{-150.f, 650.f}, kCounterAt{-340.f, 650.f}, kDashAt{-530.f, 650.f};
constexpr Vec2 kPopupSize{220.f, 70.f};
constexpr float kPopupStay = 0.9f;  // s a damage popup shows

// Makes a new material on each call, even for a name used before. A caller that wants several
// meshes to share one must keep the returned pointer.
std::shared_ptr<engine::Material> Paint(const char* name, Color c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    return m;
}

// The static is built at the first call, so the four Paint calls run once and the thugs all draw
// from one set of materials. Recolouring one of these materials at run time would therefore show
// on every thug.
BodyLook ThugLook() {
    static const BodyLook look{Paint("ThugJacket", {0.16f, 0.16f, 0.18f}), Paint("ThugSleeves", {0.45f, 0.1f, 0.1f}),
                               Paint("ThugSkin", {0.8f, 0.62f, 0.5f}), Paint("ThugBoots", {0.08f, 0.08f, 0.08f})};
    return look;
}

// Turns the bone into its path in the humanoid skeleton and looks that up under the root, so the
// skeleton must be built first. The result can be null; AddHeroMelee tests it before hanging the
// trail on the right hand.
engine::Transform* Bone(GameObject& root, HumanBone b) { return root.transform().Find(engine::Skeleton::PathFor(b)); }

// Here count has two meanings. With loop set it is a steady rate, so 40 gives 40 sparks a second;
// without it, all 40 leave at once at time 0. Speeds are spread from half of the given speed up to
// the full value, so 5 gives 2.5 to 5. The system does not start by itself unless the caller sets
// playOnAwake afterwards, as the crate does.
engine::ParticleSystem& Sparks(GameObject& go, Color a, Color b, int count, float speed, bool loop) {
    auto* ps = go.AddComponent<engine::ParticleSystem>();
    ps->main.loop = loop;
    ps->main.duration = loop ? 1.f : 0.3f;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.2f, 0.5f);
    ps->main.startSpeed = engine::MinMaxCurve(0.5f * speed, speed);
    ps->main.startSize = engine::MinMaxCurve(0.05f, 0.15f);
    ps->main.startColor = engine::MinMaxGradient(a, b);
    // World space leaves sparks where they were emitted, instead of dragging them along with a
    // moving hero or thug.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = loop ? static_cast<float>(count) : 0.f;
    if (!loop) ps->emission.bursts = {{0.f, count}};
    ps->shape.radius = 0.1f;
    return *ps;
}

engine::AudioSource& Sound(GameObject& go, const char* clip, bool playOnEnable) {
    auto* s = go.AddComponent<engine::AudioSource>();
    s->SetClip(engine::AudioClips::Load(clip));
    s->playOnAwake = playOnEnable;
    return *s;
}

// Template builder for one thug: body and animator first, then the warning, bar and marker, and
// EnemyScript near the end because its fields point at those parts.
void BuildArenaEnemy(GameObject& root) {
    root.layer = Layer::kCharacter;
    auto* cc = root.AddComponent<engine::CharacterController>();
    cc->SetRadius(0.35f);
    cc->SetHeight(1.8f);
    // Half of the 1.8 m height, so the capsule's bottom rests at the root's origin, at the feet.
    // Change height and centre together or the thug floats or sinks.
    cc->SetCenter({0.f, 0.9f, 0.f});
    AddBoneShapes(engine::Skeleton::BuildHumanoid(root.transform()), ThugLook());
    auto* anim = root.AddComponent<engine::Animator>();
    // The clips must not move the root; its position is left to code.
    anim->applyRootMotion = false;
    RegisterMeleeClips();
    anim->SetController(engine::AnimatorController::Load(kArenaEnemyAnimator));
    Sound(root, kPunchClip, false);

    GameObject* warning = GameObject::Create("Warning", &root.transform());
    warning->transform().SetLocalPosition({0.f, 2.f, 0.f});
    auto& flash = Sparks(*warning, {1.f, 0.2f, 0.1f}, {1.f, 0.8f, 0.2f}, 40, 1.2f, true);
    Sound(*warning, kWarningClip, true);

    // The bar's canvas keeps its own layout place, so a plain anchor lifts it over the head.
    GameObject* anchor = GameObject::Create("HealthBarAnchor", &root.transform());
    anchor->transform().SetLocalPosition({0.f, kHealthBarHeight, 0.f});
    engine::Canvas& bar = engine::ui::CreateCanvas("HealthBar", engine::RenderMode::WorldSpace, 0, &anchor->transform());
    engine::RectTransform& rt = *bar.rectTransform();
    rt.SetSizeDelta(kHealthBarSize);
    // The bar runs from 0 to 1 and starts full, while the health set below counts in points up to
    // 3. A value in points has to be scaled before it is shown: 2 of 3 is about 0.67.
    engine::Slider& slider = engine::ui::CreateSlider("Bar", rt, {0.5f, 0.5f}, {}, kHealthBarSize, 0.f, 1.f, 1.f);

    engine::Canvas& markers = engine::ui::CreateCanvas("MarkerCanvas", engine::RenderMode::ScreenSpaceOverlay, 3, &root.transform());
    engine::Image& mark = engine::ui::CreateImage("Marker", *markers.rectTransform(), {0.f, 0.f}, {}, {26.f, 26.f},
                                                  {1.f, 0.25f, 0.2f, 0.9f});
    auto* marker = mark.gameObject().AddComponent<engine::ScreenMarker>();
    marker->target = Ref<engine::Transform>(&root.transform());
    // Higher than the health bar at 2.15 m, so the marker's point lies above the bar. Raise both
    // if the thug gets taller.
    marker->offset = {0.f, 2.5f, 0.f};

    auto* enemy = root.AddComponent<Game::Enemy::EnemyScript>();
    // The full health and the running value are separate fields and must start equal, or the thug
    // begins the fight already hurt.
    enemy->health = 3;
    enemy->currentHealth = 3.f;
    enemy->HealthBar = Ref<engine::Slider>(&slider);
    enemy->counterParticle = Ref<engine::ParticleSystem>(&flash);
    enemy->deathSound = engine::AudioClips::Load(kDeathClip);
    AddEnemySkillEffects(root);
}

// Template builder for the breakable crate. The whole box is visible from the start; the six
// planks and three effects are built along with it but hidden, and BreakableObject gets references
// to them, so nothing has to be created at the moment of breaking.
void BuildArenaCrate(GameObject& root) {
    root.layer = Layer::kCharacter;
    GameObject* box = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root.transform());
    box->name = "Box";
    // Raised by half the cube's height so that the crate stands on the ground; the collider's
    // centre below uses the same offset and must follow it.
    box->transform().SetLocalPosition({0.f, 0.5f, 0.f});
    box->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("Crate", {0.55f, 0.38f, 0.2f}));
    auto* collider = root.AddComponent<engine::BoxCollider>();
    collider->SetCenter({0.f, 0.5f, 0.f});
    auto* handle = root.AddComponent<Game::Enemy::EnemyScript>();
    handle->SetEnabled(false);  // a target handle only: the crate never attacks
    auto* crate = root.AddComponent<Game::Enemy::BreakableObject>();
    crate->health = kArenaCrateHealth;
    crate->currentHealth = kArenaCrateHealth;
    // Made once outside the loop, so the six pieces share one material.
    const auto planks = Paint("CratePlank", {0.62f, 0.44f, 0.24f});
    for (int i = 0; i < 6; ++i) {
        GameObject* piece = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root.transform());
        piece->name = "Piece" + std::to_string(i);
        piece->layer = Layer::kSmallDynamic;
        // Spreads the planks through the box: i % 2 picks the side, the integer division i / 2 the
        // row, i % 3 the depth. Piece 5 lands at x 0.25, y 0.85, z 0.3, and piece 0 at -0.25,
        // 0.25, -0.3.
        piece->transform().SetLocalPosition({(i % 2) * 0.5f - 0.25f, 0.25f + (i / 2) * 0.3f, (i % 3) * 0.3f - 0.3f});
        piece->transform().SetLocalScale({0.45f, 0.12f, 0.4f});
        piece->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(planks);
        piece->SetActive(false);
        crate->brokenPieces.emplace_back(piece);
    }
    // Builds a hidden effect that starts by being shown: particles and sound are both set to play
    // on their own, so activating the object is enough. A null clip makes a silent effect.
    auto burst = [&](const char* name, Color a, Color b, int count, float speed, bool loop, const char* clip) {
        GameObject* g = GameObject::Create(name, &root.transform());
        g->transform().SetLocalPosition({0.f, 0.6f, 0.f});
        Sparks(*g, a, b, count, speed, loop).main.playOnAwake = true;
        if (clip) Sound(*g, clip, true);
        g->SetActive(false);
        return Ref<GameObject>(g);
    };
    crate->BurstReadyParticle = burst("BurstReady", {1.f, 0.9f, 0.3f}, {1.f, 0.5f, 0.1f}, 30, 0.8f, true, nullptr);
    crate->BurstParticle = burst("Burst", {0.7f, 0.5f, 0.3f}, {0.4f, 0.3f, 0.2f}, 40, 5.f, false, kBurstClip);
    crate->BurstParticle2 = burst("Burst2", {0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f}, 25, 2.f, false, nullptr);
}

// Null when the scene has no HUD object; AddGameMelee then builds no melee at all.
engine::RectTransform* Hud() {
    GameObject* hud = GameObject::Find(kGameHudObject);
    return hud ? engine::RectTransform::Of(*hud) : nullptr;
}

// The hit counter, the two damage popups and the blood screen, all hidden.
void AddMeleeHud(engine::RectTransform& hud, Game::Character::PlayerManager& players) {
    engine::Text& counter = engine::ui::CreateText("HitCounter", hud, {0.5f, 1.f}, {0.f, -300.f}, {520.f, 90.f}, "", 64);
    counter.color = {1.f, 0.85f, 0.2f};
    counter.gameObject().SetActive(false);
    players.damageCounterText = Ref<engine::Text>(&counter);
    for (int i = 1; i <= 2; ++i) {
        engine::RectTransform& popup =
            engine::ui::CreateRect("DamagePopup" + std::to_string(i), hud, {0.5f, 0.5f}, {}, kPopupSize);
        engine::Text& value = engine::ui::CreateText("Value", popup, {0.5f, 0.5f}, {}, kPopupSize, "", 48);
        value.color = {1.f, 0.3f, 0.2f};
        // Each popup hides itself again after its stay, so whoever shows it need not switch it
        // off.
        popup.gameObject().AddComponent<Game::GlobalComponent::DeactivateByTime>()->DeactivateTime = kPopupStay;
        popup.gameObject().SetActive(false);
        (i == 1 ? players.damageObject1 : players.damageObject2) = Ref<GameObject>(&popup.gameObject());
        (i == 1 ? players.damageText1 : players.damageText2) = Ref<engine::Text>(&value);
    }
    // Adds a blood screen only if the HUD carries a UIGame that has none yet, so one set up
    // elsewhere is kept.
    if (Game::UI::UIGame* ui = hud.gameObject().GetComponent<Game::UI::UIGame>(); ui && !ui->bloodScreen.get()) {
        engine::Image& blood = engine::ui::CreateImage("BloodScreen", hud, {0.5f, 0.5f}, {}, {1920.f, 1080.f},
                                                      {0.7f, 0.f, 0.f, 0.28f});
        // The image covers the full 1920 x 1080 layout and would otherwise take presses meant for
        // the widgets under it.
        blood.raycastTarget = false;
        blood.gameObject().AddComponent<Game::GlobalComponent::DeactivateByTime>()->DeactivateTime = 0.35f;
        blood.gameObject().SetActive(false);
        ui->bloodScreen = Ref<GameObject>(&blood.gameObject());
    }
}

// Builds the three buttons under one stretched panel, so a single object shows or hides them, and
// returns that panel hidden for the ring to keep.
GameObject& AddMeleeButtons(engine::RectTransform& hud, Game::Character::PlayerManager& players, CombatScript& combat) {
    engine::RectTransform& panel = engine::ui::CreateStretched("Melee", hud);
    auto button = [&](const char* name, Vec2 at, const char* label, engine::Component& target, const char* method,
                      Color colour) {
        engine::Button& b = engine::ui::CreateButton(name, panel, {1.f, 0.f}, at, kButtonSize, label, 34);
        b.GetComponent<engine::Image>()->color = colour;
        // The call is bound by the method's name as text. Renaming Attack, MoveTowardsEnemy or
        // OnCounter must be repeated here, as the compiler will not notice a mismatch.
        b.onClick.calls.Add(&target, method);
    };
    button("Attack", kAttackAt, "Attack", players, "Attack", {0.85f, 0.2f, 0.15f, 0.85f});
    button("Counter", kCounterAt, "Counter", combat, "OnCounter", {0.2f, 0.45f, 0.9f, 0.85f});
    button("Dash", kDashAt, "Dash", players, "MoveTowardsEnemy", {0.9f, 0.6f, 0.1f, 0.85f});
    panel.gameObject().SetActive(false);
    return panel.gameObject();
}

// The camera rig that the final blow shows: a virtual camera looking at the
// focus from behind and above it, live while its object is shown.
void AddLastHitCamera(CombatScript& combat) {
    // A root object rather than a child of the hero, so it does not follow him; CombatScript
    // receives its transform below. The look point is its child and moves with it.
    GameObject* focus = GameObject::Create("LastHitFocus");
    GameObject* look = GameObject::Create("Look", &focus->transform());
    look->transform().SetLocalPosition({0.f, kLastHitLookHeight, 0.f});
    GameObject* rig = GameObject::Create(kLastHitCameraObject);
    auto* vcam = rig->AddComponent<engine::VirtualCamera>();
    vcam->priority = kLastHitPriority;
    vcam->follow = Ref<engine::Transform>(&focus->transform());
    vcam->followOffset = kLastHitOffset;
    vcam->lookAt = Ref<engine::Transform>(&look->transform());
    vcam->lens.fieldOfView = 50.f;
    rig->SetActive(false);
    combat.lastHitCamera = Ref<GameObject>(rig);
    combat.lastHitFocusObject = Ref<engine::Transform>(&focus->transform());
    // The brain lets virtual cameras drive the real one, and the listener passes on shakes such as
    // those from the hero's MeleeImpulse source. Each is added only if absent, so a camera already
    // equipped does not get a second.
    if (GameObject* cameraRig = GameObject::Find(kGameCameraObject))
        if (auto* camera = cameraRig->GetComponentInChildren<engine::Camera>(true)) {
            GameObject& view = camera->gameObject();
            if (!view.GetComponent<engine::CameraBrain>()) view.AddComponent<engine::CameraBrain>();
            if (!view.GetComponent<engine::CameraImpulseListener>()) view.AddComponent<engine::CameraImpulseListener>();
        }
}

}  // namespace

// Call it once per hero, after the skeleton and, if the fight sounds are wanted, after RobotPowers
// has been added. AddGameMelee later looks for the CombatScript added here.
void AddHeroMelee(GameObject& hero) {
    GameObject* probe = GameObject::Create("EnemyProbe", &hero.transform());
    probe->transform().SetLocalPosition({0.f, 1.f, 0.f});
    // Limits the probe to the character layer, which the thug and crate roots both use, so a crate
    // can be found as a target too.
    probe->AddComponent<Game::Combat::EnemyDetection>()->layerMask = LayerBit(Layer::kCharacter);
    GameObject* impulse = GameObject::Create("MeleeImpulse", &hero.transform());
    impulse->AddComponent<engine::CameraImpulseSource>();

    auto* limbs = hero.AddComponent<Game::Combat::AttackTrailController>();
    limbs->rightHand = Ref<engine::Transform>(Bone(hero, HumanBone::RightHand));
    limbs->leftHand = Ref<engine::Transform>(Bone(hero, HumanBone::LeftHand));
    limbs->rightFoot = Ref<engine::Transform>(Bone(hero, HumanBone::RightFoot));
    limbs->leftFoot = Ref<engine::Transform>(Bone(hero, HumanBone::LeftFoot));
    if (engine::Transform* hand = limbs->rightHand.get()) {
        GameObject* trail = GameObject::Create("MeleeTrail", hand);
        auto* line = trail->AddComponent<engine::TrailRenderer>();
        line->time = 0.15f;
        line->startWidth = 0.12f;
        line->startColor = {1.f, 0.95f, 0.7f, 0.8f};
        limbs->trail = Ref<engine::TrailRenderer>(line);
    }

    GameObject* burst = GameObject::Create("PunchBurst", &hero.transform());
    Sparks(*burst, {1.f, 1.f, 0.8f}, {1.f, 0.6f, 0.2f}, 14, 3.f, false);
    auto* impact = burst->AddComponent<Game::Combat::ParticleSystemScript>();

    if (auto* robot = hero.GetComponent<RobotPowers>()) {
        GameObject* sounds = GameObject::Create("FightSounds", &hero.transform());
        for (int i = 0; i < kChainLength; ++i) {
            auto& s = Sound(*sounds, kPunchClip, false);
            // One clip serves the whole chain, raised a little per blow: pitches 1.00, 1.08, 1.16
            // and 1.24.
            s.SetPitch(1.f + 0.08f * static_cast<float>(i));
            robot->FightSound.emplace_back(&s);
        }
    }

    auto* combat = hero.AddComponent<CombatScript>();
    combat->punchParticle = Ref<Game::Combat::ParticleSystemScript>(impact);
    // AirPunch: right hand; AirKick3: right foot; DualPunch: left hand; ZombieSlap: right hand.
    combat->punchPositionIndex = {0, 2, 1, 0};
    AddHeroSkills(hero, *combat);  // the power skills' props, sounds and table
}

// The enemy name stands for both templates, so repeated calls do nothing. Registering that name
// elsewhere first would leave the crate unregistered.
void RegisterMeleeTemplates() {
    if (engine::Templates::Exists(kArenaEnemyTemplate)) return;
    engine::Templates::Register(kArenaEnemyTemplate, BuildArenaEnemy);
    engine::Templates::Register(kArenaCrateTemplate, BuildArenaCrate);
}

void AddGameMelee() {
    RegisterMeleeTemplates();
    GameObject* managers = GameObject::Find(kPlayerManagerObject);
    auto* players = managers ? managers->GetComponent<Game::Character::PlayerManager>() : nullptr;
    GameObject* hero = GameObject::Find(kHeroObject);
    CombatScript* combat = hero ? hero->GetComponent<CombatScript>() : nullptr;
    engine::RectTransform* hud = Hud();
    // Tested before any scene object is made, so a missing part leaves no half-built HUD or ring;
    // only the templates stay registered.
    if (!players || !combat || !hud) return;
    players->combatScript = Ref<CombatScript>(combat);
    AddMeleeHud(*hud, *players);
    GameObject& buttons = AddMeleeButtons(*hud, *players, *combat);
    AddLastHitCamera(*combat);

    // The ring: its trigger on the square, the group below it, hidden until the hero walks in.
    GameObject* ring = GameObject::Create(kMeleeRingObject);
    ring->layer = Layer::kCollisionSensor;
    ring->transform().SetPosition(kMeleeRingCentre);
    auto* zone = ring->AddComponent<engine::SphereCollider>();
    zone->SetRadius(kMeleeRingRadius);
    zone->SetIsTrigger(true);
    GameObject* group = GameObject::Create("Enemies", &ring->transform());
    group->AddComponent<Game::Enemy::EnemyManager>();
    for (int i = 0; i < 3; ++i) {
        // Steps of 2.0944 radians, a third of a circle, from a start of 0.6. The thugs stand at
        // about (2.3, 3.3), (1.7, -3.6) and (-4.0, 0.3) in x and z from the centre. With another
        // number of thugs the step must change too.
        const float angle = 0.6f + 2.0944f * static_cast<float>(i);
        const Vec3 at = kMeleeRingCentre + Vec3{std::sin(angle), 0.f, std::cos(angle)} * kEnemyRingRadius;
        GameObject* enemy = engine::Instantiate(kArenaEnemyTemplate, at, engine::Quat::identity(), &group->transform());
        enemy->name = "Thug" + std::to_string(i + 1);
    }
    // About 1.8 m from the centre, well inside the thugs' 4 m circle.
    GameObject* crate = engine::Instantiate(kArenaCrateTemplate, kMeleeRingCentre + Vec3{-1.5f, 0.f, -1.f},
                                            engine::Quat::Euler(0.f, 20.f, 0.f), &group->transform());
    crate->name = "Crate";
    // Hides the thugs and the crate together through their parent, so their own active flags stay
    // set and showing the group brings them all back.
    group->SetActive(false);
    auto* melee = ring->AddComponent<Game::Combat::MeleeRing>();
    melee->fight = Ref<GameObject>(group);
    melee->shown.emplace_back(&buttons);
}

}  // namespace content
