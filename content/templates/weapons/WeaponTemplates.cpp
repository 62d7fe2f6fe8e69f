/*
 * Assembles the melee weapons and guns from components, primitives and tuning constants, and
 * registers a builder for each under its template name. A builder adds the weapon component first,
 * because Tune, Arm, AddSwing and Piece all work on it; then it fills the shared fields, the
 * swings or the muzzle, the HUD icon and the model. Swings, model parts and muzzles are children
 * of the weapon, so they move with it. RegisterWeaponTemplates also registers the projectiles and
 * throwers, which makes it the one call for this whole group.
 */
#include "content/templates/weapons/WeaponTemplates.h"

#include "content/templates/weapons/Projectiles.h"
#include "content/templates/weapons/Throwers.h"
#include "content/templates/weapons/WeaponCombos.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/widgets/Image.h"
#include "engine/audio/AudioClips.h"
#include "engine/render/drawables/LineRenderer.h"
#include "game/combat/weapons/GunVariants.h"
#include "game/combat/weapons/LaserTracer.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;
using Game::Items::WeaponNameList;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponArchetype;
using Game::Weapons::WeaponTypes;

// Keep it a multiple of the 8 mask cells: 64 / 8 gives 8 pixels a cell. With 60 the cells would be
// 7 pixels and a strip of 4 would stay clear at the right and the top.
constexpr int kIconSide = 64;  // pixels of a HUD weapon picture

// Our tuning.
constexpr float kFistsDamage = 10.f, kFistsReach = 1.f, kFistsDelay = 0.4f;                   // hp, m, s
// Damage and delay are best changed together. With one hit per delay the bat deals 25 / 0.7, about
// 36 a second, against 25 for the fists, 36 for the knife, 35 for the axe and about 25 for the
// blades. Bat and axe also carry a pierce value, which goes into DefenceIgnorence.
constexpr float kBatDamage = 25.f, kBatReach = 1.3f, kBatDelay = 0.7f, kBatPierce = 0.1f;     // hp, m, s
constexpr float kKnifeDamage = 18.f, kKnifeReach = 0.8f, kKnifeDelay = 0.5f;                   // hp, m, s
constexpr float kAxeDamage = 35.f, kAxeReach = 1.2f, kAxeDelay = 1.f, kAxePierce = 0.2f;
constexpr float kBladesDamage = 14.f, kBladesReach = 0.9f, kBladesDelay = 0.55f;
constexpr float kPistolDamage = 20.f, kPistolRange = 60.f, kPistolDelay = 0.25f;              // hp, m, s
constexpr float kPistolKick = 2.f;                                                             // degrees
// The pistol's reserve is four cartridges, 48 / 12, and is set by hand; Arm gives the other guns
// three.
constexpr int kPistolCartridge = 12, kPistolReserve = 48;                                      // rounds
// The reserve of a gun held by someone without an ammunition container (an NPC).
constexpr int kShotgunCartridge = 6, kShotgunPellets = 8, kRifleCartridge = 30, kMinigunCartridge = 100;
constexpr float kShotgunDamage = 12.f, kShotgunRange = 30.f, kShotgunDelay = 0.8f, kShotgunScatter = 6.f;  // hp, m, s, deg
constexpr float kShotgunReload = 1.5f, kShotgunKick = 6.f, kShotgunAlarm = 25.f;                           // s, deg, m
// With 0.12 s between shots, the 30 rounds of a cartridge are gone in about 3.5 s of steady fire,
// followed by a reload of 1.2 s.
constexpr float kRifleDamage = 15.f, kRifleRange = 80.f, kRifleDelay = 0.12f, kRifleScatter = 1.5f;
constexpr float kRifleReload = 1.2f, kRifleKick = 1.5f, kRifleAlarm = 20.f;
// A full cartridge of 100 lasts about 6 s at 0.06 s a shot, so the 2.5 s reload is a real pause.
constexpr float kMinigunDamage = 9.f, kMinigunRange = 70.f, kMinigunDelay = 0.06f, kMinigunScatter = 3.f;
constexpr float kMinigunReload = 2.5f, kMinigunKick = 0.8f, kMinigunAlarm = 30.f;
// From standstill the barrels need 8 / 16 = 0.5 s to reach firing speed. Raising the first value
// or lowering the second lengthens that wait.
constexpr float kMinigunSpin = 8.f, kMinigunCranking = 16.f;  // degrees a step to fire; gained a second
// Steady fire costs 8 stamina each 0.3 s, about 27 a second.
constexpr float kLaserDamage = 25.f, kLaserRange = 90.f, kLaserDelay = 0.3f, kLaserStamina = 8.f, kLaserKick = 0.5f;
constexpr float kLaserAlarm = 10.f, kGunAlarm = 15.f;
// At the full range of 90 m a beam spans 22.5 segments of 4 m. Its life of 0.35 s is a little
// longer than the 0.3 s between shots, so in steady fire one beam is still there when the next
// appears.
constexpr float kLaserSegment = 4.f, kLaserJitter = 0.12f, kLaserLife = 0.35f, kLaserWidth = 0.06f;  // m, m, s, m

