// A headless engine with the render module and helpers to make cameras and
// boxes (the null renderer records what each frame would draw).
#pragma once

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/backend/NullRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "tests/support/Headless.h"

namespace test {

class RenderTest : public HeadlessTest {
protected:
    // Tests reach the module through this call each time, so no reference has to be kept between
    // frames.
    engine::RenderModule& render() { return engine::RenderModule::Current(); }
    // Dereferences the pointer unchecked, so it may be called only while the module runs on a null
    // renderer.
    engine::NullRenderer& recorder() { return *render().nullRenderer(); }

    // Tagged by default; pass tagMain as false for a camera that must not count as Camera::main().
    engine::Camera* MakeCamera(engine::Vec3 pos = {}, engine::Quat rot = engine::Quat::identity(),
                               const char* name = "Main Camera", bool tagMain = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (tagMain) go->tag = "MainCamera";
        go->transform().SetPositionAndRotation(pos, rot);
        // Added last, so the camera component starts with its tag and pose already in place.
        return go->AddComponent<engine::Camera>();
    }

    // The name is the key for CountDraws and FindDraw. A null material keeps the one the primitive
    // came with.
    engine::MeshRenderer* MakeBox(const char* name, engine::Vec3 pos, std::shared_ptr<engine::Material> mat = nullptr) {
        engine::GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        go->name = name;
        go->transform().SetPosition(pos);
        auto* r = go->GetComponent<engine::MeshRenderer>();
        if (mat) r->SetSharedMaterial(std::move(mat));
        return r;
    }
};

}  // namespace test
