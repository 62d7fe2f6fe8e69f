/*
 * Turns a table of kit names and weapon lists into templates. Building a kit creates both hand
 * placeholders and puts an inactive copy of every listed weapon under the right one, leaving the
 * left one empty. The weapon templates are registered first, because the kits create their weapons
 * by template name.
 */
#include "content/templates/npcs/NpcKits.h"

#include <initializer_list>

#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

constexpr Vec3 kPalm{0.f, -0.08f, 0.03f};  // m below the hand bone, where a grip sits

// The kit on `root`: both placeholders, every weapon in the right one.
void BuildKit(GameObject& root, std::initializer_list<const char*> weapons) {
    RegisterWeaponTemplates();
    auto* kit = root.AddComponent<Game::Enemy::WeaponForSmartHumanoidNPC>();
    GameObject* right = GameObject::Create("RightHandWeaponPlaceholder", &root.transform());
    GameObject* left = GameObject::Create("LeftHandWeaponPlaceholder", &root.transform());
    right->transform().SetLocalPosition(kPalm);
    left->transform().SetLocalPosition(kPalm);
    kit->RightHandWeaponPlaceholder = Ref<engine::Transform>(&right->transform());
    kit->LeftHandWeaponPlaceholder = Ref<engine::Transform>(&left->transform());
    // Weapons sit at the placeholder's origin, so kPalm alone decides where the grip lies. A
    // weapon that could not be created is skipped, and the kit goes on without it.
    for (const char* w : weapons)
        if (GameObject* g = engine::Instantiate(w, Vec3::zero(), engine::Quat::identity(), &right->transform()))
            g->SetActive(false);
}

}  // namespace

void RegisterNpcKits() {
    RegisterWeaponTemplates();
    if (engine::Templates::Exists(kFistsKit)) return;
    struct Kit {
        const char* name;
        std::initializer_list<const char*> weapons;
    };
    // Must stay static: the lambdas below keep references to these rows and read them whenever a
    // kit is built, long after this function has returned.
    static const Kit kKits[] = {
        {kFistsKit, {kFistsTemplate}},
        {kGangKit, {kPistolTemplate, kKnifeTemplate}},
        {kPoliceKit, {kPistolTemplate, kAssaultRifleTemplate}},
        {kMilitaryKit, {kAssaultRifleTemplate}},
        {kThugBatKit, {kBatTemplate}},
        {kThugBladesKit, {kBladesTemplate}},
    };
    for (const Kit& k : kKits)
        engine::Templates::Register(k.name, [&k](GameObject& root) { BuildKit(root, k.weapons); });
}

}  // namespace content
