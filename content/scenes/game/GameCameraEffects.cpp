/*
 * Sets up the camera's shakes on one manager object and hangs a ring of thin boxes under the main
 * camera as speed lines. The lines need the hero's body and wall sensors, yet hero and camera may
 * be built in either order. ConnectSpeedLines is therefore called here if a tagged hero is found,
 * and can be called again from the hero's side. Lookups fall back on object paths, because
 * components may not have woken yet.
 */
#include "content/scenes/game/GameCameraEffects.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "content/scenes/game/GameCamera.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/SpeedEffect.h"
#include "game/character/sensors/ClimbingSensors.h"

namespace content {

using engine::GameObject;
using engine::Vec3;

namespace {

// The lines lie on an ellipse round the view axis, wide enough that at the
// effect's resting depth (their middles 2 m ahead) they fall outside a 60°,
// 16:9 view, and close enough that at full speed (6 m ahead) they show.
constexpr float kRingHalfWidth = 4.4f;   // m
constexpr float kRingHalfHeight = 2.6f;  // m
// Long along z, the camera's view axis, so that each line runs towards the point the camera looks
// at.
constexpr Vec3 kLineSize{0.03f, 0.03f, 2.f};
const engine::Color kLineColour{0.95f, 0.97f, 1.f, 0.55f};

// Only adds and tunes the components; nothing is started here.
void TuneShakes(GameObject& m) {
    auto* shake = m.AddComponent<CameraShake>();
    shake->Size = 1.5f;
    shake->Speed = 12.f;
    auto* mild = m.AddComponent<CameraShakeMild>();
    mild->Size = 0.6f;
    mild->Speed = 10.f;
    mild->Length = 0.5f;
    mild->FadeIn = 0.1f;
    mild->FadeOut = 0.3f;
    auto* sprint = m.AddComponent<SprintShake>();
    sprint->Size = 0.3f;
    sprint->Speed = 6.f;
    sprint->Loop = true;
    auto* fall = m.AddComponent<Fall>();
    fall->Mass = 1.f;
    fall->Distance = 0.f;
    fall->Strength = 60.f;
    fall->Damping = 6.f;
    fall->Force = 1.5f;
    fall->ForceFrames = 4;
    fall->Length = 0.8f;
    fall->FadeIn = 0.05f;
    fall->FadeOut = 0.4f;
}

// One parent carries all the lines, so moving it along z shifts the whole ring. It starts at the
// effect's own `minZPos`, and each line adds `lineLocalZPos` to that.
SpeedEffect& SpeedLines(engine::Transform& camera) {
    GameObject* fx = GameObject::Create(kSpeedEffectObject, &camera);
    auto paint = std::make_shared<engine::Material>("SpeedLine");
    paint->SetColor(kLineColour);
    auto* lines = fx->AddComponent<SpeedEffect>();
    fx->transform().SetLocalPosition({0.f, 0.f, lines->minZPos});
    for (int i = 0; i < kSpeedLineCount; ++i) {
        // The half step keeps lines off the exact horizontal and vertical: with 16 lines the first
        // is at 11.25 degrees, about (4.3, 0.5), and the rest follow every 22.5.
        const float a = 6.2831853f * (float(i) + 0.5f) / float(kSpeedLineCount);
        GameObject* line = engine::CreatePrimitive(engine::PrimitiveType::Cube, &fx->transform());
        line->name = "Line";
        line->transform().SetLocalPosition(
            {kRingHalfWidth * std::cos(a), kRingHalfHeight * std::sin(a), lines->lineLocalZPos});
        line->transform().SetLocalScale(kLineSize);
        line->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
        lines->lines.emplace_back(&line->transform());
    }
    return *lines;
}

}  // namespace

EffectManager& AddGameCameraEffects(PlayerCamera& camera) {
    GameObject* m = GameObject::Create(kEffectManagerObject);
    auto* manager = m->AddComponent<EffectManager>();
    TuneShakes(*m);
    // While the scene is built the rig has not looked for its camera yet.
    engine::Camera* cam = camera.camera.get();
    if (!cam)
        if (GameObject* main = GameObject::Find(kMainCameraObject)) cam = main->GetComponent<engine::Camera>();
    if (cam) SpeedLines(cam->transform());
    else engine::Log::Warning("Game: no main camera for the speed lines");
    // With no hero yet this is skipped, and the lines stay unconnected until ConnectSpeedLines is
    // called for one.
    if (GameObject* hero = GameObject::FindWithTag("Player")) ConnectSpeedLines(*hero);
    return *manager;
}

void ConnectSpeedLines(GameObject& hero) {
    SpeedEffect* lines = SpeedEffect::instance();
    if (!lines)  // not awake yet while the scene is built
        if (GameObject* fx = GameObject::Find(std::string(kMainCameraObject) + "/" + kSpeedEffectObject))
            lines = fx->GetComponent<SpeedEffect>();
    // Without speed lines, for example when no main camera was found, there is nothing to connect.
    if (!lines) return;
    if (auto* body = hero.GetComponent<engine::Rigidbody>()) lines->curRbody = engine::Ref<engine::Rigidbody>(body);
    // `true` includes inactive children, so sensors that are still switched off are found too. A
    // part the hero lacks leaves its reference as it was.
    if (auto* sensors = hero.GetComponentInChildren<Game::Character::ClimbingSensors>(true))
        lines->climbingSensors = engine::Ref<Game::Character::ClimbingSensors>(sensors);
}

}  // namespace content
