/*
 * Completes the player and death managers that AddGameHero made: it fills their lists and links
 * with objects built here. The tables and loops go by hero index, so kHeroLooks, the tags, the
 * properties rows and the intro figures must keep one order. AddGameHeroSetUp needs the managers
 * and the HUD and stops if they are missing, whereas absent city objects only leave their own link
 * empty. Later steps use earlier ones: tags come before the rows that list them, and spawn points
 * before the intro placed at the first of them.
 */
#include "content/scenes/game/hero/GameHeroSetUp.h"

#include <memory>
#include <string>

#include "content/city/CityLayout.h"
#include "content/scenes/game/GameScene.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "content/scenes/game/hero/GameWeapons.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hud/GameHud.h"
#include "content/templates/heroes/Hero.h"
#include "content/templates/heroes/HeroClimbFlight.h"
#include "content/templates/npcs/GadgetRagdolls.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/timeline/TimelineAsset.h"
#include "engine/anim/timeline/TimelineDirector.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/device/Application.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Button.h"
#include "game/camera/zones/CameraTrigger.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerKiller.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/player/PlayerSetuper.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/ParticleSystemScript.h"
#include "game/foundation/scene/TimedBehaviours.h"
#include "game/ui/hud/UIGame.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Character::PlayerDieManager;
using Game::Character::PlayerManager;

namespace {

constexpr int kDeadScreenOrder = 40;  // above the HUD, the controls and the weapon corner
constexpr float kAlongPavement = 12.f;  // m: where the hero stands (as GameHero.cpp)
constexpr float kFromEdge = 4.f;
constexpr float kHeroYaw = 90.f;
// The first of these, 12 m, is the same spot as the first run's point; the others lie 6 m to
// either side of it.
constexpr float kStreetPointsAlong[] = {12.f, 18.f, 6.f};  // m along the start pavement
constexpr float kArenaPointOffset = 13.f;                  // m south of the ring's centre
// Cameras with a higher depth are drawn later, so this one covers the player camera while the
// intro is active.
constexpr float kIntroCameraDepth = 10.f;                  // drawn instead of the player camera

// One selectable hero; the place in kHeroLooks is the hero's index throughout this set-up.
struct HeroLook {
    const char* name;
    const char* templateName;
    Color colour;  // the icon, the tag and the punch burst
};
constexpr HeroLook kHeroLooks[kHeroCount] = {
    {"Hero", kHeroTemplate, {0.78f, 0.12f, 0.12f, 1.f}},
    {"Hero Two", kHeroTwoTemplate, {0.1f, 0.62f, 0.3f, 1.f}},
};

// Dresses a hero made from the second template as the scene dressed the
// first: weapons, climbing and flight, and the camera zones' trigger.
class HeroDressing final : public engine::Behaviour {
protected:
    // Runs on the hero made from the template, so a switch of heroes needs no further set-up by
    // the scene. The trigger is added only when the hero has none, which avoids a second one.
    void Awake() override {
        GameObject& hero = gameObject();
        ArmHumanoidHero(hero);
        AddHeroClimbingAndFlight(hero);
        if (!hero.GetComponent<CameraTrigger>()) hero.AddComponent<CameraTrigger>();
    }
};

// A picture of the hero's colour with a light rim.
std::shared_ptr<const engine::UiSprite> Picture(const char* name, Color colour) {
    auto tex = std::make_shared<engine::Texture2D>(8, 8, std::string(name) + "Icon");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The outermost pixels form the rim, leaving a 6 x 6 field in the hero's colour.
            const bool rim = x == 0 || y == 0 || x == 7 || y == 7;
            tex->SetPixel(x, y, rim ? Color(0.95f, 0.95f, 0.95f) : colour);
        }
    tex->Apply();
    auto sprite = engine::UiSprite::FromTexture(tex, name);
    // The texture is only 8 pixels wide, so the size is set by hand to match the 96 x 96 HUD icon.
    sprite->size = {96.f, 96.f};
    return sprite;
}

