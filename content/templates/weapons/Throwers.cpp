/*
 * Builds the gadget objects in code and registers a builder for each under its template name. A
 * builder gets a root object and fills it: beam and flame get a line or a jet, a damage component
 * and a looping sound, while the thrown ones take body, trigger and flight from BuildThrown, then
 * a visual, then a controller from Arm. The visuals lose their own colliders, so the root's
 * trigger is the shape that meets the world. RegisterThrowerTemplates has to run before a template
 * is asked for by name.
 */
#include "content/templates/weapons/Throwers.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/combat/weapons/throwers/Throwers.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MinMaxCurve;
using engine::MinMaxGradient;
using engine::Ref;
using engine::Vec3;

namespace {

constexpr int kIgnoreRaycast = 2;
// Turns a layer number into its bit in a mask, so Bit(2) is 4. The number must lie in 0..31, since
// a shift by 32 or more is undefined.
constexpr uint32_t Bit(int layer) { return 1u << layer; }
// What beam and flame rays stop at.
constexpr uint32_t kRayLayers = Bit(Layer::kDefault) | Bit(Layer::kTerrain) | Bit(Layer::kSimpleStaticObject) |
                                Bit(Layer::kComplexStaticObject) | Bit(Layer::kSmallDynamic) |
                                Bit(Layer::kCharacter) | Bit(Layer::kBigDynamic);

// Gives the object a sound that starts by itself when it appears, so no builder has to call play.
// A blend of 1 makes it fully positional: it fades with distance from the listener. The beam and
// the flame loop it; a throw plays it once.
void Hum(GameObject& root, const char* clip, bool loop) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClips::Load(clip));
    source->loop = loop;
    source->spatialBlend = 1.f;
    source->playOnAwake = true;
}

// Sets up a looping emitter whose particles vary between a part of the given value and the whole
// of it. With size 0.2 and speed 3 they are 0.1 to 0.2 big and start at 1.8 to 3. The emitter is
// returned so that the caller can still choose its shape.
engine::ParticleSystem* Particles(GameObject& root, Color from, Color to, float size, float speed, float rate) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.loop = true;
    ps->main.duration = 1.f;
    ps->main.startLifetime = MinMaxCurve(0.25f, 0.5f);
    ps->main.startSpeed = MinMaxCurve(speed * 0.6f, speed);
    ps->main.startSize = MinMaxCurve(size * 0.5f, size);
    ps->main.startColor = MinMaxGradient(from, to);
    // In world space, particles already born stay where they are when the emitter moves, which
    // leaves a trail behind a flying ball.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = rate;
    ps->colorOverLifetime.enabled = true;
    // The end colour has alpha 0, so particles fade out as dark smoke and don't vanish at a
    // stroke.
    ps->colorOverLifetime.end = Color(0.2f, 0.2f, 0.2f, 0.f);
    return ps;
}

GameObject* Ball(GameObject& parent, const char* name, float size, Color colour) {
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Sphere, &parent.transform());
    g->name = name;
    g->transform().SetLocalScale(Vec3::one() * size);
    // Removed at once rather than at the end of the frame, so the visual never touches anything
    // beside the trigger on the root.
    if (auto* c = g->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    // Each ball gets a material of its own, so recolouring one leaves the others alone. The name
    // is joined from both parts, as in "GadgetBalloon".
    auto paint = std::make_shared<engine::Material>(std::string("Gadget") + name);
    paint->SetColor(colour);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    return g;
}

void BuildBeam(GameObject& root) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    line->startWidth = 0.12f;
    line->endWidth = 0.06f;
    line->startColor = Color(1.f, 0.2f, 0.15f, 1.f);
    line->endColor = Color(1.f, 0.7f, 0.6f, 1.f);
    // Two points make one straight piece, a start and an end; their places aren't set here.
    line->SetPositionCount(2);
    auto paint = std::make_shared<engine::Material>("GadgetBeam", "Unlit/Color");
    paint->SetColor(Color(1.f, 0.25f, 0.2f, 1.f));
    line->SetSharedMaterial(paint);
    GameObject* glow = GameObject::Create("Glow", &root.transform());
    Particles(*glow, Color(1.f, 0.5f, 0.4f, 1.f), Color(1.f, 0.2f, 0.1f, 1.f), 0.15f, 0.5f, 20.f);
    GameObject* hit = GameObject::Create("BeamHit");
    hit->transform().SetParent(&root.transform());
    engine::ParticleSystem* sparks = Particles(*hit, Color(1.f, 0.9f, 0.5f, 1.f), Color(1.f, 0.4f, 0.1f, 1.f), 0.2f, 3.f, 60.f);
    sparks->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
    sparks->shape.radius = 0.1f;
    auto* beam = root.AddComponent<EGA_Laser>();
    // The laser holds the sparks object by reference, so it has to be created before this line.
    beam->HitEffect = Ref<GameObject>(hit);
    beam->HitOffset = 0.05f;
    beam->MaxLength = kBeamLength;
    beam->MainTextureLength = 0.5f;
    beam->NoiseTextureLength = 0.25f;
    beam->layer = kRayLayers;
    // This is an amount per frame, not per second: at 30 frames a second 1.5 comes to 45 a second.
    beam->Damage = kBeamDamagePerFrame;
    beam->Name = "Laser";
    Hum(root, "Audio/beam_hum", true);
}

