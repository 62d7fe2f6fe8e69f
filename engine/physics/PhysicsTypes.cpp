/*
 * Picks the rule by which two touching materials' values are merged, and resolves the transform
 * behind a ray hit or collision report, preferring the body over the collider.
 */
#include "engine/physics/PhysicsTypes.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // Priority when the two differ: Average < Minimum < Multiply < Maximum.
    auto rank = [](PhysicMaterialCombine m) {
        // The enum's numeric order differs (Multiply is 1, Minimum is 2), so comparing raw values
        // would pick the wrong winner.
        switch (m) {
            case PhysicMaterialCombine::Average: return 0;
            case PhysicMaterialCombine::Minimum: return 1;
            case PhysicMaterialCombine::Multiply: return 2;
            case PhysicMaterialCombine::Maximum: return 3;
        }
        return 0;
    };
    // Equal ranks mean equal modes, so swapping the materials changes nothing. Average 0.6 against
    // Minimum 0.2 uses Minimum and gives 0.2, not 0.4.
    PhysicMaterialCombine mode = rank(ma) >= rank(mb) ? ma : mb;
    switch (mode) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        case PhysicMaterialCombine::Average: break;
    }
    return (a + b) * 0.5f;
}

Transform* RaycastHit::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
    if (Collider* c = collider.get()) return &c->transform();
    // Callers must expect null when neither reference resolves.
    return nullptr;
}

Transform* Collision::transform() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->transform();
    if (Collider* c = collider.get()) return &c->transform();
    return nullptr;
}

}  // namespace engine
