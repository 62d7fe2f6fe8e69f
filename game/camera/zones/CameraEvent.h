// A camera zone: a trigger collider that, when an object carrying
// CameraTrigger walks in, plays a camera effect (Effect) or sends a message
// by name to a receiver object (CustomMessage). The first marked collider
// inside becomes the zone's trigger; others change nothing while it is held.
// The zone restores (clears its trigger and, for CustomMessage, sends
// StringParam1) when that trigger leaves with RestoreOnExit, or after
// RestoreTimeout seconds with RestoreOnTimeout (armed again on each entry).
// LookAt, ConfigParam and ConfigMode zones only take their trigger.
//
// Decisions:
// - Messages go through the receivers the target's components declare
//   (engine::Receivers::SendMessage), never through reflection.
// - A zone without either restore flag forgets its trigger only on that
//   trigger's own exit. A zone with RestoreOnTimeout alone keeps counting
//   after its trigger left and restores at the timeout; a marked object
//   entering before then is taken as a new entry (and arms it afresh).
// - Each frame the zone checks its trigger is still there: a collider that
//   was destroyed, switched off (or its object hidden), or whose object lost
//   its CameraTrigger frees the zone as its exit would.
// - SmoothParam's blends are kept and counted down (the first finished one
//   leaves each frame) but set no value: nothing applies them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/modes/CameraMode.h"

class CameraEvent final : public engine::Behaviour {
public:
    enum class EventType { Effect = 0, ConfigParam = 1, ConfigMode = 2, LookAt = 3, CustomMessage = 4 };
    enum class ConfigValueType { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };

    // One running float blend.
    struct SmoothParamEntry {
        Game::Character::Modes::Type mode = Game::Character::Modes::Type::None;
        std::string key;
        float t0 = 0.f, t1 = 0.f;
        float time = 0.f;     // s
        float timeout = 0.f;  // s left
    };

    EventType Type = EventType::Effect;
    Game::Character::Modes::Type CameraMode = Game::Character::Modes::Type::ThirdPerson;
    EffectManager::Type CameraEffect = EffectManager::Type::CameraShake;
    std::string StringParam0, StringParam1;  // messages on entry and on restore
    engine::Ref<engine::GameObject> CustomObject;
    ConfigValueType ConfigParamValueType = ConfigValueType::Bool;
    bool ConfigParamBool = false;
    std::string ConfigParamString;
    float ConfigParamFloat = 0.f;
    engine::Vec2 ConfigParamVector2{};
    engine::Vec3 ConfigParamVector3{};
    bool RestoreOnExit = false;
    bool RestoreOnTimeout = false;
    float RestoreTimeout = 1.f;  // s
    bool RestoreConfiguration = false;
    std::string RestoreConfigurationName;
    bool SmoothFloatParams = false;
    float SmoothTimeout = 1.f;  // s
    bool LookAtFrom = false, LookAtTo = false;
    engine::Ref<engine::GameObject> LookAtFromObject, LookAtToObject;

    // State.
    engine::Ref<engine::Collider> cameraTrigger;  // the marked collider inside
    float oldParamFloat = 0.f;
    bool oldParamBool = false;
    std::string oldParamString;
    engine::Vec2 oldParamVector2{};
    engine::Vec3 oldParamVector3{};
    float restorationTimeout = 0.f;  // s
    bool paramChanged = false;
    std::vector<SmoothParamEntry> smoothParams;
    int entries = 0;  // marked entries taken (for the record)

    void SmoothParam(Game::Character::Modes::Type mode, const std::string& key, float t0, float t1, float time);
    // A trigger is inside.
    bool occupied() const { return holdsTrigger_ && !triggerLeft_; }
    void Restore();

    // The steps the physics callbacks and the frame run.
    void Enter(engine::Collider& other);
    void Exit(engine::Collider& other);
    void Step(float dt);

protected:
    void OnTriggerEnter(engine::Collider& other) override { Enter(other); }
    void OnTriggerExit(engine::Collider& other) override { Exit(other); }
    void Update() override;

private:
    void Send(const std::string& message) const;
    void TriggerLeft();
    bool holdsTrigger_ = false;  // a trigger was taken (its collider may be gone)
    bool triggerLeft_ = false;   // a timeout-only zone whose trigger went out
};
