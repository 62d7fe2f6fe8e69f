// A headless camera with its collision tunings and collision service, and
// boxes placed behind a target at the origin's height: the camera looks
// along +z, so the rays from the target run toward -z.
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/ConfigClasses.h"
#include "tests/support/Headless.h"

namespace collisiontest {

inline const engine::Vec3 kTarget{0.f, 1.f, 0.f};
inline const engine::Vec3 kDir{0.f, 0.f, 1.f};

class CollisionTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::TextAssets::SetFolder(folder() / "data");  // the code defaults only
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        camera_ = cam->AddComponent<engine::Camera>();
        config_ = cam->AddComponent<CollisionConfig>();
        collision_ = cam->AddComponent<CameraCollision>();
        Step();
    }
    void TearDown() override {
        engine::TextAssets::SetFolder({});
        HeadlessTest::TearDown();
    }

    // A wide, thin box whose near face stands `d` metres behind the target.
    engine::GameObject& WallAt(float d, const std::string& name = "Wall") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition({0.f, 1.f, -(d + 0.05f)});
        go->AddComponent<engine::BoxCollider>()->SetSize({10.f, 10.f, 0.1f});
        return *go;
    }
    // A drawn box with a collider, drawn with `material`.
    engine::GameObject& DrawnBox(const std::string& name, engine::Vec3 at, std::shared_ptr<engine::Material> material) {
        engine::GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        go->name = name;
        go->transform().SetPosition(at);
        go->transform().SetLocalScale({3.f, 3.f, 0.2f});
        go->AddComponent<engine::BoxCollider>();
        go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return *go;
    }
    static float Alpha(const engine::GameObject& go) {
        const auto* r = go.GetComponent<engine::MeshRenderer>();
        const auto* e = r->propertyBlock().Find("_Color");
        return e ? e->value.w : r->sharedMaterial()->color().a;
    }

    engine::Camera* camera_ = nullptr;
    CollisionConfig* config_ = nullptr;
    CameraCollision* collision_ = nullptr;
};

}  // namespace collisiontest
