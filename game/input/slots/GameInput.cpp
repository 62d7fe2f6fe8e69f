/*
 * Fills the slot array from named axes and buttons, and finds the world point under a screen
 * point. ThirdPersonInput sends every value through SetInput, so the Enabled flags decide what is
 * stored. A later write to a slot replaces an earlier one, which is how the mouse takes over
 * Rotate from the stick.
 */
#include "game/input/slots/GameInput.h"

#include <algorithm>
#include <limits>

#include "engine/physics/Physics.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/CursorLocking.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/panels/Controls.h"

namespace Game::CameraInput {

using engine::Vec2;
using engine::Vec3;

void GameInput::SetInput(InputArray& inputs, InputType type, InputValue value) {
    // The type's number is the index, so the array must stay in the order of InputType.
    Input& in = inputs[static_cast<int>(type)];
    // A disabled slot keeps its old Value and Valid flag; it is not cleared here.
    if (!in.Enabled) return;
    in.Value = std::move(value);
    in.Valid = true;
}

std::pair<bool, Vec3> GameInput::FindWaypointPosition(Vec2 screenPoint) {
    PlayerCamera* player = PlayerCamera::Instance();
    engine::Camera* cam = player ? player->camera.get() : nullptr;
    if (!cam) return {false, {}};
    const engine::Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.f});
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray.origin, ray.direction, engine::Physics::kInfinity,
                                                                       engine::kAllLayers);
    // The loop takes the first blocking hit, so the order matters: for hits at 9, 3 and 5 with the
    // one at 3 not blocking, the point at 5 is returned.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit& h : hits) {
        const engine::Collider* c = h.collider.get();
        if (c && CameraCollision::GetCollisionClass(*c) == CollisionClass::Collision) return {true, h.point};
    }
    return {!hits.empty(), {}};
}

void ThirdPersonInput::UpdateInput(InputArray& inputs) {
    SetInput(inputs, InputType::Rotate, Vec2{Controls::GetAxis("Horizontal_R"), Controls::GetAxis("Vertical_R")});
    const Vec2 rightStick{Controls::GetAxis("Horizontal_R"), Controls::GetAxis("Vertical_R")};
    // No positive float is smaller than denorm_min, so this holds only when the squared length is
    // exactly zero. The slightest measurable stick movement therefore keeps the mouse out.
    if (rightStick.sqrMagnitude() < std::numeric_limits<float>::denorm_min() && CameraUtils::CursorLocking::IsLocked())
        SetInput(inputs, InputType::Rotate, Vec2{Controls::GetAxis("Mouse X"), Controls::GetAxis("Mouse Y")});
    SetInput(inputs, InputType::Reset, Controls::GetButton("Reset"));
    // Zeros are sampled too, or the value could not decay. With ten samples and a factor of 0.6
    // the weights add up to about 2.485, so a stick pushed fully from rest gives about 0.40 on the
    // first frame and 0.64 on the second.
    padFilter.AddSample({Controls::GetAxis("Horizontal"), Controls::GetAxis("Vertical")});
    SetInput(inputs, InputType::Move, padFilter.value);

    struct Button {
        InputType slot;
        const char* name;
    };
    // Slot and button names are paired by hand because they can differ, as MeleeArm and "Jab" do.
    static constexpr Button kButtons[] = {
        {InputType::Aim, "Aim"},
        {InputType::Fire, "Fire"},
        {InputType::Crouch, "Crouch"},
        {InputType::Walk, "Walk"},
        {InputType::Jump, "Jump"},
        {InputType::Sprint, "Sprint"},
        {InputType::MeleeArm, "Jab"},
        {InputType::MeleeFoot, "Cross"},
        {InputType::ShootRope, "ShootRope"},
        {InputType::Swing, "Swing"},
        {InputType::InstantSnap, "InstantSnap"},
        {InputType::Dodge, "Dodge"},
        {InputType::Fly, "Fly"},
        {InputType::Action, "Action"},
        {InputType::Laser, "Laser"},
        {InputType::Flame, "Flame"},
        {InputType::Webthrow, "Webthrow"},
        {InputType::Ballonthrow, "Ballonthrow"},
        {InputType::Bubblethrow, "Bubblethrow"},
        {InputType::JumpFly, "JumpFly"},
    };
    for (const Button& b : kButtons) SetInput(inputs, b.slot, Controls::GetButton(b.name));
}

}  // namespace Game::CameraInput
