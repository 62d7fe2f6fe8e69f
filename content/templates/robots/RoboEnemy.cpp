/*
 * Builds the robot enemy from painted boxes and registers it as a template. The root carries the
 * rigidbody, the health component and the capture component, while the visible parts hang below it
 * in separate children: the body, the death scrap, the health bar and three capture looks. The
 * scrap and the capture looks are built in advance and left inactive, and the two components
 * receive references to them. The order matters there, as the children must exist before they can
 * be linked.
 */
#include "content/templates/robots/RoboEnemy.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Image.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/robots/PowerEffectController.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

constexpr float kMass = 120.f;                 // kg
constexpr float kBarHeight = 2.3f;             // m above the feet
constexpr engine::Vec2 kBarSize{1.f, 0.12f};   // m
const Color kMetal{0.45f, 0.5f, 0.58f, 1.f};
const Color kVisor{0.2f, 0.9f, 1.f, 1.f};
const Color kSpark{1.f, 0.55f, 0.1f, 1.f};

// A painted box piece; a collider piece carries a box collider of its size
// on an unscaled holder.
void Block(GameObject& parent, const char* name, Vec3 at, Vec3 size, Color colour, bool collider) {
    // Two levels are used so that the scale stays on the inner cube. The collider on the holder
    // takes the size directly and would otherwise be scaled a second time.
    GameObject* holder = GameObject::Create(name, &parent.transform());
    holder->transform().SetLocalPosition(at);
    if (collider) holder->AddComponent<engine::BoxCollider>()->SetSize(size);
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &holder->transform());
    g->name = "Model";
    g->transform().SetLocalScale(size);
    // The material is named after the piece and made anew for each call, so pieces of equal colour
    // do not share one.
    auto paint = std::make_shared<engine::Material>(std::string("RoboEnemy") + name);
    paint->SetColor(colour);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
}

void BuildRoboEnemy(GameObject& root) {
    root.tag = kRoboEnemyTag;
    root.layer = Layer::kCharacter;
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(kMass);
    // Leaves the robot free to be pushed around but stops collisions from tipping it over.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    // The pieces stack up from the feet: legs 0 to 0.9, torso 0.9 to 1.7, head 1.75 to 2.15. Their
    // colliders sit below the root's rigidbody and act as one compound body.
    GameObject* model = GameObject::Create("Body", &root.transform());
    Block(*model, "Legs", {0.f, 0.45f, 0.f}, {0.6f, 0.9f, 0.4f}, kMetal, true);
    Block(*model, "Torso", {0.f, 1.3f, 0.f}, {0.9f, 0.8f, 0.5f}, kMetal, true);
    Block(*model, "Head", {0.f, 1.95f, 0.f}, {0.45f, 0.4f, 0.4f}, kMetal, true);
    // The head's front face is at 0.2, so a visor 0.02 thick centred at 0.21 lies flat against it.
    // It has no collider, being only decoration.
    Block(*model, "Visor", {0.f, 1.98f, 0.21f}, {0.35f, 0.1f, 0.02f}, kVisor, false);

    // A sibling of the body and not its child, so switching the body off would not hide the scrap.
    GameObject* effect = GameObject::Create("DeathEffect", &root.transform());
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a sixth of a full turn in radians, which spaces six pieces evenly on a
        // circle of radius 0.5. Heights cycle through 0.2, 0.35 and 0.5: piece 4 has a remainder
        // of 1, so it sits at 0.35, at about x -0.25 and z -0.43.
        const float a = float(i) * 1.047f;
        Block(*effect, "Scrap", {0.5f * std::cos(a), 0.2f + 0.15f * float(i % 3), 0.5f * std::sin(a)},
              {0.2f, 0.2f, 0.2f}, kSpark, false);
    }
    effect->SetActive(false);

    // The bar hangs at 2.3 m, just above the head's top at 2.15. The canvas is in world space, so
    // its sizes are metres and not pixels.
    GameObject* anchor = GameObject::Create("HealthBarAnchor", &root.transform());
    anchor->transform().SetLocalPosition({0.f, kBarHeight, 0.f});
    engine::Canvas& canvas = engine::ui::CreateCanvas("HealthBar", engine::RenderMode::WorldSpace, 0, &anchor->transform());
    engine::RectTransform& rt = *canvas.rectTransform();
    rt.SetSizeDelta(kBarSize);
    engine::ui::CreateImage("Back", rt, {0.5f, 0.5f}, {}, kBarSize, Color(0.1f, 0.1f, 0.1f, 0.8f));
    // Same place and size as the back plate, so whatever part of the fill is not drawn shows the
    // dark plate. The Filled type set below is what lets the bar shorten without being resized.
    engine::Image& fill = engine::ui::CreateImage("Fill", rt, {0.5f, 0.5f}, {}, kBarSize, Color(0.9f, 0.2f, 0.15f, 1.f));
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;

    auto* health = root.AddComponent<Game::Enemy::HealthController>();
    // Both values are set together so that the robot starts at full health.
    health->MaxHealth = health->Health = kRoboEnemyHealth;
    health->body = Ref<GameObject>(model);
    health->DeathEffect = Ref<GameObject>(effect);
    health->bodyCenter = Ref<engine::Transform>(&model->transform());
    health->healthBar = Ref<engine::Image>(&fill);

    // The captured looks of the net, balloon and bubble gadgets.
    auto* capture = root.AddComponent<Game::Enemy::PowerEffectController>();
    // The start positions are kept on the component and also used to place the children, so the
    // two cannot drift apart.
    capture->BalloonStartPos = {0.f, 3.f, 0.f};
    capture->BubbleStartPos = {0.f, 1.1f, 0.f};
    GameObject* balloon = GameObject::Create("BalloonCapture", &root.transform());
    balloon->transform().SetLocalPosition(capture->BalloonStartPos);
    Block(*balloon, "Balloon", Vec3::zero(), {0.9f, 1.1f, 0.9f}, Color(0.95f, 0.2f, 0.3f, 1.f), false);
    GameObject* bubble = GameObject::Create("BubbleCapture", &root.transform());
    bubble->transform().SetLocalPosition(capture->BubbleStartPos);
    Block(*bubble, "Bubble", Vec3::zero(), {1.6f, 2.4f, 1.2f}, Color(0.5f, 0.85f, 1.f, 0.4f), false);
    GameObject* net = GameObject::Create("NetCapture", &root.transform());
    // Five flat cords, 0.4 m apart, at heights 0.2, 0.6, 1.0, 1.4 and 1.8, wrap the robot from
    // legs to head.
    for (int i = 0; i < 5; ++i)
        Block(*net, "NetCord", {0.f, 0.4f * float(i) + 0.2f, 0.f}, {1.f, 0.04f, 0.6f}, Color(0.85f, 0.85f, 0.8f, 1.f), false);
    // The list is filled in the order balloon, bubble, net; keep that order in mind if anything
    // picks an effect by index.
    for (GameObject* fx : {balloon, bubble, net}) {
        fx->SetActive(false);
        capture->PowerEffects.emplace_back(fx);
    }
}

}  // namespace

// The check makes repeated calls harmless, as the name is registered only the first time.
void RegisterRoboEnemy() {
    if (!engine::Templates::Exists(kRoboEnemyTemplate)) engine::Templates::Register(kRoboEnemyTemplate, BuildRoboEnemy);
}

}  // namespace content