// A weapon's icon is drawn in a colour that its model also uses, so a change here shows in both.
const Color kSkin{0.93f, 0.72f, 0.55f, 1.f};
const Color kWood{0.55f, 0.35f, 0.17f, 1.f};
const Color kSteel{0.72f, 0.74f, 0.78f, 1.f};
const Color kGunMetal{0.16f, 0.17f, 0.19f, 1.f};
const Color kShotgunWood{0.45f, 0.28f, 0.14f, 1.f};
const Color kRifleGreen{0.25f, 0.3f, 0.2f, 1.f};
const Color kLaserWhite{0.85f, 0.88f, 0.95f, 1.f};
const Color kLaserRed{1.f, 0.15f, 0.1f, 1.f};

// A piece of a weapon's model: a primitive without a collider, so that it
// never stands in a ray or a swing.
GameObject& Piece(Weapon& weapon, engine::PrimitiveType type, Vec3 position, Vec3 scale, Color colour,
                  const char* paint) {
    // The position and scale below are local to the weapon, so the part keeps its place in the
    // hand whatever way the weapon turns.
    GameObject* piece = engine::CreatePrimitive(type, &weapon.transform());
    piece->name = "Model";
    piece->transform().SetLocalPosition(position);
    piece->transform().SetLocalScale(scale);
    // A material per part, so that painting one part can't tint another.
    auto material = std::make_shared<engine::Material>(paint);
    material->SetColor(colour);
    piece->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    // The weapon keeps a list of its visible parts. A part made without this helper has to be
    // added by hand, as the minigun's barrel is.
    weapon.WeaponObjects.emplace_back(piece);
    return *piece;
}

// A flat HUD picture: the cells of `shape` (a 8 x 8 mask, top row first)
// filled with `colour` on a clear ground.
std::shared_ptr<const engine::UiSprite> Icon(const char* name, const char* const (&shape)[8], Color colour) {
    auto texture = std::make_shared<engine::Texture2D>(kIconSide, kIconSide, std::string(name) + "Icon");
    // Alpha 0 everywhere first: cells that aren't '#' are skipped below and so stay see-through.
    texture->Fill(Color(0.f, 0.f, 0.f, 0.f));
    constexpr int cell = kIconSide / 8;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (shape[row][col] != '#') continue;
            // Pixel rows count from the bottom while the mask is written from the top, hence 7 -
            // row. Row 0 fills y 56 to 63 and row 7 fills y 0 to 7; column 2 fills x 16 to 23.
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) texture->SetPixel(col * cell + x, (7 - row) * cell + y, colour);
        }
    }
    // SetPixel changes the texture's pixels in memory; Apply passes them on for drawing, so it
    // comes after the last of them.
    texture->Apply();
    return engine::UiSprite::FromTexture(texture, std::string(name) + "Icon");
}

// A mask needs exactly 8 rows, which the parameter type of Icon enforces, and at least 8
// characters in each, which nothing checks: Icon reads 8 columns whatever the length of the
// string.
constexpr const char* kFistsShape[8] = {"........", ".##..##.", "####.###", "####.###",
                                        "####.###", ".##..##.", "........", "........"};
constexpr const char* kBatShape[8] = {"......##", ".....###", "....###.", "...###..",
                                      "..###...", ".##.....", "##......", "#......."};
constexpr const char* kKnifeShape[8] = {"........", "......#.", ".....##.", "....##..",
                                        "...##...", "..#.....", ".#......", "........"};
constexpr const char* kAxeShape[8] = {"...###..", "..####..", "..####..", "...##...",
                                      "...#....", "...#....", "...#....", "...#...."};
