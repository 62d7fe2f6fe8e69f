/*
 * Dresses an ordinary NPC ragdoll with the visible effects of special deaths and registers one
 * template for each of four death types. Every ragdoll carries the full set of looks, grouped
 * under holder objects on the hips, and the type stored in its EffectDifferentiator tells which
 * one applies. The builder is therefore the same for all types, apart from that value and the
 * object left behind. The shared NPC templates have to be registered first, since the base ragdoll
 * refers to one of them.
 */
#include "content/templates/npcs/GadgetRagdolls.h"

#include <memory>
#include <string>

#include "content/templates/npcs/Pedestrians.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/effects/EffectDifferentiator.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

const Color kClothes{0.55f, 0.5f, 0.45f, 1.f};
constexpr Vec3 kBalloonAt{0.f, 1.1f, 0.f};  // above the hips
constexpr Vec3 kBubbleAt{0.f, 0.1f, 0.f};

// Decoration only: the primitive's collider is removed at once, so the piece cannot push against
// the ragdoll's parts or the street. Each piece gets a material of its own, named after it, such
// as "CapturedBalloon".
GameObject* Piece(engine::Transform& parent, const char* name, engine::PrimitiveType shape, Vec3 at, Vec3 size,
                  Color colour) {
    GameObject* g = engine::CreatePrimitive(shape, &parent);
    g->name = name;
    if (auto* c = g->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    auto paint = std::make_shared<engine::Material>(std::string("Captured") + name);
    paint->SetColor(colour);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    return g;
}

// An empty parent for one look, so that the whole look can be shown, hidden or moved through a
// single object.
GameObject* Holder(engine::Transform& parent, const char* name, Vec3 at = Vec3::zero()) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(at);
    return g;
}

void BuildSpecialRagdoll(GameObject& root, Game::Combat::RagdollType type) {
    BuildNpcRagdoll(root, kClothes);
    auto* skeleton = root.GetComponentInChildren<engine::Skeleton>(true);
    engine::Transform* hips = skeleton ? skeleton->Bone(engine::HumanBone::Hips) : nullptr;
    // The looks hang from the hips so that they follow the tumbling body, not the root, which need
    // not move with it. Without a skeleton or a hips bone they go on the root instead.
    engine::Transform& on = hips ? *hips : root.transform();

    GameObject* fire = Holder(on, "FireLook");
    auto* flames = fire->AddComponent<engine::ParticleSystem>();
    flames->main.startLifetime = engine::MinMaxCurve(0.4f, 0.8f);
    flames->main.startSpeed = engine::MinMaxCurve(0.5f, 1.5f);
    flames->main.startSize = engine::MinMaxCurve(0.2f, 0.4f);
    flames->main.startColor = engine::MinMaxGradient(Color(1.f, 0.8f, 0.3f, 1.f), Color(1.f, 0.3f, 0.05f, 1.f));
    // World space lets the flames trail behind a moving body. With lives of 0.4 to 0.8 s, 0.6 on
    // average, 40 a second keeps about 24 alive.
    flames->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    flames->emission.rateOverTime = 40.f;
    flames->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    flames->shape.radius = 0.4f;

    GameObject* net = Holder(on, "NetLook");
    const Color cord(0.85f, 0.85f, 0.8f, 1.f);
    // Each pass adds one level and one upright cord. The level ones sit at heights -0.5, -0.25, 0,
    // 0.25 and 0.5, the upright ones at -0.3 to 0.3 in steps of 0.15. Their lengths of 0.7 and 1.2
    // m reach just past the outermost crossings.
    for (int i = -2; i <= 2; ++i) {
        Piece(net->transform(), "NetCord", engine::PrimitiveType::Cube, {0.f, 0.25f * float(i), 0.f}, {0.7f, 0.03f, 0.5f}, cord);
        Piece(net->transform(), "NetCord", engine::PrimitiveType::Cube, {0.15f * float(i), 0.f, 0.f}, {0.03f, 1.2f, 0.5f}, cord);
    }

    GameObject* balloon = Holder(on, "BalloonLook", kBalloonAt);
    Piece(balloon->transform(), "Balloon", engine::PrimitiveType::Sphere, Vec3::zero(), Vec3::one() * 0.9f,
          Color(0.95f, 0.2f, 0.3f, 1.f));
    // Centred 0.6 m below the balloon and 0.5 m long, the string runs from -0.35 to -0.85. Its top
    // end is hidden inside the balloon, whose radius is 0.45, and its lower end hangs 0.25 m above
    // the hips.
    Piece(balloon->transform(), "BalloonString", engine::PrimitiveType::Cube, {0.f, -0.6f, 0.f}, {0.01f, 0.5f, 0.01f},
          Color(0.9f, 0.9f, 0.9f, 1.f));

    GameObject* bubble = Holder(on, "BubbleLook", kBubbleAt);
    Piece(bubble->transform(), "Bubble", engine::PrimitiveType::Sphere, Vec3::zero(), Vec3::one() * 1.6f,
          Color(0.5f, 0.85f, 1.f, 0.4f));

    // Left empty because this death has no look of its own; the holder still fills the fifth place
    // in the effects list.
    GameObject* frypan = Holder(on, "FrypanLook");

    // What a balloon or bubble death leaves behind.
    GameObject* left = Holder(root.transform(), "LeftBehind", {0.f, 2.f, 0.f});
    // Every type but Bubble gets the balloon's shape here, Net and Frypan included. It hangs from
    // the root, not the hips, and is hidden until needed.
    Piece(left->transform(), type == Game::Combat::RagdollType::Bubble ? "Bubble" : "Balloon",
          engine::PrimitiveType::Sphere, Vec3::zero(), Vec3::one() * 0.8f,
          type == Game::Combat::RagdollType::Bubble ? Color(0.5f, 0.85f, 1.f, 0.4f) : Color(0.95f, 0.2f, 0.3f, 1.f));
    left->SetActive(false);

    auto* look = root.AddComponent<Game::Combat::EffectDifferentiator>();
    look->type = type;
    // The order is fire, net, balloon, bubble, frying pan for every template; only the type above
    // differs between them.
    for (GameObject* e : {fire, net, balloon, bubble, frypan}) look->effects.emplace_back(e);
    look->DisableEffects = {Ref<GameObject>(left)};
    // The same constants that placed the two holders, so the component's start positions agree
    // with where the looks really begin.
    look->BallonStartPos = kBalloonAt;
    look->BubbleStartPos = kBubbleAt;
}

}  // namespace

void RegisterGadgetRagdolls() {
    // Registers the chest sensor template that BuildNpcRagdoll asks for by name, so it has to be
    // in place before any of these ragdolls is built.
    RegisterNpcShared();
    if (engine::Templates::Exists(kNetRagdollTemplate)) return;
    using Game::Combat::RagdollType;
    struct Row {
        const char* name;
        RagdollType type;
    };
    // Only the type is captured, and by value, because the row is a loop variable that is gone
    // after each pass.
    for (const Row row : {Row{kNetRagdollTemplate, RagdollType::Net}, Row{kBallonRagdollTemplate, RagdollType::ballon},
                          Row{kBubbleRagdollTemplate, RagdollType::Bubble}, Row{kFrypanRagdollTemplate, RagdollType::Frypan}})
        engine::Templates::Register(row.name, [type = row.type](GameObject& root) { BuildSpecialRagdoll(root, type); });
}

}  // namespace content
