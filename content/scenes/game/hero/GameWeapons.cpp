/*
 * Sets up the scene's weapon effects, factions and weapon HUD, and arms the hero. ArmHero fills
 * the controller's slots mostly with template names; HeroWeaponsSetUp turns those into weapons
 * later, in its Start, and then initialises the controller. The HUD is found by name while arming,
 * so AddGameWeapons has to run before the hero is armed. A hero armed without the HUD still gets
 * weapons, but no picture, ammo text or switch button.
 */
#include "content/scenes/game/hero/GameWeapons.h"

#include <string>

#include "content/scenes/game/hero/CombatContent.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/templates/weapons/Projectiles.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/character/player/Player.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/factions/RelationManager.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/ui/items/PlayerStoreProfile.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using Game::Weapons::GunSFX;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponController;
using Game::Weapons::WeaponSlot;
using Game::Weapons::WeaponSlotTypes;

constexpr int kWeaponHudOrder = 6;  // above the touch controls
// Right of the top centre, below the money and gems counters and clear of the
// power buttons in the top-right corner.
constexpr Vec2 kWeaponImageAt{60.f, -120.f}, kWeaponImageSize{120.f, 120.f};
constexpr Vec2 kAmmoTextAt{60.f, -250.f}, kAmmoTextSize{200.f, 50.f};
constexpr Vec2 kSwitchAt{200.f, -120.f}, kSwitchSize{120.f, 120.f};
constexpr int kAmmoFontSize = 36, kSwitchFontSize = 26;
const Color kWeaponFrame{0.85f, 0.88f, 0.92f, 0.55f};  // light, under dark pictures
const Color kSwitchColour{0.25f, 0.45f, 0.85f, 0.9f};

constexpr float kTraceLife = 0.15f, kTraceDotSize = 0.07f;  // s, m: a bullet's streak of dots
constexpr int kTraceParticles = 512;
constexpr Vec3 kPalm{0.f, -0.08f, 0.03f};     // m below the hand bone, where a grip sits

// Makes the hero's slots from the loadout's templates and initialises the
// controller, after the hero's own initialisation (a later execution order).
class HeroWeaponsSetUp final : public engine::Behaviour {
public:
    static constexpr int kOrder = 100;  // after the hero's initialisers

protected:
    // Three steps in a fixed order: read the loadout, make an instance for each slot that names a
    // template, then initialise the controller with the finished list.
    void Start() override {
        auto* controller = GetComponent<WeaponController>();
        if (!controller) {
            engine::Log::Error("HeroWeaponsSetUp on '{}': no weapon controller", gameObject().name);
            return;
        }
        // Comes first because the loop below works on the slots as they stand after it.
        Game::Shop::PlayerStoreProfile::LoadLoadout();
        std::vector<Ref<Weapon>> listed;
        for (size_t i = 0; i < controller->WeaponSet.Slots.size(); ++i) {
            // A slot without a template name is left alone. The fists' slot is one: ArmHero has
            // already given it an instance, which the next check picks up.
            if (!controller->WeaponSet.Slots[i].WeaponPrefab.empty()) {
                controller->UpdateWeaponSlotPlaceholder(static_cast<int32_t>(i));
            }
            // Slots that end up with no instance are left out of the list, so an index in Weapons
            // need not match an index in Slots.
            if (Weapon* w = controller->WeaponSet.Slots[i].WeaponInstance.get()) listed.emplace_back(w);
        }
        controller->Weapons = listed;
        controller->Initialization();
    }
};

// Makes a one-shot flash: no steady emission, just a burst of 8 particles at time zero, each
// living less than a tenth of a second. It doesn't play by itself and has to be triggered for each
// shot.
GunSFX& Emitter(const char* name, engine::Transform& parent, Color colour) {
    GameObject* g = GameObject::Create(name, &parent);
    auto* ps = g->AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.05f;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.04f, 0.08f);
    ps->main.startSpeed = engine::MinMaxCurve(1.f, 3.f);
    ps->main.startSize = engine::MinMaxCurve(0.08f, 0.16f);
    ps->main.startColor = engine::MinMaxGradient(colour, Color(1.f, 1.f, 0.8f, 1.f));
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {{0.f, 8}};
    ps->shape.angle = 20.f;
    ps->shape.radius = 0.02f;
    return *g->AddComponent<GunSFX>();
}