constexpr const char* kBladesShape[8] = {"#......#", ".#....#.", "..#..#..", "...##...",
                                         "...##...", "..#..#..", ".#....#.", "#......#"};
constexpr const char* kPistolShape[8] = {"........", "########", "########", "###.....",
                                         "###.....", "###.....", "###.....", "........"};
constexpr const char* kShotgunShape[8] = {"........", "........", "########", "########",
                                          "##.#....", "##......", "........", "........"};
constexpr const char* kRifleShape[8] = {"........", "#######.", "########", "##.##...",
                                        "##..#...", "##......", "........", "........"};
constexpr const char* kMinigunShape[8] = {"........", "########", "#.#.#.#.", "########",
                                          "###.....", "###.....", "........", "........"};
constexpr const char* kLaserShape[8] = {"........", "..######", ".#######", "####....",
                                        "###.....", "###.....", "........", "........"};

// Fills the fields that melee weapons and guns have in common. `reach` becomes AttackDistance, so
// it is an arm's length for the bat (1.3) and the shooting range for the pistol (60). Reach,
// damage and delay are three floats in a row: swapped arguments still compile.
void Tune(Weapon& w, WeaponArchetype archetype, WeaponTypes type, WeaponNameList name, const char* shown,
          float reach, float damage, float delay, Game::Character::DamageType kind) {
    w.Archetype = archetype;
    w.Type = type;
    w.WeaponNameInList = name;
    w.Name = shown;
    w.AttackDistance = reach;
    w.Damage = damage;
    w.AttackDelay = delay;
    w.WeaponDamageType = kind;
}

// A swing of `state` lasting `length` s at speed 1: a trigger box in front of
// the weapon that wears down robots too.
void AddSwing(MeleeWeapon& weapon, Game::Character::MeleeAttackState state, float length, float reach) {
    GameObject* g = GameObject::Create("Swing", &weapon.transform());
    // The box is as long as the reach and is centred at half of it, so it starts at the weapon and
    // ends at the reach: for the bat, centre 0.65 and extent 0 to 1.3.
    g->transform().SetLocalPosition({0.f, 0.f, reach * 0.5f});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->SetSize({0.5f, 0.6f, reach});
    box->SetIsTrigger(true);
    auto* trigger = g->AddComponent<Game::Weapons::MeleeDamageTrigger>();
    g->AddComponent<Game::Weapons::MeleeDamageRobot>();
    // Ties the attack state to its trigger and its length. Entries stand in the order of the
    // AddSwing calls.
    weapon.MeleeAnimations.push_back({state, engine::Ref<Game::Weapons::MeleeDamageTrigger>(trigger), length});
    g->SetActive(false);  // shown while the weapon is in hand
}

// Bare hands are a weapon like the others, but their type is None where the other melee weapons
// have Melee. The two punches, right and left, share one length and one reach.
void BuildFists(GameObject& root) {
    auto* fists = root.AddComponent<MeleeWeapon>();
    Tune(*fists, WeaponArchetype::Melee, WeaponTypes::None, WeaponNameList::Fists, "Fists", kFistsReach,
         kFistsDamage, kFistsDelay, Game::Character::DamageType::MeleeHit);
    fists->MeleeType = MeleeWeapon::MeleeWeaponType::Hand;
    fists->image = Icon("Fists", kFistsShape, kSkin);
    fists->SoundAttack = engine::AudioClips::Load("Audio/melee_whoosh");
    AddSwing(*fists, Game::Character::MeleeAttackState::PunchRight1, kFistsSwing, kFistsReach);
    AddSwing(*fists, Game::Character::MeleeAttackState::PunchLeft1, kFistsSwing, kFistsReach);
    Piece(*fists, engine::PrimitiveType::Sphere, {0.f, 0.f, 0.f}, {0.11f, 0.11f, 0.11f}, kSkin, "FistsSkin");
}

