/*
 * Builds the hero's skill props, the skill buttons, the combo meter and the enemy's skill effects,
 * and wires them into the combat, player and HUD components. The hero's side runs in a fixed
 * order: the sound source first, since some areas refer to it, then the props, then the skill
 * table, which picks its areas out of those props. Props are addressed by index, and the table by
 * power number less one. The scene's side looks up the player manager and the HUD by name, so it
 * has to run after both are built.
 */
#include "content/scenes/game/hero/GameSkills.h"

#include <memory>
#include <string>

#include "content/anim/SkillClips.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hud/GameHud.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/ComboManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/skills/CombatSkill.h"
#include "game/combat/skills/ParabolicLineRenderer.h"
#include "game/combat/skills/Powers.h"
#include "game/ui/hud/UIGame.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::HumanBone;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using Game::Combat::AttackType;
using Game::Combat::CombatScript;
using Game::Combat::CombatSkill;

namespace {

// The order counts: AddHeroSkills appends these to FightSound one by one, so their indices follow
// on from whatever the list already holds.
constexpr const char* kSkillSounds[] = {"Audio/skill_grab",  "Audio/skill_slam",  "Audio/skill_clap",
                                        "Audio/skill_stomp", "Audio/skill_rope",  "Audio/skill_throw",
                                        "Audio/skill_tongue"};
constexpr float kAreaRadius = 7.f;        // m, the near areas
constexpr float kFarAreaRadius = 14.f;    // m, the clap's long-range wave
constexpr int32_t kStompPower = 2;        // damage per stomp hit
constexpr int32_t kRockPower = 3;         // damage per rock hit
constexpr float kRockRadius = 0.25f;      // m
constexpr float kRockMass = 4.f;          // kg
constexpr float kTongueWidth = 0.06f;     // m
constexpr float kTongueArc = 0.4f;        // m the tongue sags up in its middle
constexpr Vec2 kSkillButtonSize{120.f, 120.f};  // px of the 1920 x 1080 HUD
constexpr Vec2 kSkillGridStart{90.f, 200.f};    // px from the left edge's middle
constexpr float kSkillGridStep = 135.f;         // px between two buttons
constexpr int kSkillGridColumns = 2;
constexpr Vec2 kComboMeterAt{0.f, -395.f};      // px below the top's middle, under the ammo and hit counters
constexpr Vec2 kComboMeterSize{460.f, 120.f};

std::shared_ptr<engine::Material> Paint(const char* name, Color c) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(c);
    return m;
}

// Gives null when the hero has no object at that bone's path. BuildProps then falls back to the
// hero's root, and AddHipAttachment gives up.
engine::Transform* Bone(GameObject& root, HumanBone b) { return root.transform().Find(engine::Skeleton::PathFor(b)); }

GameObject& Child(const char* name, engine::Transform& parent, Vec3 at = Vec3::zero()) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(at);
    return *g;
}

// A looping effect with playOnAwake set, so nothing here has to start it. World space simulation
// leaves particles already emitted where they are when the carrier moves on.
engine::ParticleSystem& Aura(GameObject& go, Color a, Color b, float radius, int rate) {
    auto* ps = go.AddComponent<engine::ParticleSystem>();
    ps->main.loop = true;
    ps->main.duration = 1.f;
    ps->main.playOnAwake = true;
    ps->main.startLifetime = engine::MinMaxCurve(0.3f, 0.7f);
    ps->main.startSpeed = engine::MinMaxCurve(0.5f, 2.f);
    ps->main.startSize = engine::MinMaxCurve(0.08f, 0.2f);
    ps->main.startColor = engine::MinMaxGradient(a, b);
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = static_cast<float>(rate);
    ps->shape.radius = radius;
    return *ps;
}

// Returns the new area so that the caller can go on setting it up in the same statement, as the
// grab area and the rock do with their audio source.
CombatSkill& Area(GameObject& go, AttackType kind, float radius, int32_t power) {
    auto* area = go.AddComponent<CombatSkill>();
    area->attackType = kind;
    area->PowerRadius = radius;
    area->attackMultiplier = power;
    return *area;
}

