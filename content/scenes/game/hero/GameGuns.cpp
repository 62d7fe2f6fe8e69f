/*
 * Sets up the shooting side of the game scene from two tables, one for ammunition and one for the
 * catalogue's weapons. AddGameGuns registers the weapon templates, makes the ammunition
 * containers, then the aim, and passes that aim to the pause panel's toggle. ListGuns last writes
 * template, ammunition kind and name into weapon entries the shop already has. The HUD must exist
 * before this runs: without its pause panel or the shop, those steps are skipped and the rest
 * still works.
 */
#include "content/scenes/game/hero/GameGuns.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/Layers.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiBuild.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/weapons/JointAmmoContainer.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/items/ItemsManager.h"
#include "game/ui/shop/ShopManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// One kind's shop item and first supply. The hero starts with perStack times stacks: 24 x 2 = 48
// rounds of 9 mm, 100 x 3 = 300 for the minigun, and 1 for the battery.
struct StartingAmmo {
    AmmoTypes kind;
    const char* name;
    int32_t perStack;  // rounds a purchase or gift adds
    int32_t stacks;    // the hero's first supply
    bool energy;
};
constexpr StartingAmmo kStartingAmmo[] = {
    {AmmoTypes::mm9, "9 mm rounds", 24, 2, false},      {AmmoTypes::cal12, "12 gauge shells", 12, 2, false},
    {AmmoTypes::NATO556mm, "5.56 mm rounds", 30, 3, false}, {AmmoTypes::mm762, "7.62 mm belt", 100, 3, false},
    {AmmoTypes::Battery, "Battery", 1, 1, true},
};

// The catalogue's first weapon entries, in order, are our weapons.
struct CatalogueGun {
    // A row is matched to the catalogue by position alone, so moving a row here gives its weapon
    // to another shop entry.
    const char* weapon;
    const char* name;
    AmmoTypes ammo;
};
constexpr CatalogueGun kCatalogueGuns[] = {
    {kFistsTemplate, "Fists", AmmoTypes::None},          {kBatTemplate, "Bat", AmmoTypes::None},
    {kPistolTemplate, "Pistol", AmmoTypes::mm9},         {kShotgunTemplate, "Shotgun", AmmoTypes::cal12},
    {kAssaultRifleTemplate, "Assault rifle", AmmoTypes::NATO556mm}, {kMinigunTemplate, "Minigun", AmmoTypes::mm762},
    {kLasergunTemplate, "Laser gun", AmmoTypes::Battery},
};

constexpr int kCrosshairSorting = 5;                 // under the weapon corner, over the world
constexpr Vec2 kCrosshairSize{56.f, 56.f};
constexpr Vec2 kStartSize{8.f, 8.f};
constexpr int kCrosshairTexture = 32;                // pixels
constexpr Vec2 kToggleAt{-220.f, -140.f};            // in the pause panel, below its title
constexpr float kToggleSide = 56.f;
constexpr Vec2 kToggleLabelAt{-60.f, -140.f}, kToggleLabelSize{260.f, 60.f};
const Color kCrosshairWhite{1.f, 1.f, 1.f, 0.9f};
constexpr float kAutoAimSpeed = 12.f;  // per second: the crosshair is on its target in about a quarter second

void AddAmmo() {
    GameObject* root = GameObject::Create(kAmmoManagerObject);
    auto* registry = Game::Items::ItemsManager::Instance();
    for (const StartingAmmo& a : kStartingAmmo) {
        GameObject* g = GameObject::Create(AmmoTypeName(a.kind), &root->transform());
        auto* item = g->AddComponent<Game::Items::GameItemAmmo>();
        // The ID is the base plus the enum's number, so reordering AmmoTypes would change the
        // items' IDs.
        item->ID = kAmmoItemIdBase + static_cast<int32_t>(a.kind);
        item->Type = Game::Items::ItemsTypes::PatronContainer;
        item->AmmoType = a.kind;
        item->ShopVariables.Name = a.name;
        item->ShopVariables.PerStackAmount = a.perStack;
        item->ShopVariables.MaxAmount = 0;
        // Registered only after the ID and shop fields are filled in; with no items manager the
        // item still serves its container.
        if (registry) registry->Register(*item);
        Game::Weapons::JointAmmoContainer* container = nullptr;
        // Energy ammunition needs its own container class, marked as the player's; the base
        // pointer lets both kinds share the lines that follow.
        if (a.energy) {
            auto* energy = g->AddComponent<Game::Weapons::EnergyAmmoContainer>();
            energy->IsPlayer = true;
            container = energy;
        } else {
            container = g->AddComponent<Game::Weapons::JointAmmoContainer>();
        }
        container->GameItemAmmo = engine::Ref<Game::Items::GameItemAmmo>(item);
        container->ammoCount = a.perStack * a.stacks;
    }
    // The manager is added last, when the containers already hang under its object.
    root->AddComponent<AmmoManager>();
}