// One burst at time 0 with nothing after it. Particles live 0.4 to 0.9 s and start at half to full
// speed, so 6 gives 3 to 6. Whether it plays on waking is left to the caller.
engine::ParticleSystem& Burst(GameObject& g, Color colour, int count, float speed) {
    auto* ps = g.AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = engine::MinMaxCurve(0.4f, 0.9f);
    ps->main.startSpeed = engine::MinMaxCurve(speed * 0.5f, speed);
    ps->main.startSize = engine::MinMaxCurve(0.1f, 0.25f);
    ps->main.startColor = engine::MinMaxGradient(colour, Color(1.f, 1.f, 1.f, 1.f));
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    ps->emission.bursts = {{0.f, static_cast<int>(count)}};
    return *ps;
}

// Looks up a path below the city's root. A missing root or child gives null and a warning, so
// callers must test the result; they treat these objects as optional.
GameObject* Child(const char* path) {
    GameObject* root = GameObject::Find(kRootCityObject);
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    if (!t) engine::Log::Warning("Game: the city has no '{}'", path);
    return t ? &t->gameObject() : nullptr;
}

// Makes an empty object that serves only as a place and a heading; yaw is in degrees about the
// vertical axis.
GameObject& Point(const char* name, Vec3 at, float yaw) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    g->transform().SetRotation(engine::Quat::Euler(0.f, yaw, 0.f));
    return *g;
}

// The dead panel on a canvas of its own: the black screen and the message.
void AddDeadScreen(PlayerDieManager& die, Game::UI::UIGame* hud) {
    // A separate canvas lets the dead screen have its own sorting order, above the other screens.
    engine::Canvas& canvas = engine::ui::CreateCanvas(kDeadScreenObject, engine::RenderMode::ScreenSpaceOverlay,
                                                      kDeadScreenOrder);
    engine::RectTransform& panel = engine::ui::CreateStretched("DeadPanel", *canvas.rectTransform());
    panel.gameObject().AddComponent<engine::CanvasGroup>();
    auto& animator = *panel.gameObject().AddComponent<engine::Animator>();
    animator.SetController(engine::AnimatorController::Load("anim/Panel"));
    // Unscaled time keeps the panel's animation running even when the game's time is slowed or
    // stopped.
    animator.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Far larger than the 1920 x 1080 reference, so it covers the screen at other aspect ratios
    // too. It starts fully transparent.
    engine::Image& black = engine::ui::CreateImage("BlackScreen", panel, {0.5f, 0.5f}, {}, {4000.f, 3000.f},
                                                   Color(0.f, 0.f, 0.f, 0.f));
    // The screen-wide image would otherwise catch touches even while it is transparent.
    black.raycastTarget = false;
    engine::Text& message =
        engine::ui::CreateText("DeadMessage", panel, {0.5f, 0.5f}, {0.f, 0.f}, {1400.f, 140.f}, "", 72);
    message.color = Color(0.95f, 0.95f, 0.95f, 1.f);
    message.raycastTarget = false;
    panel.gameObject().SetActive(false);
    // The HUD component may be missing although its object exists; the death manager then gets an
    // empty reference.
    die.Links.MenuManager = hud ? hud->PanelManager : Ref<MenuPanelManager>();
    die.Links.DeadPanel = Ref<engine::Animator>(&animator);
    die.Links.BlackScreen = Ref<engine::Image>(&black);
    die.Links.DeadMessageText = Ref<engine::Text>(&message);
}