// The props the skill clips address (SkillClips.h), all hidden until a clip shows them.
std::vector<Ref<GameObject>> BuildProps(GameObject& hero, engine::AudioSource& sounds) {
    engine::Transform& root = hero.transform();
    engine::Transform* hand = Bone(hero, HumanBone::RightHand);
    engine::Transform* head = Bone(hero, HumanBone::Head);
    // Slots are filled by index, not appended, because the kSkill...Prop constants are how the
    // clips and the skill table find them. Each slot must be filled before the last loop, which
    // dereferences them all; a new constant needs a prop here too.
    std::vector<Ref<GameObject>> props(static_cast<size_t>(kSkillPropCount));
    // Plain empty objects for the first three indices, named SkillProp0 to SkillProp2.
    for (int i = 0; i < 3; ++i) props[size_t(i)] = Ref<GameObject>(&Child(("SkillProp" + std::to_string(i)).c_str(), root));
    props[kSkillGrabAnchorProp] = Ref<GameObject>(&Child("GrabAnchor", root, {0.f, 1.1f, 0.7f}));

    GameObject& grab = Child("GrabArea", root);
    Area(grab, AttackType::Grab, kAreaRadius, 1).audioSource = Ref<engine::AudioSource>(&sounds);
    Aura(grab, {0.5f, 0.8f, 1.f}, {0.2f, 0.4f, 1.f}, 1.2f, 60);
    props[kSkillGrabAreaProp] = Ref<GameObject>(&grab);
    GameObject& clap = Child("ClapArea", root, {0.f, 1.f, 0.f});
    Area(clap, AttackType::VenomSmasher, kAreaRadius, 1);
    Aura(clap, {1.f, 1.f, 0.8f}, {0.9f, 0.7f, 0.3f}, 0.6f, 80);
    props[kSkillClapAreaProp] = Ref<GameObject>(&clap);
    // The clap has two areas of the same attack type: the near one reaches 7 m and has an aura,
    // this one reaches 14 m and has none.
    GameObject& far = Child("ClapWave", root);
    Area(far, AttackType::VenomSmasher, kFarAreaRadius, 1);
    props[kSkillClapFarProp] = Ref<GameObject>(&far);
    GameObject& stomp = Child("StompArea", root);
    Area(stomp, AttackType::Smash, kAreaRadius, kStompPower);
    Aura(stomp, {0.7f, 0.6f, 0.5f}, {0.4f, 0.35f, 0.3f}, 2.f, 120);
    props[kSkillStompAreaProp] = Ref<GameObject>(&stomp);

    // With no right hand bone the glove and the rock hang from the hero's root, so their slots are
    // still filled.
    engine::Transform& grip = hand ? *hand : root;
    GameObject* glove = engine::CreatePrimitive(engine::PrimitiveType::Cube, &grip);
    glove->name = "RopeGlove";
    glove->transform().SetLocalScale({0.14f, 0.14f, 0.14f});
    // The glove is there for its looks. Left in place, the primitive's collider would ride on the
    // hand and bump into things.
    if (auto* c = glove->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    glove->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("RopeGlove", {0.9f, 0.75f, 0.2f}));
    props[kSkillRopeProp] = Ref<GameObject>(glove);

    GameObject& holder = Child("RockHolder", grip, {0.f, -0.1f, 0.1f});
    props[kSkillRockHolderProp] = Ref<GameObject>(&holder);
    GameObject* rock = engine::CreatePrimitive(engine::PrimitiveType::Sphere, &holder.transform());
    rock->name = "Rock";
    // Switched off before the body and the area are added, so both join an inactive object.
    rock->SetActive(false);
    // The sphere is one unit across, so the scale is the diameter: 2 x 0.25 gives a rock 0.5 m
    // wide.
    rock->transform().SetLocalScale(Vec3::one() * (2.f * kRockRadius));
    rock->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("Rock", {0.42f, 0.4f, 0.38f}));
    // As a trigger the rock reports overlaps and doesn't shove what it touches.
    if (auto* c = rock->GetComponent<engine::Collider>()) c->SetIsTrigger(true);
    auto* body = rock->AddComponent<engine::Rigidbody>();
    body->SetMass(kRockMass);
    // A kinematic body isn't moved by gravity or forces, so the rock stays in its holder until
    // something makes it dynamic.
    body->SetIsKinematic(true);
    Area(*rock, AttackType::HulkThrow, kAreaRadius, kRockPower).audioSource = Ref<engine::AudioSource>(&sounds);
    props[kSkillRockProp] = Ref<GameObject>(rock);

    engine::Transform& face = head ? *head : root;
    props[kSkillTongueAnchorProp] = Ref<GameObject>(&Child("TongueAnchor", face, {0.f, 0.05f, 0.12f}));
    GameObject& tongue = Child("Tongue", root);
    auto* line = tongue.AddComponent<engine::LineRenderer>();
    line->startWidth = line->endWidth = kTongueWidth;
    line->startColor = {0.85f, 0.2f, 0.35f};
    line->endColor = {0.6f, 0.1f, 0.25f};
    auto* arc = tongue.AddComponent<Game::Combat::ParabolicLineRenderer>();
    arc->lineRenderer = Ref<engine::LineRenderer>(line);
    // The arc starts at the mouth anchor, which is why the anchor's slot is filled before the
    // tongue is built. The end point isn't set here.
    arc->startPoint = Ref<engine::Transform>(&props[kSkillTongueAnchorProp]->transform());
    arc->height = kTongueArc;
    arc->updateInterval = 0.f;
    props[kSkillTongueProp] = Ref<GameObject>(&tongue);
    // Hiding comes last, when the props have all their components. The rock sits inside its holder
    // and both are off, so showing it takes switching on both.
    for (auto& p : props) p->SetActive(false);
    return props;
}