// The effects are children of one hub object. The manager gets references to the three muzzle
// flashes, while the trace is a component on its own child.
void AddShotEffects() {
    GameObject* hub = GameObject::Create(kWeaponManagerObject);
    auto* shots = hub->AddComponent<Game::Weapons::WeaponManager>();
    shots->GunShotSfx = Ref<GunSFX>(&Emitter("GunShotSfx", hub->transform(), Color(1.f, 0.75f, 0.2f, 1.f)));
    shots->LaserShotSfx = Ref<GunSFX>(&Emitter("LaserShotSfx", hub->transform(), Color(1.f, 0.2f, 0.2f, 1.f)));
    shots->AlternativeLaserShotSfx =
        Ref<GunSFX>(&Emitter("AlternativeLaserShotSfx", hub->transform(), Color(0.3f, 0.6f, 1.f, 1.f)));
    GameObject* trace = GameObject::Create("TraceSfx", &hub->transform());
    auto* ps = trace->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = true;  // stays playing: each trace is emitted into it
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // Equal ends of the range give the dots the same life and size, so a streak looks even and
    // vanishes at once.
    ps->main.startLifetime = engine::MinMaxCurve(kTraceLife, kTraceLife);
    ps->main.startSize = engine::MinMaxCurve(kTraceDotSize, kTraceDotSize);
    ps->main.startColor = engine::MinMaxGradient(Color(1.f, 0.9f, 0.4f, 1.f), Color(1.f, 1.f, 0.7f, 1.f));
    // The limit is shared by the traces alive at the same time. A dot lasts 0.15 s, so its place
    // is soon free again.
    ps->main.maxParticles = kTraceParticles;
    ps->emission.rateOverTime = 0.f;
    trace->AddComponent<Game::Weapons::TraceSFX>();
}

// The object names used here are the ones ArmHero searches for, so a renamed piece has to change
// in both places. The frame is made before the picture at the same spot, so the picture draws over
// it.
void AddWeaponHud() {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas(kWeaponHudObject, RenderMode::ScreenSpaceOverlay, kWeaponHudOrder);
    RectTransform& root = *canvas.rectTransform();
    Image& frame = ui::CreateImage("WeaponFrame", root, {0.5f, 1.f}, kWeaponImageAt, kWeaponImageSize, kWeaponFrame);
    // The frame, the picture and the ammo text all ignore touches, which leaves the button as the
    // one part that takes them.
    frame.raycastTarget = false;
    Image& picture = ui::CreateImage(kWeaponImageObject, root, {0.5f, 1.f}, kWeaponImageAt, kWeaponImageSize);
    picture.raycastTarget = false;
    Text& ammo = ui::CreateText(kAmmoTextObject, root, {0.5f, 1.f}, kAmmoTextAt, kAmmoTextSize, "", kAmmoFontSize);
    ammo.raycastTarget = false;
    // Starts disabled; ArmHero hands the text to the weapon controller.
    ammo.SetEnabled(false);
    Button& button =
        ui::CreateButton(kSwitchWeaponButton, root, {0.5f, 1.f}, kSwitchAt, kSwitchSize, "Switch", kSwitchFontSize);
    button.GetComponent<Image>()->color = kSwitchColour;
}

}  // namespace

// Built on the first call and kept, so callers share one object and a change made through the
// pointer is seen by them all.
std::shared_ptr<RelationManager> GameRelations() {
    static const std::shared_ptr<RelationManager> asset = [] {
        auto a = std::make_shared<RelationManager>();
        std::vector<PlayerRelations> standings;
        // Gives a neutral standing of 0 to each faction from Civilian up to the count. Faction
        // values below Civilian get no entry.
        for (int f = static_cast<int>(Faction::Civilian); f < kFactionCount; ++f) {
            standings.push_back({static_cast<Faction>(f), 0.f});
        }
        a->m_DefaultPlayerRaltions->m_Details = standings;
        // Each pair is listed once, in one order. Pairs that aren't listed, such as Civilian and
        // Gang, have no entry here.
        a->m_DefaultNPCRelations->m_Details = std::vector<NpcRelations>{
            {Faction::Police, Faction::Police, Relations::Friendly},
            {Faction::Civilian, Faction::Police, Relations::Friendly},
            {Faction::Gang, Faction::Police, Relations::Hostile},
            {Faction::Gang, Faction::Mafia, Relations::Hostile},
        };
        return a;
    }();
    return asset;
}

void AddGameWeapons(engine::Scene&) {
    // The order belongs to the component type, not to one hero, so it is set here before the hero
    // gets the component.
    engine::ExecutionOrder<HeroWeaponsSetUp>(HeroWeaponsSetUp::kOrder);
    RegisterWeaponTemplates();
    AddShotEffects();
    GameObject::Create(kExplosionSfxObject)->AddComponent<Game::Weapons::ExplosionSFX>();
    GameObject::Create(kFactionsManagerObject)->AddComponent<FactionsManager>()->m_RelationManager = GameRelations();
    AddWeaponHud();
}