// The stand-in intro: a camera flying down to the start, the selected hero's
// figure in each of the four sets along its way.
void AddIntro(PlayerManager& players, Vec3 start) {
    GameObject* intro = GameObject::Create(kIntroObject);
    // The root stands at the start point, so the figures' places below are offsets from where the
    // hero begins.
    intro->transform().SetPosition(start);
    GameObject* camera = GameObject::Create("IntroCamera", &intro->transform());
    camera->AddComponent<engine::Camera>()->depth = kIntroCameraDepth;
    auto* director = intro->AddComponent<engine::TimelineDirector>();
    director->asset = engine::TimelineAsset::Load(kIntroTimeline);
    // The timeline finds its targets by these binding names, which must match the names used in
    // the asset.
    director->SetBinding("Camera", camera);
    director->SetBinding("Players", &players);
    // Pointers to the manager's four lists, so that one loop can fill them; the order here is the
    // order of the sets.
    std::vector<Ref<GameObject>>* sets[] = {&players.CutScenePlayers1, &players.CutScenePlayers2,
                                             &players.CutScenePlayers3, &players.CutScenePlayers4};
    for (int s = 0; s < 4; ++s)
        for (int h = 0; h < kHeroCount; ++h) {
            GameObject* figure = engine::CreatePrimitive(engine::PrimitiveType::Cube, &intro->transform());
            figure->name = "IntroHero" + std::to_string(s + 1) + "_" + std::to_string(h);
            // Both heroes' figures of a set share one place, stepping towards the start: set 0 is
            // at (-30, 1, -26) and set 3 at (-9, 1, -8). At height 1 the 2 m tall block rests on
            // the start's level.
            figure->transform().SetLocalPosition({-30.f + 7.f * static_cast<float>(s), 1.f, -26.f + 6.f * s});
            figure->transform().SetLocalScale({0.8f, 2.f, 0.8f});
            if (auto* r = figure->GetComponent<engine::MeshRenderer>()) r->material()->SetColor(kHeroLooks[h].colour);
            // Figures start hidden because those of a set overlap; only the selected hero's should
            // be seen.
            figure->SetActive(false);
            // Added in hero order, so the hero's index finds its figure in each set.
            sets[s]->emplace_back(figure);
        }
    // The whole intro is switched off only after it is built, so its camera does not take the
    // picture before the intro is wanted.
    intro->SetActive(false);
    players.CutSceneRequiredItems.emplace_back(intro);
}

// The first run's tutorial: what the buttons do, and OK to play on.
void AddTutorial(PlayerManager& players, engine::RectTransform& hud) {
    engine::RectTransform& panel = engine::ui::CreateRect("Tutorial", hud, {0.5f, 0.5f}, {0.f, 120.f}, {1100.f, 420.f});
    engine::ui::CreateImage("Back", panel, {0.5f, 0.5f}, {}, {1100.f, 420.f}, Color(0.05f, 0.08f, 0.15f, 0.85f));
    engine::ui::CreateText("Title", panel, {0.5f, 1.f}, {0.f, -60.f}, {1000.f, 80.f}, "Welcome to the city!", 56);
    engine::ui::CreateText("Body", panel, {0.5f, 0.5f}, {0.f, 10.f}, {1000.f, 160.f},
                           "Move with the stick, jump, swing on your rope and fight with the buttons.", 36);
    engine::Button& ok = engine::ui::CreateButton("OK", panel, {0.5f, 0.f}, {0.f, 70.f}, {300.f, 90.f}, "OK", 40);
    // The button calls the manager's Tutorial method by name, with false as the argument.
    ok.onClick.calls.Add(&players, "Tutorial", false);
    panel.gameObject().SetActive(false);
    // The hidden panel is handed to the manager, which holds it among the items active during the
    // tutorial.
    players.tutorialActiveItems.emplace_back(&panel.gameObject());
}

}  // namespace

void RegisterHeroSetUpTemplates() {
    // The second hero's template stands for both registrations below, so repeated calls do nothing
    // more.
    if (engine::Templates::Exists(kHeroTwoTemplate)) return;
    RegisterHeroTemplates();
    engine::Templates::Register(kHeroTwoTemplate, [](GameObject& root) {
        BuildHeroTwo(root);
        // Added after BuildHeroTwo, because the dressing works on a finished body.
        root.AddComponent<HeroDressing>();
    });
    engine::Templates::Register(kHeroSwitchBurstTemplate, [](GameObject& root) {
        Burst(root, Color(1.f, 0.9f, 0.3f, 1.f), 80, 6.f).main.playOnAwake = true;
        // Removal after 3 s leaves ample time, as the last particles die 0.9 s after the burst.
        root.AddComponent<Game::GlobalComponent::DestroyObject>()->time = 3.f;
    });
}

