#include "content/scenes/game/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "content/Layers.h"
#include "content/Tags.h"
#include "content/city/CityGlide.h"
#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/GameCameraModes.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/input/slots/GameInput.h"
#include "game/input/slots/InputManager.h"

namespace content {

namespace {

constexpr int kIgnoreRaycastLayer = 2;  // the engine's
constexpr int kUiLayer = 5;             // the engine's

// What never blocks the view: the hero's own body, the trigger layers (sound
// zones, sensors, the traffic lights' stop boxes) and what is only drawn.
constexpr uint32_t kLineOfSightMask =
    ~(LayerBit(Layer::kPlayer) | LayerBit(Layer::kAmbiantSound) | LayerBit(Layer::kCollisionSensor) |
      LayerBit(Layer::kTrafficPseudoObstacles) | LayerBit(Layer::kMiniMap) | LayerBit(kIgnoreRaycastLayer) |
      LayerBit(kUiLayer));

// By CameraTransition: on the ground the free look holds until the move
// stick ends it; on walls, ropes and in the air the view follows again as
// soon as the finger lifts.
constexpr CameraStates kStates[kCameraTransitionCount] = {
    //  transition                  autoRotate distance height left angle fov
    {CameraTransition::Ground, false, 5.f, 1.5f, 0.6f, 15.f, 60.f},
    {CameraTransition::Wall, true, 6.f, 1.5f, 0.f, 10.f, 65.f},
    {CameraTransition::Fly, true, 7.f, 1.5f, 0.f, 15.f, 70.f},
    {CameraTransition::Glide, true, 8.f, 1.2f, 0.f, 10.f, 70.f},
    {CameraTransition::Shoot, false, 3.5f, 1.6f, 0.8f, 10.f, 55.f},
    {CameraTransition::CroushShoot, false, 3.f, 1.1f, 0.8f, 10.f, 55.f},
    {CameraTransition::Rotating, true, 7.f, 1.5f, 0.f, 15.f, 60.f},
};

}  // namespace

PlayerCamera& BuildPlayerCameraRig(engine::Color background) {
    using engine::GameObject;
    GameObject* rig = GameObject::Create(kGameCameraObject);
    rig->SetActive(false);  // woken whole, once the children exist
    GameObject* pivot = GameObject::Create("Pivot", &rig->transform());
    GameObject* cam = GameObject::Create("Main Camera", &pivot->transform());
    cam->tag = Tags::kMainCamera;
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = kStates[0].fov;
    camera->farClipPlane = 1000.f;  // the near clip comes from the collision tunings' "NearClipPlane"
    camera->backgroundColor = background;
    cam->AddComponent<CollisionConfig>();  // reads data/Config/CollisionConfig.json
    cam->AddComponent<CameraCollision>();
    GameObject* wrap = GameObject::Create("Wrap", &cam->transform());
    wrap->SetActive(false);  // the swing flight shows it

    GameObject* input = GameObject::Create("CameraInput", &rig->transform());
    input->AddComponent<Game::CameraInput::ThirdPersonInput>();  // before the manager, which collects it
    input->AddComponent<Game::CameraInput::InputManager>();

    PlayerCamera& player = *rig->AddComponent<PlayerCamera>();
    player.cameraPivot = engine::Ref<engine::Transform>(&pivot->transform());
    player.wrap = engine::Ref<GameObject>(wrap);
    player.cameraStates.assign(std::begin(kStates), std::end(kStates));
    player.transitionSpeed = kCameraTransitionSpeed;
    player.lineOfSightMask = kLineOfSightMask;
    AddGameCameraModes(*rig);
    rig->SetActive(true);
    return player;
}

std::vector<engine::Vec3> GlideCorners(const city::CityLayout& layout) {
    const engine::Vec3 start = city::kStoryPoints.front().position;
    auto index = [](const std::vector<float>& lines, float v) {
        size_t best = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (std::abs(lines[i] - v) < std::abs(lines[best] - v)) best = i;
        return std::min(best, lines.size() >= 3 ? lines.size() - 3 : 0);
    };
    const size_t i = index(layout.streetsX, start.x), j = index(layout.streetsZ, start.z);
    const float x0 = layout.streetsX[i], x1 = layout.streetsX[std::min(i + 2, layout.streetsX.size() - 1)];
    const float z0 = layout.streetsZ[j], z1 = layout.streetsZ[std::min(j + 2, layout.streetsZ.size() - 1)];
    const float y = city::kGroundY + 4.5f;
    // Keep to the right-hand lanes.
    return {{x0 + 3.f, y, z0 + 3.f}, {x0 + 3.f, y, z1 - 3.f}, {x1 - 3.f, y, z1 - 3.f}, {x1 - 3.f, y, z0 + 3.f}};
}

PlayerCamera& BuildGameCamera(const city::CityLayout& layout, engine::Color background) {
    PlayerCamera& player = BuildPlayerCameraRig(background);
    auto* glide = player.gameObject().AddComponent<city::CityGlide>();
    glide->corners = GlideCorners(layout);
    player.transform().SetPosition(glide->corners.front());
    return player;
}

}  // namespace content