void BuildFlame(GameObject& root) {
    // Speed and lifetime are matched to the reach. The top speed is 6 * 2 = 12 and the longest
    // life 0.5 s, so the farthest particles travel 6, which is also MaxLength; the slowest, 7.2
    // for 0.25 s, travel 1.8. Change the lifetime in Particles and the fire no longer ends where
    // the damage does.
    engine::ParticleSystem* jet =
        Particles(root, Color(1.f, 0.85f, 0.3f, 1.f), Color(1.f, 0.3f, 0.05f, 1.f), 0.6f, kFlameLength * 2.f, 120.f);
    jet->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    jet->shape.angle = 12.f;
    jet->shape.radius = 0.1f;
    auto* flame = root.AddComponent<FlameController>();
    flame->MaxLength = kFlameLength;
    flame->layer = kRayLayers;
    flame->Damage = kFlameDamagePerFrame;
    flame->Name = "Flame";
    Hum(root, "Audio/flame_roar", true);
}

// The shared flying part: a kinematic trigger ball guided on.
void BuildThrown(GameObject& root, float radius) {
    root.layer = kIgnoreRaycast;
    // A kinematic body isn't moved by forces or collisions, so the guided move below decides the
    // path.
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(radius);
    trigger->SetIsTrigger(true);
    root.AddComponent<PowerGuidedMove>()->speed = kThrownSpeed;
    Hum(root, "Audio/throw_whoosh", false);
}

// Adds the controller of a thrown object and fills the fields the four kinds share. T must have
// Damage, Name and SoundHit; the typed pointer lets the caller set what only its own kind has,
// such as timeToDeath.
template <class T>
T* Arm(GameObject& root, const char* name) {
    auto* t = root.AddComponent<T>();
    t->Damage = kThrownDamage;
    t->Name = name;
    t->SoundHit = engine::AudioClips::Load("Audio/throw_whoosh");
    return t;
}

void BuildNet(GameObject& root) {
    BuildThrown(root, 0.5f);
    GameObject* visual = GameObject::Create("Net", &root.transform());
    // Six cords make the net: for i = -1, 0, 1 one upright and one level cord at -0.3, 0 and 0.3.
    // Each is 0.9 long, so it runs 0.15 past the outermost crossing.
    for (int i = -1; i <= 1; ++i) {
        for (const bool across : {false, true}) {
            GameObject* cord = engine::CreatePrimitive(engine::PrimitiveType::Cube, &visual->transform());
            cord->name = "Cord";
            if (auto* c = cord->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
            cord->transform().SetLocalPosition(across ? Vec3(0.f, 0.3f * float(i), 0.f) : Vec3(0.3f * float(i), 0.f, 0.f));
            cord->transform().SetLocalScale(across ? Vec3(0.9f, 0.03f, 0.03f) : Vec3(0.03f, 0.9f, 0.03f));
            auto paint = std::make_shared<engine::Material>("GadgetNetCord");
            paint->SetColor(Color(0.85f, 0.85f, 0.8f, 1.f));
            cord->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
        }
    }
    // The visual and the root get differently qualified classes: this one is given a mask with
    // just the player's layer, while the Game::Weapons one on the root carries damage and capture
    // time.
    visual->AddComponent<NetThrowController>()->layer = Bit(Layer::kPlayer);
    Arm<Game::Weapons::NetThrowController>(root, "Net")->timeToDeath = kCaptureTime;
}

void BuildBalloon(GameObject& root) {
    BuildThrown(root, 0.35f);
    Ball(root, "Balloon", 0.6f, Color(0.95f, 0.2f, 0.3f, 1.f));
    Arm<BallonThrowController>(root, "Balloon")->timeToDeath = kCaptureTime;
}

void BuildBubble(GameObject& root) {
    BuildThrown(root, 0.4f);
    Ball(root, "Bubble", 0.8f, Color(0.5f, 0.85f, 1.f, 0.45f));
    Arm<BubbleThrowController>(root, "Bubble")->timeToDeath = kCaptureTime;
}

// Unlike the net, balloon and bubble, this one sets no timeToDeath. It deals Energy damage and
// lists the "Player" tag among those to ignore.
void BuildPowerThrow(GameObject& root) {
    BuildThrown(root, 0.3f);
    GameObject* core = Ball(root, "PowerBall", 0.45f, Color(0.4f, 0.6f, 1.f, 1.f));
    Particles(*core, Color(0.6f, 0.8f, 1.f, 1.f), Color(0.2f, 0.3f, 1.f, 1.f), 0.2f, 0.3f, 30.f);
    auto* power = Arm<PowerThrowController>(root, "Power");
    power->WeaponDamageType = Game::Character::DamageType::Energy;
    power->ignoreTags = {"Player"};
    root.AddComponent<ApplyDamage>();
}

}  // namespace

void RegisterThrowerTemplates() {
    // The beam stands for the whole set: it is registered first, so if it exists a second call has
    // nothing to do.
    if (engine::Templates::Exists(kLaserBeamTemplate)) return;
    engine::Templates::Register(kLaserBeamTemplate, BuildBeam);
    engine::Templates::Register(kFlameJetTemplate, BuildFlame);
    engine::Templates::Register(kThrownNetTemplate, BuildNet);
    engine::Templates::Register(kThrownBalloonTemplate, BuildBalloon);
    engine::Templates::Register(kThrownBubbleTemplate, BuildBubble);
    engine::Templates::Register(kPowerThrowTemplate, BuildPowerThrow);
}

}  // namespace content
