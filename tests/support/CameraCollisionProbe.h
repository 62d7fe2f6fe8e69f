// A stand-in for a configurable camera mode, for the scenes' collision tests:
// every frame it asks the camera collision how far the camera may stand
// behind the hero's head, as a mode would. And a see-through box to put
// between the camera and the hero.
#pragma once

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Mesh.h"
#include "game/camera/collision/CameraCollision.h"

namespace test {

class CollisionProbeMode final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> hero;
    float collisionTarget = 1.f, collisionDistance = 0.f;
    int calls = 0;

    engine::Vec3 Head() const {
        const CameraCollision* c = CameraCollision::Instance();
        const engine::Transform* h = hero.get();
        return h && c ? h->position() + engine::Vec3::up() * c->GetHeadOffset() : engine::Vec3{};
    }

protected:
    void LateUpdate() override {
        CameraCollision* c = CameraCollision::Instance();
        engine::Camera* cam = engine::Camera::main();
        if (!c || !hero.get() || !cam) return;
        const engine::Vec3 head = Head();
        const engine::Vec3 way = head - cam->transform().position();
        const float distance = way.magnitude();
        if (distance < 1e-3f) return;
        c->ProcessCollision(head, head, way / distance, distance, collisionTarget, collisionDistance);
        ++calls;
    }
};

// A box `along` of the way from the head to the eye, facing the eye, tall
// enough to hide the hero, marked to be faded by the camera collision. It
// carries IgnoreCollision so the player camera's own line of sight does not
// pull in in front of it.
inline engine::GameObject& SeeThroughBox(engine::Vec3 head, engine::Vec3 eye, float heroY, float along,
                                         std::shared_ptr<engine::Material> material) {
    engine::GameObject* box = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    box->name = "SeeThroughBox";
    engine::Vec3 at = head + (eye - head) * along;
    at.y = heroY + 1.2f;
    engine::Vec3 facing = eye - head;
    facing.y = 0.f;
    box->transform().SetPositionAndRotation(at, engine::Quat::LookRotation(facing));
    box->transform().SetLocalScale({1.2f, 2.6f, 0.15f});
    box->AddComponent<engine::BoxCollider>();
    box->AddComponent<TransparentCollision>();
    box->AddComponent<IgnoreCollision>();
    box->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return *box;
}

}  // namespace test
