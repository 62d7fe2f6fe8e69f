#include "content/templates/weapons/WeaponTemplates.h"

#include <memory>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/widgets/Image.h"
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

constexpr int kIconSide = 64;  // pixels of a HUD weapon picture

// Our tuning.
constexpr float kFistsDamage = 10.f, kFistsReach = 1.f, kFistsDelay = 0.4f;                   // hp, m, s
constexpr float kBatDamage = 25.f, kBatReach = 1.3f, kBatDelay = 0.7f, kBatPierce = 0.1f;     // hp, m, s
constexpr float kPistolDamage = 20.f, kPistolRange = 60.f, kPistolDelay = 0.25f;              // hp, m, s
constexpr float kPistolKick = 2.f;                                                             // degrees
constexpr int kPistolCartridge = 12, kPistolReserve = 48;                                      // rounds

const Color kSkin{0.93f, 0.72f, 0.55f, 1.f};
const Color kWood{0.55f, 0.35f, 0.17f, 1.f};
const Color kGunMetal{0.16f, 0.17f, 0.19f, 1.f};

// A piece of a weapon's model: a primitive without a collider, so that it
// never stands in a ray or a swing.
GameObject& Piece(Weapon& weapon, engine::PrimitiveType type, Vec3 position, Vec3 scale, Color colour,
                  const char* paint) {
    GameObject* piece = engine::CreatePrimitive(type, &weapon.transform());
    piece->name = "Model";
    piece->transform().SetLocalPosition(position);
    piece->transform().SetLocalScale(scale);
    auto material = std::make_shared<engine::Material>(paint);
    material->SetColor(colour);
    piece->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    weapon.WeaponObjects.emplace_back(piece);
    return *piece;
}

// A flat HUD picture: the cells of `shape` (a 8 x 8 mask, top row first)
// filled with `colour` on a clear ground.
std::shared_ptr<const engine::UiSprite> Icon(const char* name, const char* const (&shape)[8], Color colour) {
    auto texture = std::make_shared<engine::Texture2D>(kIconSide, kIconSide, std::string(name) + "Icon");
    texture->Fill(Color(0.f, 0.f, 0.f, 0.f));
    constexpr int cell = kIconSide / 8;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (shape[row][col] != '#') continue;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) texture->SetPixel(col * cell + x, (7 - row) * cell + y, colour);
        }
    }
    texture->Apply();
    return engine::UiSprite::FromTexture(texture, std::string(name) + "Icon");
}

constexpr const char* kFistsShape[8] = {"........", ".##..##.", "####.###", "####.###",
                                        "####.###", ".##..##.", "........", "........"};
constexpr const char* kBatShape[8] = {"......##", ".....###", "....###.", "...###..",
                                      "..###...", ".##.....", "##......", "#......."};
constexpr const char* kPistolShape[8] = {"........", "########", "########", "###.....",
                                         "###.....", "###.....", "###.....", "........"};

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

void BuildFists(GameObject& root) {
    auto* fists = root.AddComponent<MeleeWeapon>();
    Tune(*fists, WeaponArchetype::Melee, WeaponTypes::None, WeaponNameList::Fists, "Fists", kFistsReach,
         kFistsDamage, kFistsDelay, Game::Character::DamageType::MeleeHit);
    fists->MeleeType = MeleeWeapon::MeleeWeaponType::Hand;
    fists->image = Icon("Fists", kFistsShape, kSkin);
    Piece(*fists, engine::PrimitiveType::Sphere, {0.f, 0.f, 0.f}, {0.11f, 0.11f, 0.11f}, kSkin, "FistsSkin");
}

void BuildBat(GameObject& root) {
    auto* bat = root.AddComponent<MeleeWeapon>();
    Tune(*bat, WeaponArchetype::Melee, WeaponTypes::Melee, WeaponNameList::Bat, "Bat", kBatReach, kBatDamage,
         kBatDelay, Game::Character::DamageType::MeleeHit);
    bat->DefenceIgnorence = kBatPierce;
    bat->MeleeType = MeleeWeapon::MeleeWeaponType::DoubleHand;
    bat->image = Icon("Bat", kBatShape, kWood);
    // Held by the grip, the barrel up and forward.
    GameObject& barrel = Piece(*bat, engine::PrimitiveType::Cylinder, {0.f, 0.3f, 0.12f}, {0.07f, 0.36f, 0.07f},
                               kWood, "BatWood");
    barrel.transform().SetLocalRotation(engine::Quat::Euler(20.f, 0.f, 0.f));
}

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
    gun->image = Icon("Pistol", kPistolShape, kGunMetal);
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, 0.05f, 0.08f}, {0.05f, 0.07f, 0.24f}, kGunMetal, "PistolSlide");
    Piece(*gun, engine::PrimitiveType::Cube, {0.f, -0.04f, 0.f}, {0.045f, 0.12f, 0.06f}, kGunMetal, "PistolGrip");
    GameObject* muzzle = GameObject::Create(kMuzzleObject, &root.transform());
    muzzle->transform().SetLocalPosition({0.f, 0.05f, 0.21f});
    gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
}

}  // namespace

void RegisterWeaponTemplates() {
    if (engine::Templates::Exists(kFistsTemplate)) return;
    engine::Templates::Register(kFistsTemplate, BuildFists);
    engine::Templates::Register(kBatTemplate, BuildBat);
    engine::Templates::Register(kPistolTemplate, BuildPistol);
}

}  // namespace content
