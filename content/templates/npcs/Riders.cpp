/*
 * Registers the four riders together with the controller, lying prop and ragdoll that belong to
 * each. RegisterRiders walks the parallel arrays kRiderTemplates, kRiderBehaviours and its own
 * colours by index, and hands Templates a build callback for each rider, controller and prop. The
 * rows of kRides tie the templates together: a rider's callback swaps its quiet controller for the
 * one named there, and that controller points at the lying prop named in the same row. The prop
 * under the rider and the lying copy both come from BuildRideShape, so a change of shape reaches
 * both.
 */
#include "content/templates/npcs/Riders.h"

#include <string>

#include "content/Layers.h"
#include "content/templates/npcs/Pedestrians.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"

namespace content {

namespace {

using engine::GameObject;
using engine::PrimitiveType;
using engine::Quat;
using engine::Ref;
using engine::Templates;
using engine::Vec3;
using Ride = Game::Enemy::HumanoidBehaiviour;

// One row per ride: the template names of its controller and lying prop, and the paint that both
// copies of the prop share. The names are held as bare pointers, so they must be literals or
// otherwise outlive the table.
struct RideLook {
    Ride ride;
    const char* controller;
    const char* lying;
    engine::Color colour;
    float mass;  // kg of the lying prop
};

// Rows are found by their ride value and not by position, so their order need not follow
// kRiderBehaviours. A new ride needs a row here, a case in BuildRideShape and an entry in each of
// the parallel arrays.
constexpr RideLook kRides[] = {
    {Ride::SkateBoard, "RiderControllerSkateBoard", "LyingSkateBoard", {0.85f, 0.5f, 0.1f, 1.f}, 3.f},
    {Ride::HoverBoard, "RiderControllerHoverBoard", "LyingHoverBoard", {0.15f, 0.8f, 0.85f, 1.f}, 8.f},
    {Ride::Gyro, "RiderControllerGyro", "LyingGyro", {0.2f, 0.2f, 0.25f, 1.f}, 12.f},
    {Ride::SmallBicycle, "RiderControllerBicycle", "LyingBicycle", {0.8f, 0.1f, 0.15f, 1.f}, 10.f},
};

// A linear search that returns a reference into the static table, so callers may keep it. A ride
// without a row, such as Walk, gets the first row, the skateboard's, and not an error.
const RideLook& LookOf(Ride ride) {
    for (const RideLook& r : kRides)
        if (r.ride == ride) return r;
    return kRides[0];
}

// Size is applied as local scale along the piece's own axes, before the turn. A wheel sized {0.07,
// 0.1, 0.07} with the wheel turn is thus 0.07 across its round face, while the 0.1 runs along the
// axle.
GameObject* Piece(GameObject& parent, PrimitiveType type, Vec3 at, Vec3 size, const std::shared_ptr<engine::Material>& m,
                  Quat turn = Quat::identity()) {
    GameObject* g = engine::CreatePrimitive(type, &parent.transform());
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalRotation(turn);
    g->transform().SetLocalScale(size);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    return g;
}

// An empty child that marks a spot for a hand or foot. Being a child of the prop, it moves and
// turns with it.
engine::Transform* Goal(GameObject& parent, const char* name, Vec3 at) {
    GameObject* g = GameObject::Create(name, &parent.transform());
    g->transform().SetLocalPosition(at);
    return &g->transform();
}

// The ride's pieces on `root` (its origin on the ground under the rider);
// the box that holds them all, for the lying copy's collider.
Vec3 BuildRideShape(GameObject& root, Ride ride, engine::Color colour) {
    // Both materials are made once per call and shared by the pieces of this one prop, so
    // recolouring one touches no other prop.
    auto paint = std::make_shared<engine::Material>("RidePaint");
    paint->SetColor(colour);
    auto dark = std::make_shared<engine::Material>("RideWheels");
    dark->SetColor({0.08f, 0.08f, 0.08f, 1.f});
    const Quat wheelTurn = Quat::Euler(0.f, 0.f, 90.f);  // a cylinder's axis across
    switch (ride) {
        case Ride::SkateBoard:
            // Wheels sit at half their diameter above the origin so that they touch the ground:
            // 0.035 for the 0.07 skateboard wheel, 0.25 for the 0.5 bicycle wheel. A root placed
            // at ground level therefore needs no extra lift.
            Piece(root, PrimitiveType::Cube, {0.f, 0.09f, 0.f}, {0.22f, 0.03f, 0.8f}, paint);
            for (float z : {-0.28f, 0.28f}) Piece(root, PrimitiveType::Cylinder, {0.f, 0.035f, z}, {0.07f, 0.1f, 0.07f}, dark, wheelTurn);
            return {0.22f, 0.12f, 0.8f};
        case Ride::HoverBoard:
            Piece(root, PrimitiveType::Cube, {0.f, 0.1f, 0.f}, {0.6f, 0.06f, 0.2f}, paint);
            for (float x : {-0.3f, 0.3f}) Piece(root, PrimitiveType::Cylinder, {x, 0.09f, 0.f}, {0.17f, 0.04f, 0.17f}, dark, wheelTurn);
            return {0.7f, 0.18f, 0.2f};
        case Ride::Gyro:
            Piece(root, PrimitiveType::Cylinder, {0.f, 0.2f, 0.f}, {0.4f, 0.06f, 0.4f}, dark, wheelTurn);
            Piece(root, PrimitiveType::Cube, {0.f, 0.6f, 0.12f}, {0.04f, 0.9f, 0.04f}, paint);
            Piece(root, PrimitiveType::Cube, {0.f, 1.05f, 0.14f}, {0.45f, 0.04f, 0.04f}, paint);
            // The box is written by hand and must be kept in step with the pieces. Here the
            // handlebar is centred at 1.05 and 0.04 thick, so it tops out at 1.07, inside the 1.1
            // height.
            return {0.45f, 1.1f, 0.4f};
        case Ride::SmallBicycle:
            for (float z : {-0.42f, 0.42f}) Piece(root, PrimitiveType::Cylinder, {0.f, 0.25f, z}, {0.5f, 0.03f, 0.5f}, dark, wheelTurn);
            Piece(root, PrimitiveType::Cube, {0.f, 0.45f, 0.f}, {0.04f, 0.04f, 0.85f}, paint);
            Piece(root, PrimitiveType::Cube, {0.f, 0.6f, -0.15f}, {0.04f, 0.35f, 0.04f}, paint);
            Piece(root, PrimitiveType::Cube, {0.f, 0.8f, 0.4f}, {0.5f, 0.04f, 0.04f}, paint);
            // Length comes from the wheels: centres at 0.42 plus a radius of 0.25 reach 0.67 each
            // way, 1.34 in all, rounded up to 1.35.
            return {0.5f, 0.85f, 1.35f};
        // These two behaviours have no prop: no piece is added and the small default box below is
        // returned.
        case Ride::Walk:
        case Ride::Idel: break;
    }
    return {0.3f, 0.3f, 0.3f};
}

void BuildRiderController(GameObject& root, Ride ride) {
    // Must come first: it adds the PedestrianHumanoidController that the next line fetches and
    // that is then used without a null check.
    BuildPedestrianController(root);
    auto* c = root.GetComponent<Game::Enemy::PedestrianHumanoidController>();
    c->behaiviour = ride;
    c->speed = kRiderSpeed;
    const RideLook& look = LookOf(ride);
    GameObject* prop = GameObject::Create("Ride", &root.transform());
    // The returned box size is dropped here, since the ridden prop gets no collider of its own
    // from this builder; only the lying copy uses it.
    BuildRideShape(*prop, ride, look.colour);
    prop->SetActive(false);  // shown while riding
    c->behvObject = Ref<GameObject>(prop);
    // This links the prototype of the lying prop, not a copy placed in the world. Its name comes
    // from the same row as the colour, so the two props match.
    c->dummyPropObject = Ref<GameObject>(Templates::Prototype(look.lying));
    // Only rides with a handlebar get goals; the two boards leave these links as the controller
    // set them. Hand goals repeat the handlebar's height and depth from BuildRideShape (1.05 and
    // 0.14 for the gyro, 0.8 and 0.4 for the bicycle), so move them together.
    if (ride == Ride::Gyro) {
        c->leftHand = Ref<engine::Transform>(Goal(*prop, "LeftHandGoal", {-0.2f, 1.05f, 0.14f}));
        c->rightHand = Ref<engine::Transform>(Goal(*prop, "RightHandGoal", {0.2f, 1.05f, 0.14f}));
        c->leftFoot = Ref<engine::Transform>(Goal(*prop, "LeftFootGoal", {-0.12f, 0.25f, 0.f}));
        c->rightFoot = Ref<engine::Transform>(Goal(*prop, "RightFootGoal", {0.12f, 0.25f, 0.f}));
        // The left foot's goal serves as the rotation reference as well. It is looked up by name,
        // so this string must match the one given to Goal above.
        c->footRotation = Ref<engine::Transform>(prop->transform().Find("LeftFootGoal"));
    } else if (ride == Ride::SmallBicycle) {
        c->leftHand = Ref<engine::Transform>(Goal(*prop, "LeftHandGoal", {-0.24f, 0.8f, 0.4f}));
        c->rightHand = Ref<engine::Transform>(Goal(*prop, "RightHandGoal", {0.24f, 0.8f, 0.4f}));
        c->leftFoot = Ref<engine::Transform>(Goal(*prop, "LeftFootGoal", {-0.12f, 0.3f, 0.f}));
        c->rightFoot = Ref<engine::Transform>(Goal(*prop, "RightFootGoal", {0.12f, 0.3f, 0.f}));
        c->footRotation = Ref<engine::Transform>(prop->transform().Find("LeftFootGoal"));
    }
}

void BuildLyingProp(GameObject& root, Ride ride) {
    const RideLook& look = LookOf(ride);
    root.layer = Layer::kSmallDynamic;
    const Vec3 size = BuildRideShape(root, ride, look.colour);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    // The pieces stand on the root's origin, so the box is raised by half its height: the
    // skateboard's 0.12 gives a centre at 0.06 and a box from 0 to 0.12.
    box->SetCenter({0.f, size.y * 0.5f, 0.f});
    root.AddComponent<engine::Rigidbody>()->SetMass(look.mass);
}

}  // namespace

const char* RiderControllerTemplate(Ride ride) { return LookOf(ride).controller; }
const char* LyingPropTemplate(Ride ride) { return LookOf(ride).lying; }

void RegisterRiders() {
    RegisterNpcShared();
    // The first rider's name stands for the whole set, so a second call registers none of them
    // again.
    if (Templates::Exists(kRiderTemplates[0])) return;
    const engine::Color colours[] = {
        {0.9f, 0.8f, 0.2f, 1.f}, {0.6f, 0.3f, 0.8f, 1.f}, {0.3f, 0.3f, 0.3f, 1.f}, {0.2f, 0.6f, 0.6f, 1.f}};
    for (int i = 0; i < 4; ++i) {
        const Ride ride = kRiderBehaviours[i];
        const RideLook& look = LookOf(ride);
        // The callbacks capture the ride by value because the loop variable is gone once this
        // function returns.
        Templates::Register(look.lying, [ride](GameObject& root) { BuildLyingProp(root, ride); });
        Templates::Register(look.controller, [ride](GameObject& root) { BuildRiderController(root, ride); });
        // The name is built from the rider's, for example "SkateboarderRagdoll", and must reach
        // both RegisterRagdoll and BuildPedestrian unchanged. The callback below keeps its own
        // copy of the string, so the pointer from c_str() stays valid during the build.
        const std::string ragdoll = std::string(kRiderTemplates[i]) + "Ragdoll";
        RegisterRagdoll(ragdoll.c_str(), colours[i]);
        const engine::Color colour = colours[i];
        // BuildPedestrian has to run before the rest, since it supplies the HumanoidNPC and its
        // controller links. Only the Pedestrian link is then replaced; links of other types, such
        // as Smart, keep what BuildPedestrian gave them.
        Templates::Register(kRiderTemplates[i], [colour, ragdoll, ride](GameObject& root) {
            BuildPedestrian(root, colour, ragdoll.c_str());
            auto* npc = root.GetComponent<Game::Enemy::HumanoidNPC>();
            npc->SpecificNpcLinks.SmartActionType = Game::Enemy::ActionType::Coward;
            npc->SpecificNpcLinks.SmartSprintTime = kCivilianSprintTime;
            for (auto& link : npc->Controllers)  // the quiet controller is the ride's
                if (link.ControllerType == Game::Enemy::NPCControllerType::Pedestrian)
                    link.Controller = Ref<GameObject>(Templates::Prototype(RiderControllerTemplate(ride)));
        });
    }
}

}  // namespace content