// A pouch on the hips that sits ("Sit") and opens ("Open") for the skills.
void AddHipAttachment(GameObject& hero) {
    // The pouch is optional: a hero with no animation controller or no hips bone is left as it
    // was.
    auto* body = hero.GetComponent<Game::Character::CharacterController::AnimationController>();
    engine::Transform* hips = Bone(hero, HumanBone::Hips);
    if (!body || !hips) return;
    // Parsed on the first call and shared by all the pouches made later. Its one state has no
    // motion or transitions, so Sit and Open are just values that other code can set; Open starts
    // out true.
    static const auto controller = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"Sit","type":"bool"},{"name":"Open","type":"bool","default":true}],)"
        R"("layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
        "hip attachment");
    GameObject* pouch = engine::CreatePrimitive(engine::PrimitiveType::Cube, hips);
    pouch->name = "HipAttachment";
    pouch->transform().SetLocalPosition({0.18f, 0.f, -0.05f});
    pouch->transform().SetLocalScale({0.08f, 0.12f, 0.14f});
    // Removed so that the pouch can't collide with anything while it swings with the hips.
    if (auto* c = pouch->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    pouch->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("HipPouch", {0.25f, 0.2f, 0.15f}));
    auto* anim = pouch->AddComponent<engine::Animator>();
    anim->SetController(controller);
    body->HipAttachmentAnimator = Ref<engine::Animator>(anim);
}

// Powers without a case of their own get the plain label "Skill", so a new power still has a
// readable button.
const char* SkillLabel(int power) {
    switch (Game::Combat::Powers(power)) {
    case Game::Combat::Powers::RopeDrag: return "Rope";
    case Game::Combat::Powers::GrabNeck: return "Grab";
    case Game::Combat::Powers::ClapWaves: return "Clap";
    case Game::Combat::Powers::JumpStomp: return "Stomp";
    case Game::Combat::Powers::PickAndHit: return "Rock";
    case Game::Combat::Powers::TongueGrab: return "Tongue";
    default: return "Skill";
    }
}

