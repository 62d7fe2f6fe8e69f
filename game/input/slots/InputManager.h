// The scene's input manager: the 29 slots, and the preset component that
// fills them once a frame. The player camera calls GameUpdate at the start
// of its update, so every fixed step until the next frame reads the values
// of that frame; a slot the preset did not write reads as the caller's
// default.
//
// The presets are components on the manager's own object, collected when
// the manager is created. Decisions:
// - A manager without a preset (one made on demand by Instance) looks for
//   presets again each frame, and while it has none it clears the slots and
//   logs once, so readers get their defaults.
// - GetInput<T> of a slot that holds another kind of value gives the default.
// - Holds: controls that switch a group off while touched hold it through
//   HoldInputGroupOff; the manager counts the holders of each group, and a
//   group comes back only when its last holder lets go (groups still held
//   stay off after another one comes back).
#pragma once

#include <array>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/input/slots/GameInput.h"
#include "game/input/slots/InputSlots.h"

namespace Game::CameraInput {

class InputManager : public engine::Behaviour {
public:
    static inline float DoubleClickTimeout = 0.25f;  // s

    bool FilterInput = true;
    ::Game::CameraInput::InputPreset InputPreset = ::Game::CameraInput::InputPreset::ThirdPerson;
    bool MobileInput = false;
    std::vector<engine::Ref<GameInput>> GameInputs;

    // The manager: the one set, else one under the camera root, else a new
    // child "CameraInput" of the root.
    static InputManager& Instance();
    static InputManager* TryInstance();

    void GameUpdate();

    const Input& GetInput(InputType type) const { return inputs_[static_cast<int>(type)]; }
    template <class T>
    T GetInput(InputType type, T fallback) const {
        const Input& in = inputs_[static_cast<int>(type)];
        if (!in.Valid) return fallback;
        if (const T* v = std::get_if<T>(&in.Value)) return *v;
        return fallback;
    }
    void SetInputPreset(::Game::CameraInput::InputPreset preset);
    void EnableInputGroup(InputGroup group, bool enabled);
    void HoldInputGroupOff(InputGroup group);
    void ReleaseInputGroupHold(InputGroup group);
    int InputGroupHolds(InputGroup group) const;
    void ResetInputArray();
    InputArray& GetInputArray() { return inputs_; }
    GameInput* GetInputPresetCurrent() const { return currInput_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CollectPresets();

    InputArray inputs_;
    engine::Ref<GameInput> currInput_;
    std::array<int, 3> groupHolds_{};  // by InputGroup, None excluded
};

}  // namespace Game::CameraInput
