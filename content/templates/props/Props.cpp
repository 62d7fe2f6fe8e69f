/*
 * Registers the street props from a small table, one template per row. Each build gives the root a
 * collider and a PseudoDynamicObject carrying the mass, and hangs a painted cube below it as the
 * visible model. Adding a prop takes just a new row in kProps.
 */
#include "content/templates/props/Props.h"

#include <memory>

#include "content/templates/heroes/HeroRope.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/foundation/world/PseudoDynamicObject.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

// The one size serves both the collider and the model, so what is seen and what is hit stay equal.
struct PropKind {
    const char* name;
    Vec3 size;      // m
    int32_t mass;   // kg once loose
    Color colour;
};

constexpr PropKind kProps[] = {
    {kBenchTemplate, {1.8f, 0.9f, 0.6f}, 100, {0.45f, 0.30f, 0.18f, 1.f}},
    {kHydrantTemplate, {0.4f, 0.8f, 0.4f}, 150, {0.80f, 0.12f, 0.10f, 1.f}},
    {kBarrierTemplate, {2.0f, 1.0f, 0.3f}, 60, {0.95f, 0.85f, 0.15f, 1.f}},
};

void BuildProp(GameObject& root, const PropKind& prop) {
    root.tag = kRopeTargetTag;  // the rope's target finder sees it: the rope can pull it
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetSize(prop.size);
    // The root's origin is at the prop's base, so the centre is half the height up: a bench 0.9
    // high is centred at 0.45 and spans 0 to 0.9.
    box->SetCenter({0, prop.size.y / 2, 0});
    root.AddComponent<Game::GlobalComponent::PseudoDynamicObject>()->BodyMass = prop.mass;
    // The scale goes on a child and not on the root, where it would also multiply the box
    // collider, already sized in metres.
    GameObject* look = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root.transform());
    look->name = "Model";
    look->transform().SetLocalPosition({0, prop.size.y / 2, 0});
    look->transform().SetLocalScale(prop.size);
    auto material = std::make_shared<engine::Material>(std::string(prop.name) + "Paint");
    material->SetColor(prop.colour);
    look->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

void RegisterPropTemplates() {
    // Capturing by reference works because kProps has static storage and outlives the callbacks; a
    // local table would have to be copied.
    for (const PropKind& prop : kProps)
        engine::Templates::Register(prop.name, [&prop](GameObject& root) { BuildProp(root, prop); });
}

}  // namespace content