// The current hero's skills get buttons on their slots; the other slots stay hidden.
void AddSkillButtons(engine::RectTransform& hud, Game::Character::PlayerManager& players) {
    // Counts the buttons placed so far, not the power numbers, so the grid fills in the order of
    // kDefaultHeroSkills.
    int place = 0;
    for (int power : kDefaultHeroSkills) {
        // Slots are named from zero and powers count from one: power 7 goes to "Skill6".
        engine::Transform* slotPlace = hud.transform().Find("Skill" + std::to_string(power - 1));
        GameObject* slotObject = slotPlace ? &slotPlace->gameObject() : nullptr;
        engine::RectTransform* slot = slotObject ? engine::RectTransform::Of(*slotObject) : nullptr;
        // A missing slot is passed over before the place is counted, so it leaves no gap in the
        // grid.
        if (!slot) continue;
        // The remainder gives the column and the whole-number division the row. Place 3 is column
        // 1, row 1: x = 90 + 135 = 225 and y = 200 - 135 = 65.
        const Vec2 at{kSkillGridStart.x + kSkillGridStep * float(place % kSkillGridColumns),
                      kSkillGridStart.y - kSkillGridStep * float(place / kSkillGridColumns)};
        ++place;
        slot->SetAnchoredPosition(at);
        slot->SetSizeDelta(kSkillButtonSize);
        engine::Button& b =
            engine::ui::CreateButton("Button", *slot, {0.5f, 0.5f}, {}, kSkillButtonSize, SkillLabel(power), 30);
        b.GetComponent<engine::Image>()->color = {0.45f, 0.2f, 0.75f, 0.85f};
        // The receiver is called by method name with the power itself as argument, not the slot's
        // index.
        b.onClick.calls.Add(&players, "OnSkill", engine::ReceiverArg(power));
        b.transform().SetAsFirstSibling();  // the counter and the ad marker draw over it
        // The counter was laid out for the slot's earlier size, so it is moved to fit the new one.
        // Anchors and pivot both sit at the bottom right corner, which puts the text's own corner
        // 4 px in and 2 px up from the slot's.
        for (int i = 0; i < slot->transform().childCount(); ++i) {
            engine::Transform* part = slot->transform().GetChild(i);
            if (part->gameObject().name != "Count") continue;
            if (auto* rt = engine::RectTransform::Of(part->gameObject())) {
                rt->SetAnchors({1.f, 0.f}, {1.f, 0.f});
                rt->SetPivot({1.f, 0.f});
                rt->SetAnchoredPosition({-4.f, 2.f});
                rt->SetSizeDelta({50.f, 40.f});
            }
            if (auto* t = part->gameObject().GetComponent<engine::Text>()) t->fontSize = 28;
        }
        // Switched on once the slot is complete. Slots that this loop doesn't reach keep the state
        // they had.
        slotObject->SetActive(true);
    }
}

// The panel hangs from the HUD's top middle. The manager is given the panel, the text and the
// slider, and drives the meter through these references.
void AddComboMeter(engine::RectTransform& hud, Game::Combat::ComboManager& combos) {
    engine::RectTransform& panel = engine::ui::CreateRect("ComboMeter", hud, {0.5f, 1.f}, kComboMeterAt, kComboMeterSize);
    engine::Image& back = engine::ui::CreateImage("Back", panel, {0.5f, 0.5f}, {}, kComboMeterSize, {0.f, 0.f, 0.f, 0.45f});
    // Keeps the backing from catching touches meant for what lies behind it.
    back.raycastTarget = false;
    engine::Text& text = engine::ui::CreateText("Text", panel, {0.5f, 1.f}, {0.f, -38.f}, {440.f, 60.f}, "", 42);
    text.color = {1.f, 0.8f, 0.15f};
    // The range is 0 to 1 and the bar starts full.
    engine::Slider& slider =
        engine::ui::CreateSlider("Slider", panel, {0.5f, 0.f}, {0.f, 14.f}, {400.f, 14.f}, 0.f, 1.f, 1.f);
    slider.SetInteractable(false);
    if (engine::Transform* handle = slider.transform().Find("Handle Slide Area")) {  // a meter, not a control
        // The slider lets go of its handle before the object is destroyed; otherwise it would go
        // on referring to something that no longer exists.
        slider.handleRect.reset();
        engine::Object::DestroyImmediate(&handle->gameObject());
    }
    combos.ComboPanel = Ref<engine::Transform>(&panel.transform());
    combos.ComboMeterText = Ref<engine::Text>(&text);
    combos.ComboMeterSlider = Ref<engine::Slider>(&slider);
    // Hidden after the references are set, so the manager holds a finished panel that it can show
    // when needed.
    panel.gameObject().SetActive(false);
}

}  // namespace