void BuildBat(GameObject& root) {
    auto* bat = root.AddComponent<MeleeWeapon>();
    Tune(*bat, WeaponArchetype::Melee, WeaponTypes::Melee, WeaponNameList::Bat, "Bat", kBatReach, kBatDamage,
         kBatDelay, Game::Character::DamageType::MeleeHit);
    bat->DefenceIgnorence = kBatPierce;
    bat->MeleeType = MeleeWeapon::MeleeWeaponType::DoubleHand;
    bat->image = Icon("Bat", kBatShape, kWood);
    bat->SoundAttack = engine::AudioClips::Load("Audio/melee_whoosh");
    AddSwing(*bat, Game::Character::MeleeAttackState::DoubleArmHit1, kBatSwing, kBatReach);
    AddSwing(*bat, Game::Character::MeleeAttackState::DoubleArmHit3, kBatSwing, kBatReach);
    // The combo components go on the object that holds `bat`, so the weapon has to be on it
    // already.
    AddWeaponCombos(*bat);
    // Held by the grip, the barrel up and forward.
    GameObject& barrel = Piece(*bat, engine::PrimitiveType::Cylinder, {0.f, 0.3f, 0.12f}, {0.07f, 0.36f, 0.07f},
                               kWood, "BatWood");
    // Turning by 20 degrees about x leans the barrel's top forward. The centre at height 0.3 and
    // 0.12 forward fits that angle (0.3 * tan 20 is about 0.11), so the barrel's line passes about
    // 1 cm from the grip. Change the angle and the offset together.
    barrel.transform().SetLocalRotation(engine::Quat::Euler(20.f, 0.f, 0.f));
}

// A blade weapon: `swings` states of one length, a handle and a blade.
void BuildBlade(GameObject& root, WeaponNameList name, const char* shown, MeleeWeapon::MeleeWeaponType kind,
                float damage, float reach, float delay, float length,
                std::initializer_list<Game::Character::MeleeAttackState> swings, const char* paint) {
    // Shared by the knife and the blades. It leaves `image` unset, so the callers add the icon
    // afterwards.
    auto* w = root.AddComponent<MeleeWeapon>();
    Tune(*w, WeaponArchetype::Melee, WeaponTypes::Melee, name, shown, reach, damage, delay,
         Game::Character::DamageType::MeleeHit);
    w->MeleeType = kind;
    w->SoundAttack = engine::AudioClips::Load("Audio/melee_whoosh");
    w->SoundHit = engine::AudioClips::Load("Audio/blade_hit");
    // One trigger child per listed state, each with the same length and reach.
    for (auto state : swings) AddSwing(*w, state, length, reach);
    Piece(*w, engine::PrimitiveType::Cube, {0.f, 0.f, 0.f}, {0.035f, 0.035f, 0.12f}, kWood, "BladeHandle");
    // The blade begins where the handle ends: the handle reaches 0.12 / 2 = 0.06 forward, and half
    // the blade's length is added to that. For the knife, with reach 0.8, the blade is 0.32 long,
    // centred at 0.22, and runs from 0.06 to 0.38.
    Piece(*w, engine::PrimitiveType::Cube, {0.f, 0.f, 0.06f + reach * 0.2f}, {0.015f, 0.05f, reach * 0.4f}, kSteel,
          paint);
}

void BuildKnife(GameObject& root) {
    using S = Game::Character::MeleeAttackState;
    BuildBlade(root, WeaponNameList::Knife, "Knife", MeleeWeapon::MeleeWeaponType::Knife, kKnifeDamage, kKnifeReach,
               kKnifeDelay, kKnifeSwing, {S::StabRight1, S::StabRight2}, "KnifeBlade");
    // The component exists only once BuildBlade has run, so this lookup has to follow it.
    root.GetComponent<MeleeWeapon>()->image = Icon("Knife", kKnifeShape, kSteel);
}

void BuildBlades(GameObject& root) {
    using S = Game::Character::MeleeAttackState;
    // The blades have a single swing, DoubleArmHit2, so the list holds just one state.
    BuildBlade(root, WeaponNameList::PlasmaBlades, "Blades", MeleeWeapon::MeleeWeaponType::DoubleHand, kBladesDamage,
               kBladesReach, kBladesDelay, kBladesSwing, {S::DoubleArmHit2}, "BladesSteel");
    root.GetComponent<MeleeWeapon>()->image = Icon("Blades", kBladesShape, kSteel);
}