// A thin ring with a gap at each quarter: tinted by the aim.
std::shared_ptr<const engine::UiSprite> CrosshairSprite() {
    auto texture = std::make_shared<engine::Texture2D>(kCrosshairTexture, kCrosshairTexture, "CrosshairRing");
    // Only ring and dot pixels are written below, so the rest has to be cleared to transparent
    // first.
    texture->Fill(Color(0.f, 0.f, 0.f, 0.f));
    // The centre falls between pixels: for 32 pixels it is 15.5, which keeps the picture
    // symmetrical.
    const float c = (kCrosshairTexture - 1) * 0.5f;
    for (int y = 0; y < kCrosshairTexture; ++y) {
        for (int x = 0; x < kCrosshairTexture; ++x) {
            const float dx = float(x) - c, dy = float(y) - c;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The ring covers radii from 12.5 to 15. Pixels within 3 of either axis are left out,
            // which makes four gaps, each six pixels wide.
            const bool ring = r > c - 3.f && r < c - 0.5f && std::abs(dx) > 3.f && std::abs(dy) > 3.f;
            // Radius 2 around the half-pixel centre takes in 12 pixels, a small rounded dot.
            const bool dot = r < 2.f;
            if (ring || dot) texture->SetPixel(x, y, Color::white());
        }
    }
    texture->Apply();
    return engine::UiSprite::FromTexture(texture, "CrosshairRing");
}

Game::Combat::TargetManager& AddAim() {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas("CrosshairHud", RenderMode::ScreenSpaceOverlay, kCrosshairSorting);
    RectTransform& root = *RectTransform::Of(canvas.gameObject());
    RectTransform& start = ui::CreateRect(kCrosshairStartObject, root, {0.5f, 0.5f}, {}, kStartSize);
    Image& cross = ui::CreateImage(kCrosshairObject, root, {0.5f, 0.5f}, {}, kCrosshairSize, Color::white());
    cross.sprite = CrosshairSprite();
    // The crosshair lies over the play area and must not catch touches meant for what is beneath
    // it.
    cross.raycastTarget = false;
    cross.SetEnabled(false);  // shown while the camera's finder holds a target

    auto* aim = GameObject::Create(kTargetManagerObject)->AddComponent<Game::Combat::TargetManager>();
    aim->CrosshairImage = Ref<Image>(&cross);
    aim->CrosshairStartRect = Ref<RectTransform>(&start);
    aim->CrosshairColor = kCrosshairWhite;
    aim->autoAimPositioningSpeed = kAutoAimSpeed;
    // Two masks with different work: aiming looks for characters only, while the shooting mask, a
    // static shared by the whole game, also holds the world's solid layers.
    aim->AimingLayerMask = LayerBit(Layer::kCharacter);
    Game::Combat::TargetManager::ShootingLayerMask = GameShootingMask();
    return *aim;
}

void AddAutoAimToggle(Game::Combat::TargetManager& aim) {
    Game::UI::UIGame* hud = engine::Instance<Game::UI::UIGame>::Find();  // the HUD has not woken yet
    engine::Animator* pause = hud ? hud->PausePanel.get() : nullptr;
    engine::RectTransform* panel = pause ? engine::RectTransform::Of(pause->gameObject()) : nullptr;
    // The aim works without the toggle, so a missing HUD, pause panel or rect ends here with a
    // warning.
    if (!panel) {
        engine::Log::Warning("No pause panel: the auto-aim switch stays as stored");
        return;
    }
    engine::Toggle& toggle = engine::ui::CreateToggle(kAutoAimToggleObject, *panel, {0.5f, 1.f}, kToggleAt, kToggleSide, true);
    engine::ui::CreateText("AutoAimLabel", *panel, {0.5f, 1.f}, kToggleLabelAt, kToggleLabelSize, "Auto-aim", 36,
                           engine::TextAnchor::MiddleLeft);
    aim.AutoAimToggle = engine::Ref<engine::Toggle>(&toggle);
    // The listener holds a Ref and checks it on each call, so it does nothing once the aim is
    // gone. The toggle's new value is not passed on; ChangeAutoAim takes no argument.
    toggle.onValueChanged.AddListener(&aim, [a = engine::Ref<Game::Combat::TargetManager>(&aim)](bool) {
        if (Game::Combat::TargetManager* m = a.get()) m->ChangeAutoAim();
    });
}

void ListGuns() {
    Game::Shop::ShopManager* shop = engine::Instance<Game::Shop::ShopManager>::Find();
    if (!shop) return;
    size_t i = 0;
    for (const CatalogueGun& g : kCatalogueGuns) {
        // A catalogue shorter than the table ends the loop, and the remaining guns go unlisted.
        if (i >= shop->AllWeapons.size()) break;
        // The index moves on before the type is checked, so an entry that is no weapon uses up its
        // row: if entry 2 were something else, the pistol would be dropped and the shotgun would
        // still go to entry 3.
        auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(shop->AllWeapons[i++].get());
        if (!item) continue;
        item->Weapon = g.weapon;
        item->AmmoType = g.ammo;
        item->ShopVariables.Name = g.name;
    }
}

}  // namespace

uint32_t GameShootingMask() {
    // Built up layer by layer; a layer missing from this list is not in the mask. The hero's own
    // layer is included along with the other characters.
    uint32_t mask = 0;
    for (int layer : {Layer::kDefault, Layer::kTerrain, Layer::kSimpleStaticObject, Layer::kComplexStaticObject,
                      Layer::kSmallDynamic, Layer::kCharacter, Layer::kBigDynamic, Layer::kPlayer}) {
        mask |= LayerBit(layer);
    }
    return mask;
}

void AddGameGuns(engine::Scene&) {
    RegisterWeaponTemplates();
    AddAmmo();
    Game::Combat::TargetManager& aim = AddAim();
    AddAutoAimToggle(aim);
    ListGuns();
}

}  // namespace content
