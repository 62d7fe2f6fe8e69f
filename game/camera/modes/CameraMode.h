// The configurable camera modes' common base: a component that poses the
// rendering camera from its target, the input slots and a parameter set of
// its configuration class, with the collision service keeping walls out.
// The camera manager keeps one mode per Type; in the game it never makes one
// current, so the modes stand ready on the rig, switched off, while the
// player camera drives the view.
//
// Life of a mode: Init once (takes the manager's view camera, else the main
// camera, the input manager, the collision service and its configuration
// class on its own object, created when missing, switched to
// DefaultConfiguration), then OnActivate / OnDeactivate around its use. Each
// frame GameUpdate (run by the mode's own Update while its object is active)
// and PostUpdate, which poses the camera after every other update (the
// manager calls it for its current mode).
//
// Decisions:
// - The configuration class blends its own values in its Update (it sits on
//   the mode's object and runs whenever the mode does), so GameUpdate does not
//   advance it a second time.
// - Directions are kept as two angles in radians (CameraUtils::Math): rotX
//   about the vertical from +z, rotY the elevation.
// - The O key's orthographic toggle is compiled into development builds only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/config/Config.h"

class CameraCollision;

namespace Game::CameraInput {
class InputManager;
}

namespace Game::Character::Modes {

enum class Type {
    ThirdPerson = 0,
    ThirdPersonVehicle = 1,
    RTS = 2,
    RPG = 3,
    LookAt = 4,
    Orbit = 5,
    Dead = 6,
    FPS = 7,
    Debug = 8,
    None = 9,
    Shop = 10,
    Fly = 11,
    ThirdPersonBig = 12,
};
inline constexpr int kTypeCount = 13;

// The member's name ("Orbit"); "Unknown" outside the enumeration.
std::string_view TypeName(Type type);

class CameraMode : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    bool ShowTargetDummy = false;
    bool EnableLiveGUI = false;
    std::string DefaultConfiguration = "Default";

    engine::Ref<CameraCollision> collision;
    engine::Ref<CameraInput::InputManager> InputManager;
    engine::Ref<engine::Camera> UnityCamera;  // the rendering camera
    engine::Ref<Config> config;

    engine::Vec3 cameraTarget{};
    float targetDistance = 0.f;
    bool disableInput = false;
    engine::Ref<engine::GameObject> targetDummy;

    // In slot order.
    virtual Modes::Type Type() const = 0;
    virtual void Init();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void SetCameraTarget(engine::Transform* target);
    virtual void SetCameraConfigMode(const std::string& modeName);
    virtual void Reset() {}
    virtual void GameUpdate();
    virtual void FixedStepUpdate() {}
    virtual void PostUpdate() {}

    // The target's position raised by the collision's "HeadOffset" (the
    // target's position without a collision service; zero without a target).
    engine::Vec3 GetTargetHeadPos() const;
    void EnableCollision(bool status);
    bool initialized() const { return initialized_; }

protected:
    void Update() override { GameUpdate(); }
    // The configuration class of the mode (EmptyConfig unless overridden).
    virtual Config& FindConfig();
    template <class T>
    Config& ConfigOf() {
        if (T* c = gameObject().GetComponent<T>()) return *c;
        return *gameObject().AddComponent<T>();
    }
    // Config readers that give the fallback when the key is missing.
    float Float(std::string_view key, float fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    engine::Vec3 Vector3(std::string_view key, engine::Vec3 fallback) const;
    // The rotate slot (zero while input is disabled or there is no manager).
    engine::Vec2 RotateInput() const;
    // Writes a pose and field of view into the rendering camera.
    void Apply(engine::Vec3 position, engine::Vec3 lookAt, float fov);

private:
    void UpdateTargetDummy();
    bool initialized_ = false;
};

}  // namespace Game::Character::Modes
