#include "engine/physics/PhysicsTypes.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // Priority when the two differ: Average < Minimum < Multiply < Maximum.
    auto rank = [](PhysicMaterialCombine m) {
        switch (m) {
            case PhysicMaterialCombine::Average: return 0;
            case PhysicMaterialCombine::Minimum: return 1;
            case PhysicMaterialCombine::Multiply: return 2;
            case PhysicMaterialCombine::Maximum: return 3;
        }
        return 0;
    };
    PhysicMaterialCombine mode = rank(ma) >= rank(mb) ? ma : mb;
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

bool ColliderBounds::Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vec3 ColliderBounds::ClosestPoint(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

bool ColliderBounds::Intersects(const ColliderBounds& o) const {
    Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

Transform* Collision::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

}  // namespace engine