void BuildAxe(GameObject& root) {
    auto* axe = root.AddComponent<MeleeWeapon>();
    Tune(*axe, WeaponArchetype::Melee, WeaponTypes::Melee, WeaponNameList::Axe, "Axe", kAxeReach, kAxeDamage,
         kAxeDelay, Game::Character::DamageType::MeleeHit);
    axe->DefenceIgnorence = kAxePierce;
    axe->MeleeType = MeleeWeapon::MeleeWeaponType::BattleAxe;
    axe->SoundAttack = engine::AudioClips::Load("Audio/melee_whoosh");
    axe->SoundHit = engine::AudioClips::Load("Audio/blade_hit");
    axe->image = Icon("Axe", kAxeShape, kSteel);
    AddSwing(*axe, Game::Character::MeleeAttackState::BattleAxeHit1, kAxeSwing, kAxeReach);
    AddSwing(*axe, Game::Character::MeleeAttackState::BattleAxeHit2, kAxeSwing, kAxeReach);
    Piece(*axe, engine::PrimitiveType::Cylinder, {0.f, 0.3f, 0.f}, {0.04f, 0.35f, 0.04f}, kWood, "AxeHaft");
    // The head is moved forward by half its depth, 0.18 / 2 = 0.09, so its back edge lies on the
    // middle line of the haft.
    Piece(*axe, engine::PrimitiveType::Cube, {0.f, 0.6f, 0.09f}, {0.03f, 0.16f, 0.18f}, kSteel, "AxeHead");
}

// The pistol fills its fields itself instead of calling Arm, because its reserve isn't three
// cartridges. Something added to Arm for guns in general has to be added here too.
void BuildPistol(GameObject& root) {
    auto* gun = root.AddComponent<RangedWeapon>();
    Tune(*gun, WeaponArchetype::Ranged, WeaponTypes::Pistol, WeaponNameList::Glock, "Pistol", kPistolRange,
         kPistolDamage, kPistolDelay, Game::Character::DamageType::Bullet);
    gun->AmmoType = AmmoTypes::mm9;
    gun->RangedType = Game::Weapons::RangedWeaponType::Pistol;
    gun->ShotSfx = Game::Weapons::ShotSFXType::Gun;
    gun->FireKickPower = kPistolKick;
    gun->AmmoCartridgeCapacity = kPistolCartridge;
    gun->AmmoOutOfCartridgeCount = kPistolReserve;
    gun->ShootAlarmRange = kGunAlarm;
    gun->SoundAttack = engine::AudioClips::Load("Audio/gun_pistol");
    gun->RechargeSound = engine::AudioClips::Load("Audio/gun_reload");
    gun->Tracer = engine::Ref<GameObject>(GameObject::Create("Tracer", &root.transform()));
    gun->image = Icon("Pistol", kPistolShape, kGunMetal);
    AddWeaponCombos(*gun);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.05f, 0.08f}, {0.05f, 0.07f, 0.24f}, kGunMetal, "PistolSlide");
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, -0.04f, 0.f}, {0.045f, 0.12f, 0.06f}, kGunMetal, "PistolGrip");
    GameObject* muzzle = GameObject::Create(kMuzzleObject, &root.transform());
    // The slide ends at 0.08 + 0.24 / 2 = 0.20, so shots leave 1 cm in front of it and at its
    // height. Move this point when the slide changes.
    muzzle->transform().SetLocalPosition({0.f, 0.05f, 0.21f});
    gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
}

// The muzzle, the tracer look, the sounds and the shared tuning of a gun.
void Arm(RangedWeapon& gun, float muzzleZ, const char* shot, Game::Weapons::RangedWeaponType kind, AmmoTypes ammo,
         int32_t cartridge, float kick, float alarm) {
    gun.RangedType = kind;
    gun.AmmoType = ammo;
    gun.AmmoCartridgeCapacity = cartridge;
    // Three spare cartridges: 18 rounds for the shotgun, 90 for the rifle, 300 for the minigun.
    gun.AmmoOutOfCartridgeCount = cartridge * 3;
    gun.FireKickPower = kick;
    gun.ShootAlarmRange = alarm;
    gun.SoundAttack = engine::AudioClips::Load(shot);
    gun.RechargeSound = engine::AudioClips::Load("Audio/gun_reload");
    GameObject* muzzle = GameObject::Create(kMuzzleObject, &gun.transform());
    // `muzzleZ` has to fit the model that the caller builds. The rifle's body, for one, ends at
    // 0.2 + 0.7 / 2 = 0.55, the very value it passes.
    muzzle->transform().SetLocalPosition({0.f, 0.05f, muzzleZ});
    gun.Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
    gun.Tracer = engine::Ref<GameObject>(GameObject::Create("Tracer", &gun.transform()));
}