// The combat script must already be on the hero, since its skill fields are filled here.
// FightSound is added to, while the props and the skill table are replaced.
void AddHeroSkills(GameObject& hero, CombatScript& combat) {
    RegisterSkillClips();
    GameObject& soundObject = Child("SkillSounds", hero.transform(), {0.f, 1.f, 0.f});
    auto* sounds = soundObject.AddComponent<engine::AudioSource>();
    // The source is shared by the script, the grab area and the rock, and stays silent until one
    // of them plays a clip.
    sounds->playOnAwake = false;
    combat.SkillAudioSource = Ref<engine::AudioSource>(sounds);
    for (const char* clip : kSkillSounds) combat.FightSound.push_back(engine::AudioClips::Load(clip));
    combat.SkillProps = BuildProps(hero, *sounds);
    // The line was made together with the tongue prop, so the prop list has to be stored before it
    // is read here.
    combat.toungue = Ref<engine::LineRenderer>(combat.SkillProps[kSkillTongueProp]->GetComponent<engine::LineRenderer>());
    // One entry for each power up to kLastPower, at index power - 1. Powers not set below keep an
    // empty entry, with no area.
    combat.skillTable.assign(size_t(Game::Combat::kLastPower), {});
    // Reads the area component off a prop, so it works only for indices where BuildProps put one.
    auto area = [&](int prop) { return Ref<CombatSkill>(combat.SkillProps[size_t(prop)]->GetComponent<CombatSkill>()); };
    combat.skillTable[size_t(Game::Combat::Powers::GrabNeck) - 1].area = area(kSkillGrabAreaProp);
    // The clap is the one power here with a second area: the near one goes first, the long-range
    // wave second.
    combat.skillTable[size_t(Game::Combat::Powers::ClapWaves) - 1] = {area(kSkillClapAreaProp), area(kSkillClapFarProp)};
    combat.skillTable[size_t(Game::Combat::Powers::JumpStomp) - 1].area = area(kSkillStompAreaProp);
    AddHipAttachment(hero);
}

// The manager is an object of its own in the scene, and the meter is a child of the HUD passed in.
// The time allowed between kills is set before the meter is attached.
Game::Combat::ComboManager& AddComboManager(engine::RectTransform& hud) {
    GameObject* comboObject = GameObject::Create(kComboManagerObject);
    auto* combos = comboObject->AddComponent<Game::Combat::ComboManager>();
    combos->MaxTimeBetweenKills = kComboWindow;
    AddComboMeter(hud, *combos);
    return *combos;
}

// The effects are children of the enemy, so copies made from the template carry their own set. The
// three particle objects start switched off, while the shadow stays on.
void AddEnemySkillEffects(GameObject& enemy) {
    GameObject& choke = Child("ChokeParticle", enemy.transform(), {0.f, 1.6f, 0.f});
    Aura(choke, {0.6f, 0.85f, 1.f}, {0.3f, 0.5f, 1.f}, 0.2f, 30);
    choke.SetActive(false);
    GameObject& chain = Child("ChainParticle", enemy.transform(), {0.f, 1.f, 0.f});
    Aura(chain, {1.f, 0.85f, 0.3f}, {0.8f, 0.5f, 0.1f}, 0.3f, 40);
    chain.SetActive(false);
    GameObject& acid = Child("AcidParticle", enemy.transform(), {0.f, 1.7f, 0.f});
    Aura(acid, {0.5f, 1.f, 0.3f}, {0.2f, 0.7f, 0.1f}, 0.2f, 40);
    acid.SetActive(false);
    GameObject* shadow = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &enemy.transform());
    shadow->name = "Shadow";
    shadow->transform().SetLocalPosition({0.f, 0.02f, 0.f});
    shadow->transform().SetLocalScale({0.7f, 0.01f, 0.7f});
    // Without this the disc at the enemy's feet would be a solid obstacle.
    if (auto* c = shadow->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    shadow->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint("EnemyShadow", {0.05f, 0.05f, 0.05f}));
    // The children are made in any case; an enemy without the script just has nothing referring to
    // them.
    if (auto* script = enemy.GetComponent<Game::Enemy::EnemyScript>()) {
        script->chockParticle = Ref<GameObject>(&choke);
        script->chainParticle = Ref<GameObject>(&chain);
        script->acidParticle = Ref<GameObject>(&acid);
        script->shadowEffect = Ref<GameObject>(shadow);
    }
}

// Needs both the player manager and the HUD. If either is missing nothing is built, and the scene
// has no combo manager from here.
void AddGameSkills() {
    GameObject* managers = GameObject::Find(kPlayerManagerObject);
    auto* players = managers ? managers->GetComponent<Game::Character::PlayerManager>() : nullptr;
    GameObject* hudObject = GameObject::Find(kGameHudObject);
    engine::RectTransform* hud = hudObject ? engine::RectTransform::Of(*hudObject) : nullptr;
    if (!players || !hud) return;
    AddSkillButtons(*hud, *players);
    AddComboManager(*hud);
    // The counters are refreshed last, when the slots have been switched on and their counters
    // moved.
    if (auto* ui = hudObject->GetComponent<Game::UI::UIGame>()) ui->UpdateSkillCounters();
}

}  // namespace content
