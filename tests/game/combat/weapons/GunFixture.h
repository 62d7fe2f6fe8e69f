// A small shooting range for the gun tests: the player (the default hero)
// at the origin facing +z with a gun in hand whose muzzle is 1 m up, the
// scene's targeting and factions, the shop that stores ammunition counts,
// and targets on the "Character" layer that hits are recorded against.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/weapons/GunVariants.h"
#include "game/combat/weapons/JointAmmoContainer.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/shop/ShopManager.h"
#include "tests/support/Headless.h"

namespace guntest {

using engine::GameObject;
using engine::Vec3;
using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::RangedAttackState;
using Game::Weapons::RangedWeapon;

inline constexpr int kCharacterLayer = 13;
inline constexpr float kDamage = 10.f;
inline constexpr Vec3 kMuzzleAt{0.f, 1.f, 0.5f};

struct Hit {
    HitEntity* victim;
    Vec3 position;
};

class GunTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::LayerMask::SetLayerName(kCharacterLayer, "Character");
        Game::Combat::EntityManager::ResetInstance();
        factions = GameObject::Create("Factions")->AddComponent<FactionsManager>();
        targets = GameObject::Create("Aim")->AddComponent<Game::Combat::TargetManager>();
        shop = GameObject::Create("Shop")->AddComponent<Game::Shop::ShopManager>();
        hero = GameObject::Create("Hero");
        player = hero->AddComponent<Player>();
        player->Faction = Faction::Player;
        players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
        players->Player = engine::Ref<Player>(player);
        StepSeconds(0.5);  // every start-up done, clear of the first attack delay
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }

    // A gun of type G in `owner`'s hand (the hero's when null), initialised.
    // `tune` runs before the gun's start hook.
    template <class G = RangedWeapon>
    G* Gun(GameObject* owner = nullptr, int32_t capacity = 10, int32_t reserve = 20,
           const std::function<void(G&)>& tune = {}) {
        GameObject* holder = owner ? owner : hero;
        GameObject* g = GameObject::Create("Gun", &holder->transform());
        auto* gun = g->AddComponent<G>();
        gun->Damage = kDamage;
        gun->AttackDistance = 50.f;
        gun->AttackDelay = 0.1f;
        gun->AmmoCartridgeCapacity = capacity;
        gun->AmmoOutOfCartridgeCount = reserve;
        gun->AmmoType = AmmoTypes::mm9;
        GameObject* muzzle = GameObject::Create("Muzzle", &g->transform());
        muzzle->transform().SetLocalPosition(kMuzzleAt);
        if (tune) tune(*gun);
        gun->InflictDamageEvent.Listen(
            [this](Game::Weapons::Weapon*, HitEntity*, HitEntity* victim, Vec3 pos, Vec3, float) {
                hits.push_back({victim, pos});
            });
        Step(1);  // its start hook finds the muzzle
        gun->Init();
        return gun;
    }
    // A body on "Character" with a 0.4 m sphere round `at`.
    HitEntity* Body(Vec3 at, Faction faction, const char* name = "Npc") {
        GameObject* g = GameObject::Create(name);
        g->layer = kCharacterLayer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        auto* e = g->AddComponent<HitEntity>();
        e->Faction = faction;
        e->Health.Setup(1000.f, 1000.f);
        e->Initialization(false);
        return e;
    }
    engine::Camera* MainCamera() {
        GameObject* g = GameObject::Create("Camera");
        g->tag = "MainCamera";
        g->transform().SetPosition({0.f, 1.f, -3.f});
        return g->AddComponent<engine::Camera>();
    }
    void Befriend(Faction f) { factions->m_RelationManager->GetPlayerRelations(f).RelationValue = 10.f; }
    // Past the gun's attack delay.
    void Cool(RangedWeapon& gun) { gun.lastAttackTime = -100.f; }

    FactionsManager* factions = nullptr;
    Game::Combat::TargetManager* targets = nullptr;
    Game::Shop::ShopManager* shop = nullptr;
    Game::Character::PlayerManager* players = nullptr;
    GameObject* hero = nullptr;
    Player* player = nullptr;
    std::vector<Hit> hits;
};

}  // namespace guntest