void BuildShotgun(GameObject& root) {
    auto* gun = root.AddComponent<RangedWeapon>();
    Tune(*gun, WeaponArchetype::Ranged, WeaponTypes::Shotgun, WeaponNameList::Shotgun, "Shotgun", kShotgunRange,
         kShotgunDamage, kShotgunDelay, Game::Character::DamageType::Bullet);
    Arm(*gun, 0.62f, "Audio/gun_shotgun", Game::Weapons::RangedWeaponType::Shotgun, AmmoTypes::cal12,
        kShotgunCartridge, kShotgunKick, kShotgunAlarm);
    // Pellet count, scatter and reload time aren't part of Arm, so each gun sets the ones it needs
    // after that call.
    gun->ShotgunBulletsCount = kShotgunPellets;
    gun->ScatterAngle = kShotgunScatter;
    gun->RechargeDelay = kShotgunReload;
    gun->image = Icon("Shotgun", kShotgunShape, kShotgunWood);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.05f, 0.25f}, {0.05f, 0.06f, 0.75f}, kGunMetal, "ShotgunBarrel");
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.f, -0.2f}, {0.06f, 0.1f, 0.3f}, kShotgunWood, "ShotgunStock");
}

void BuildAssaultRifle(GameObject& root) {
    auto* gun = root.AddComponent<RangedWeapon>();
    Tune(*gun, WeaponArchetype::Ranged, WeaponTypes::Rifle, WeaponNameList::M4A1, "Assault rifle", kRifleRange,
         kRifleDamage, kRifleDelay, Game::Character::DamageType::Bullet);
    Arm(*gun, 0.55f, "Audio/gun_rifle", Game::Weapons::RangedWeaponType::AssaultRifle, AmmoTypes::NATO556mm,
        kRifleCartridge, kRifleKick, kRifleAlarm);
    gun->ScatterAngle = kRifleScatter;
    gun->RechargeDelay = kRifleReload;
    gun->image = Icon("AssaultRifle", kRifleShape, kRifleGreen);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.05f, 0.2f}, {0.05f, 0.08f, 0.7f}, kRifleGreen, "RifleBody");
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, -0.06f, 0.1f}, {0.04f, 0.14f, 0.05f}, kGunMetal, "RifleMagazine");
}

void BuildMinigun(GameObject& root) {
    // This type is a RangedWeapon too, so Tune and Arm accept it; the spin fields below are why
    // the minigun uses it.
    auto* gun = root.AddComponent<Game::Weapons::MinigunRangedWeapon>();
    Tune(*gun, WeaponArchetype::Ranged, WeaponTypes::Heavy, WeaponNameList::Minigun, "Minigun", kMinigunRange,
         kMinigunDamage, kMinigunDelay, Game::Character::DamageType::Bullet);
    Arm(*gun, 0.7f, "Audio/gun_minigun", Game::Weapons::RangedWeaponType::Minigun, AmmoTypes::mm762,
        kMinigunCartridge, kMinigunKick, kMinigunAlarm);
    gun->ScatterAngle = kMinigunScatter;
    gun->RechargeDelay = kMinigunReload;
    gun->BigGun = true;
    gun->RotateToShooting = kMinigunSpin;
    gun->CrankingCounter = kMinigunCranking;
    gun->image = Icon("Minigun", kMinigunShape, kGunMetal);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.f, 0.f}, {0.14f, 0.16f, 0.3f}, kGunMetal, "MinigunBody");
    // The barrels spin about the gun's forward: the axis object's up points along it.
    GameObject* axis = GameObject::Create("BarrelAxis", &root.transform());
    // A quarter turn about x brings the up axis onto forward. The axis object is a sibling of the
    // barrel, not its child, so turning the barrel doesn't turn the axis as well.
    axis->transform().SetLocalRotation(engine::Quat::Euler(90.f, 0.f, 0.f));
    GameObject* barrel = GameObject::Create("Barrel", &root.transform());
    barrel->transform().SetLocalPosition({0.f, 0.05f, 0.4f});
    for (int i = 0; i < 3; ++i) {
        GameObject* tube = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &barrel->transform());
        tube->name = "Model";
        const float a = 2.094f * static_cast<float>(i);  // a third of a turn apart
        // The tubes stand on a circle of radius 0.035 around the barrel's centre: (0.035, 0), then
        // about (-0.018, 0.030) and (-0.018, -0.030). Being evenly spread, they keep the spin
        // centred.
        tube->transform().SetLocalPosition({0.035f * std::cos(a), 0.035f * std::sin(a), 0.f});
        // A cylinder stands upright along y, so it is laid down to point forward.
        tube->transform().SetLocalRotation(engine::Quat::Euler(90.f, 0.f, 0.f));
        tube->transform().SetLocalScale({0.03f, 0.25f, 0.03f});
        auto paint = std::make_shared<engine::Material>("MinigunBarrel");
        paint->SetColor(kGunMetal);
        tube->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    }
    gun->RotatedObject = engine::Ref<GameObject>(barrel);
    gun->RotationAxisY = engine::Ref<engine::Transform>(&axis->transform());
    // Only the parent is listed; the three tubes are its children and follow it.
    gun->WeaponObjects.emplace_back(barrel);
}

