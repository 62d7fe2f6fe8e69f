// Starts the in-world (3D) ad SDK with the scene's camera. No personal data
// is handed over: no age, no gender.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/render/camera/Camera.h"

class GadsmeInit : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;

    // A new camera for the SDK (bound in scene data).
    void OnGamePhaseChange(engine::Camera* newCamera);

protected:
    void Start() override;
};