void AddGameHeroSetUp(const city::Area& pavement) {
    RegisterHeroSetUpTemplates();
    GameObject* managers = GameObject::Find(kPlayerManagerObject);
    auto* players = managers ? managers->GetComponent<PlayerManager>() : nullptr;
    auto* die = managers ? managers->GetComponent<PlayerDieManager>() : nullptr;
    GameObject* hudObject = GameObject::Find(kGameHudObject);
    auto* hud = hudObject ? hudObject->GetComponent<Game::UI::UIGame>() : nullptr;
    engine::RectTransform* hudRect = hudObject ? engine::RectTransform::Of(*hudObject) : nullptr;
    // Nothing has been added to the scene at this point, so stopping here leaves no half-built
    // set-up; only the templates are registered.
    if (!players || !die || !hudRect) {
        engine::Log::Warning("Game: no player managers or HUD for the hero set-up");
        return;
    }

    // The heroes: icon, tag and punch burst of each.
    engine::Image& icon = engine::ui::CreateImage("HeroIcon", *hudRect, {0.f, 1.f}, {60.f, -260.f}, {96.f, 96.f});
    icon.raycastTarget = false;
    players->playerIcon = Ref<engine::Image>(&icon);
    std::vector<GameObject*> tags;
    // Every tag must exist before the rows are filled, since each row lists the other heroes' tags
    // as well as its own.
    for (int h = 0; h < kHeroCount; ++h) {
        engine::Text& tag = engine::ui::CreateText("HeroTag" + std::to_string(h), *hudRect, {0.f, 1.f},
                                                   {250.f, -260.f}, {260.f, 60.f}, kHeroLooks[h].name, 34);
        tag.color = kHeroLooks[h].colour;
        // The tags share one place on the HUD, so only the first hero's starts visible.
        tag.gameObject().SetActive(h == 0);
        tags.push_back(&tag.gameObject());
    }
    for (int h = 0; h < kHeroCount; ++h) {
        PlayerManager::PlayerProperties row;
        row.playerName = kHeroLooks[h].name;
        // The row refers to the template's prototype, not to the hero standing in the scene.
        row.player = Ref<GameObject>(engine::Templates::Prototype(kHeroLooks[h].templateName));
        row.playerIcon = Picture(kHeroLooks[h].name, kHeroLooks[h].colour);
        row.playerSpecialRender = row.playerIcon;
        // The first hero's row gets no burst of its own, and its hitParticle stays empty.
        if (h > 0) {
            GameObject* burst = GameObject::Create("PunchBurst" + std::to_string(h));
            Burst(*burst, kHeroLooks[h].colour, 14, 3.f);
            row.hitParticle = Ref<Game::Combat::ParticleSystemScript>(
                burst->AddComponent<Game::Combat::ParticleSystemScript>());
        }
        // Sorts the tags into those to show and those to hide: for hero 0, tag 0 goes to
        // ButtonToOn and tag 1 to ButtonToOff.
        for (int other = 0; other < kHeroCount; ++other)
            (other == h ? row.ButtonToOn : row.ButtonToOff).emplace_back(tags[static_cast<size_t>(other)]);
        players->playerProperties.push_back(std::move(row));
    }
    icon.sprite = players->playerProperties.front().playerIcon;

    // Where the hero stands: the first run's point where the scene puts it,
    // the arena point by the ring, the street points beside the start.
    const float y = city::kGroundY + city::kPavementHeight;
    players->spawnPoints.emplace_back(
        &Point("SpawnPoint0", {pavement.x0 + kAlongPavement, y, pavement.z0 + kFromEdge}, kHeroYaw).transform());
    // The point lies 13 m south of the ring's centre and 0.2 m above it; yaw 0 faces north,
    // towards the ring.
    players->spawnPoints.emplace_back(
        &Point("SpawnPoint1", kMeleeRingCentre + Vec3{0.f, 0.2f, -kArenaPointOffset}, 0.f).transform());
    // Numbering goes on after the two points above, giving SpawnPoint2 to SpawnPoint4, so each
    // name agrees with its order of adding.
    int n = 2;
    for (float along : kStreetPointsAlong)
        players->spawnPoints.emplace_back(&Point(("SpawnPoint" + std::to_string(n++)).c_str(),
                                                 {pavement.x0 + along, y, pavement.z0 + kFromEdge}, kHeroYaw)
                                               .transform());
    players->CharacterSwitchParticles = Ref<GameObject>(engine::Templates::Prototype(kHeroSwitchBurstTemplate));
    players->PlayerSignlineMask = StaticLayersMask();
    // The sea is optional: without the object or its renderer, Water is left unset.
    if (GameObject* sea = Child("Sea/SeaSurface"))
        if (auto* r = sea->GetComponent<engine::MeshRenderer>()) players->Water = r->material();
    // The last-hit camera and its focus belong to the current hero's combat script; the manager
    // takes them over if that script exists.
    if (auto* combat = players->combatScript.get()) {
        players->lastHitCamera = combat->lastHitCamera;
        players->lastHitFocusObject = combat->lastHitFocusObject;
    }
    if (GameObject* controls = GameObject::Find(kGameControlsObject))
        players->CutSceneNotRequiredItems.emplace_back(controls);
    // Reads the first spawn point, so the points must already be in the list.
    AddIntro(*players, players->spawnPoints.front().get()->position());
    if (hud) {
        auto* opening = hudObject->AddComponent<engine::Animator>();
        opening->SetController(engine::AnimatorController::Load("anim/HudStart"));
        // Unscaled, like the dead panel, so the opening does not depend on the game's time scale.
        opening->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
        opening->SetEnabled(false);  // the intro's end enables it
    }
    AddTutorial(*players, *hudRect);
    if (engine::Transform* pause = hudRect->transform().Find("Pause"))
        players->tutorialDeActiveItems.emplace_back(&pause->gameObject());
    // Index 1 relies on there being at least two heroes in the table.
    players->tutorialDeActiveItems.emplace_back(tags[1]);  // shown after the tutorial only for the second hero

    // The death manager's side.
    die->DeadMessage = kDeadMessage;
    die->BlackScreenLevel = 1.f;
    if (GameObject* hospital = Child("HospitalRespawnPoint"))
        die->HospitalRessurectPoint = Ref<engine::Transform>(&hospital->transform());
    if (GameObject* police = Child("PoliceRespawnPoint"))
        die->PoliceRessurectPoint = Ref<engine::Transform>(&police->transform());
    // A missing port is logged and skipped, so a lone Port2 would become the first entry of the
    // list.
    for (int i = 1; i <= 2; ++i)
        if (GameObject* port = Child(("Port" + std::to_string(i)).c_str()))
            die->Ports.emplace_back(&port->transform());
    // Pairs a damage type with the ragdoll prototype used for it; explosions take the burnt one.
    die->RagdolChangers.push_back(
        {Game::Character::DamageType::Explosion, Ref<GameObject>(engine::Templates::Prototype(kBurntRagdollTemplate))});
    // The gadget ragdolls are registered before the loop below asks for their prototypes.
    RegisterGadgetRagdolls();
    for (const auto& [kind, ragdoll] : {std::pair{Game::Character::DamageType::Net, kNetRagdollTemplate},
                                        std::pair{Game::Character::DamageType::Ballon, kBallonRagdollTemplate},
                                        std::pair{Game::Character::DamageType::Bubble, kBubbleRagdollTemplate},
                                        std::pair{Game::Character::DamageType::Frypan, kFrypanRagdollTemplate}})
        die->RagdolChangers.push_back({kind, Ref<GameObject>(engine::Templates::Prototype(ragdoll))});
    AddDeadScreen(*die, hud);

    // The kill button and key of development builds.
    GameObject* killButton = nullptr;
    // In other builds no button is made, and killButton stays null for the steps that follow.
    if (engine::Application::isDevelopmentBuild()) {
        engine::Button& kill =
            engine::ui::CreateButton("Kill", *hudRect, {0.f, 1.f}, {60.f, -380.f}, {110.f, 70.f}, "Kill", 30);
        kill.gameObject().SetActive(false);
        killButton = &kill.gameObject();
    }
    // The killer is added with or without a button, but the click is bound only when both exist.
    if (engine::Behaviour* killer = Game::Character::AddPlayerKiller(*managers, killButton); killer && killButton)
        killButton->GetComponent<engine::Button>()->onClick.calls.Add(killer, "KillPlayer");
}

}  // namespace content