// Expects the transform that weapons will hang from. It becomes the placeholder of all the slots
// and the parent of the fists.
void ArmHero(GameObject& hero, engine::Transform& hand) {
    // Registered here as well as in AddGameWeapons, because the fists are instantiated from their
    // template just below.
    RegisterWeaponTemplates();
    // Components the hero already has are kept; only missing ones are added.
    if (!hero.GetComponent<Game::Shop::PlayerStoreProfile>()) hero.AddComponent<Game::Shop::PlayerStoreProfile>();
    auto* controller = hero.GetComponent<WeaponController>();
    if (!controller) controller = hero.AddComponent<WeaponController>();
    GameObject* fists = engine::Instantiate(kFistsTemplate, Vec3::zero(), engine::Quat::identity(), &hand);
    // The fists exist from the start but stay hidden until the controller brings them out.
    fists->SetActive(false);
    const Ref<engine::Transform> placeholder(&hand);
    // Replaces whatever slots the controller had. The first holds a ready instance and an empty
    // template name; the others hold a name and no instance, which HeroWeaponsSetUp makes at
    // Start.
    controller->WeaponSet.Slots = {
        WeaponSlot{WeaponSlotTypes::None, "", Ref<Weapon>(fists->GetComponent<Weapon>()), placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Melee, kBatTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Additional, kPistolTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Main, kShotgunTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Main, kAssaultRifleTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Heavy, kMinigunTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Universal, kLasergunTemplate, {}, placeholder, {}},
        WeaponSlot{WeaponSlotTypes::Heavy, kRocketLauncherTemplate, {}, placeholder, {}},
    };
    // The same instance as in the first slot, not a second pair of fists.
    controller->StartWeapon = Ref<Weapon>(fists->GetComponent<Weapon>());
    controller->Owner = Ref<Game::Character::HitEntity>(hero.GetComponent<Game::Character::HitEntity>());
    // Checked so that the hero has a single set-up component and its Start work runs once.
    if (!hero.GetComponent<HeroWeaponsSetUp>()) hero.AddComponent<HeroWeaponsSetUp>();

    GameObject* hud = GameObject::Find(kWeaponHudObject);
    engine::Transform* ammo = hud ? hud->transform().Find(kAmmoTextObject) : nullptr;
    engine::Transform* picture = hud ? hud->transform().Find(kWeaponImageObject) : nullptr;
    engine::Transform* button = hud ? hud->transform().Find(kSwitchWeaponButton) : nullptr;
    // By now the hero is fully armed, so returning here loses just the HUD. One missing piece is
    // enough to skip all three.
    if (!ammo || !picture || !button) {
        engine::Log::Warning("ArmHero: no weapon HUD in the scene; '{}' fights without it", hero.name);
        return;
    }
    controller->AmmoText = Ref<engine::Text>(ammo->gameObject().GetComponent<engine::Text>());
    controller->WeaponImage = Ref<engine::Image>(picture->gameObject().GetComponent<engine::Image>());
    // The controller's method is called by its name, so renaming it means changing this string
    // too.
    button->gameObject().GetComponent<engine::Button>()->onClick.calls.Add(controller, "SwitchWeapon", true);
}

// Returns false with the hero unchanged when it has no skeleton or no right hand bone.
bool ArmHumanoidHero(GameObject& hero) {
    auto* skeleton = hero.GetComponent<engine::Skeleton>();
    engine::Transform* bone = skeleton ? skeleton->Bone(engine::HumanBone::RightHand) : nullptr;
    if (!bone) {
        engine::Log::Error("ArmHumanoidHero: '{}' has no right hand bone; no weapons", hero.name);
        return false;
    }
    GameObject* placeholder = GameObject::Create(kWeaponPlaceholderObject, bone);
    // Weapons hang from this extra object and not from the bone itself, so the shift from wrist to
    // palm is set in one place for all of them.
    placeholder->transform().SetLocalPosition(kPalm);
    ArmHero(hero, placeholder->transform());
    return true;
}

// Does nothing if the scene has no hero. The result is dropped because ArmHumanoidHero logs its
// own failure.
void ArmGameHero() {
    if (GameObject* hero = GameObject::Find(kHeroObject)) ArmHumanoidHero(*hero);
}

}  // namespace content