void BuildLasergun(GameObject& root) {
    auto* gun = root.AddComponent<Game::Weapons::EnergyAmmoRangedWeapon>();
    Tune(*gun, WeaponArchetype::Ranged, WeaponTypes::SMG, WeaponNameList::Lasergun, "Laser gun", kLaserRange,
         kLaserDamage, kLaserDelay, Game::Character::DamageType::Bullet);
    // A cartridge of 1 gives a reserve of 3 in Arm, but the shots are paid for with the energy
    // values set below.
    Arm(*gun, 0.3f, "Audio/gun_laser", Game::Weapons::RangedWeaponType::Lasergun, AmmoTypes::Battery, 1, kLaserKick,
        kLaserAlarm);
    // Has to come after Arm, which makes a tracer child and points to it. This clears the
    // reference; the child object stays.
    gun->Tracer = nullptr;  // the beam is its own trace
    gun->ShotSfx = Game::Weapons::ShotSFXType::Laser;
    gun->EnergyPerShot = kLaserStamina;
    gun->EnergyCost = kLaserStamina;  // fed by stamina: no ammo text, nothing saved
    gun->image = Icon("Lasergun", kLaserShape, kLaserWhite);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.05f, 0.1f}, {0.06f, 0.08f, 0.34f}, kLaserWhite, "LaserBody");
    Piece(*gun, engine::PrimitiveType::Sphere, {0.f, 0.05f, 0.27f}, {0.05f, 0.05f, 0.05f}, kLaserRed, "LaserLens");
    auto* beam = root.AddComponent<Game::Weapons::LaserTracer>();
    // The beam is named by template, not by pointer, so BuildLaserLine must be registered under
    // this name before a shot needs it.
    beam->LaserPrefab = kLaserLineTemplate;
    beam->SegmentLength = kLaserSegment;
    beam->LaserScatter = kLaserJitter;
    beam->LifeTime = kLaserLife;
}

// The laser gun's beam: a bright red line in world space, empty until a shot.
void BuildLaserLine(GameObject& root) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    // The same width at both ends keeps the beam even along its length, unlike the hero's laser
    // gadget, which narrows.
    line->startWidth = line->endWidth = kLaserWidth;
    line->startColor = kLaserRed;
    line->endColor = Color(1.f, 0.6f, 0.5f, 1.f);
    auto paint = std::make_shared<engine::Material>("LaserBeam");
    paint->SetColor(kLaserRed);
    line->SetSharedMaterial(paint);
}

}  // namespace

void RegisterWeaponTemplates() {
    // These two calls stand before the check, so they run even when the weapons are registered
    // already; the throwers have a check of their own for that.
    RegisterProjectileTemplates();
    RegisterThrowerTemplates();
    // The fists stand for the whole list, as they are registered first. A new weapon belongs below
    // this line, or a second call would register it twice.
    if (engine::Templates::Exists(kFistsTemplate)) return;
    engine::Templates::Register(kFistsTemplate, BuildFists);
    engine::Templates::Register(kBatTemplate, BuildBat);
    engine::Templates::Register(kKnifeTemplate, BuildKnife);
    engine::Templates::Register(kAxeTemplate, BuildAxe);
    engine::Templates::Register(kBladesTemplate, BuildBlades);
    engine::Templates::Register(kPistolTemplate, BuildPistol);
    engine::Templates::Register(kShotgunTemplate, BuildShotgun);
    engine::Templates::Register(kAssaultRifleTemplate, BuildAssaultRifle);
    engine::Templates::Register(kMinigunTemplate, BuildMinigun);
    engine::Templates::Register(kLasergunTemplate, BuildLasergun);
    engine::Templates::Register(kLaserLineTemplate, BuildLaserLine);
}

}  // namespace content
