/*
 * Builds a simple car from a box body and four wheel colliders, drives it from the input axes and
 * keeps its drawn wheels on the simulated ones. BuildBenchCar names the wheel objects from
 * kWheelNames, and BenchCarDriver finds them again by those names, so the two work without sharing
 * pointers. The drawn wheels are separate objects that copy their collider's pose after the
 * frame's updates.
 */
#include "content/templates/vehicles/BenchCar.h"

#include <cmath>
#include <memory>

#include "engine/core/objects/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"

namespace content {

using namespace engine;

namespace {

// Front pair first, left before right; IsFront, the side test in the builder and the steering test
// in the driver all rely on this order.
constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr float kWheelWidth = 0.25f;  // m, drawn only

std::shared_ptr<Material> Paint(const char* name, Color c) {
    auto m = std::make_shared<Material>(name);
    m->SetColor(c);
    return m;
}

}  // namespace

float BenchCarRideHeight() {
    using S = BenchCarTuning;
    // Each wheel carries a quarter of the body's weight. With gravity at 9.81 that is 3679 N,
    // which presses a 35000 N/m spring in by 0.105 m. The target position of 1 adds nothing, so
    // the body rests at 0.3 + 0.3 - 0.105 + 0.35, about 0.845 m.
    float load = S::kMass * -Physics::gravity().y / 4.f;
    float compression = load / S::kSpring + (1.f - S::kTargetPosition) * S::kSuspensionDistance;
    return -S::kWheelHeight + S::kSuspensionDistance - compression + S::kWheelRadius;
}

BenchCar BuildBenchCar(Vec3 position, float yaw, bool visuals) {
    using S = BenchCarTuning;
    BenchCar car;
    car.root = GameObject::Create("BenchCar");
    car.root->transform().SetPositionAndRotation(position, Quat::Euler(0.f, yaw, 0.f));
    car.root->AddComponent<BoxCollider>()->SetSize({S::kWidth, S::kHeight, S::kLength});
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->SetMass(S::kMass);
    // Stays null without visuals; the loop reads it only under the same flag.
    std::shared_ptr<Material> tyre;
    if (visuals) {
        GameObject* shell = CreatePrimitive(PrimitiveType::Cube, &car.root->transform());
        shell->name = "Shell";
        shell->transform().SetLocalScale({S::kWidth, S::kHeight, S::kLength});
        shell->GetComponent<MeshRenderer>()->SetSharedMaterial(Paint("BenchCarPaint", Color(0.9f, 0.75f, 0.1f)));
        tyre = Paint("BenchCarTyre", Color(0.08f, 0.08f, 0.08f));
    }
    for (size_t i = 0; i < car.wheels.size(); ++i) {
        GameObject* w = GameObject::Create(kWheelNames[i], &car.root->transform());
        float x = (i % 2 == 0 ? -0.5f : 0.5f) * S::kTrack;
        float z = (car.IsFront(i) ? 0.5f : -0.5f) * S::kWheelBase;
        w->transform().SetLocalPosition({x, S::kWheelHeight, z});
        WheelCollider* wheel = w->AddComponent<WheelCollider>();
        wheel->SetRadius(S::kWheelRadius);
        wheel->SetMass(S::kWheelMass);
        wheel->SetSuspensionDistance(S::kSuspensionDistance);
        wheel->SetSuspensionSpring({S::kSpring, S::kDamper, S::kTargetPosition});
        car.wheels[i] = wheel;
        if (visuals) {
            // A cylinder stands along y: laid on its side it rolls about x.
            GameObject* model = CreatePrimitive(PrimitiveType::Cylinder, &car.root->transform());
            model->name = std::string(kWheelNames[i]) + "Model";
            model->transform().SetLocalScale({2.f * S::kWheelRadius, 0.5f * kWheelWidth, 2.f * S::kWheelRadius});
            model->GetComponent<MeshRenderer>()->SetSharedMaterial(tyre);
            // The model is a child of the root, not of the wheel object, and moves only through
            // this link.
            model->AddComponent<BenchWheelModel>()->wheel = wheel;
        }
    }
    return car;
}

void BenchCarDriver::FixedUpdate() {
    float throttle = Input::GetAxis("Vertical");
    float steer = Input::GetAxis("Horizontal");
    // A throttle under 0.01 either way counts as released, so a tiny axis value does not take the
    // brakes off.
    bool hold = std::fabs(throttle) < 0.01f;
    for (size_t i = 0; i < 4; ++i) {
        Transform* t = transform().Find(kWheelNames[i]);
        WheelCollider* wheel = t ? t->gameObject().GetComponent<WheelCollider>() : nullptr;
        // A missing wheel is passed over and the others are still driven.
        if (!wheel) continue;
        wheel->SetMotorTorque(throttle * motorTorque);
        wheel->SetBrakeTorque(hold ? holdBrake : 0.f);
        if (i < 2) wheel->SetSteerAngle(steer * steerMaxAngle);
    }
}

void BenchWheelModel::LateUpdate() {
    WheelCollider* w = wheel.get();
    if (!w) return;
    Vec3 pos;
    Quat rot;
    w->GetWorldPose(pos, rot);
    // The quarter turn is multiplied on the right, so it lays the cylinder down in its own frame
    // before the wheel's steer and roll apply.
    transform().SetPositionAndRotation(pos, rot * Quat::Euler(0.f, 0.f, 90.f));
}

}  // namespace content
