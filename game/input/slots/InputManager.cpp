/*
 * Owns the input slots and has the current preset fill them on each GameUpdate. Awake prepares the
 * slots before it collects the presets and enables the groups; an update then passes on the mobile
 * flag, clears the Valid flags if the preset wants that, and calls UpdateInput. Groups are
 * switched through the Enabled flags that SetInput checks, so presets need not know about them.
 */
#include "game/input/slots/InputManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "game/camera/CameraInstance.h"
#include "game/input/slots/InputWrapper.h"
#include "game/input/mobile/MobileControls.h"

namespace Game::CameraInput {

InputManager& InputManager::Instance() {
    // An existing manager is reused; otherwise this call creates one. Code that only wants to look
    // should use TryInstance.
    if (InputManager* m = engine::Instance<InputManager>::TryGet()) return *m;
    return CameraUtils::CameraInstance::CreateInstance<InputManager>("CameraInput");
}

InputManager* InputManager::TryInstance() { return engine::Instance<InputManager>::TryGet(); }

void InputManager::Awake() {
    engine::Instance<InputManager>::Set(this);
    // Slots start disabled and take their type from their index; the group call below turns them
    // on.
    for (int i = 0; i < kInputCount; ++i) inputs_[i] = Input{false, static_cast<InputType>(i), {}, false};
    CollectPresets();
    EnableInputGroup(InputGroup::All, true);
}

void InputManager::Start() {
    if (!engine::Application::isRunningOnDevice()) return;
    MobileInput = true;
    MobileControls::Instance().SetEnabled(true);
}

void InputManager::OnDestroy() { engine::Instance<InputManager>::Clear(this); }

void InputManager::CollectPresets() {
    // Clearing first keeps a repeated call from listing a preset twice.
    GameInputs.clear();
    for (GameInput* g : gameObject().GetComponents<GameInput>()) GameInputs.emplace_back(g);
    SetInputPreset(InputPreset);
}

void InputManager::GameUpdate() {
    InputWrapper::Mobile = MobileInput;
    // An empty reference triggers a new search on each update, so a preset component added later
    // is picked up.
    if (!currInput_) CollectPresets();
    GameInput* current = currInput_.get();
    if (!current) {
        // The flags are cleared here too, so that values from a former preset do not pass for new
        // input.
        ResetInputArray();
        engine::Log::Once("InputManager.NoPreset",
                          "InputManager on '{}' has no input preset component; the input slots stay empty",
                          gameObject().name);
        return;
    }
    if (current->ResetInputArray) ResetInputArray();
    // This catches an InputPreset changed without SetInputPreset. The reset above has by then
    // followed the outgoing preset's setting.
    if (current->PresetType() != InputPreset) {
        SetInputPreset(InputPreset);
        current = currInput_.get();
    }
    current->UpdateInput(inputs_);
}

void InputManager::SetInputPreset(::Game::CameraInput::InputPreset preset) {
    for (const engine::Ref<GameInput>& g : GameInputs) {
        GameInput* input = g.get();
        // The first match wins. Without a match nothing changes, so the current preset goes on
        // running.
        if (input && input->PresetType() == preset) {
            currInput_ = g;
            InputPreset = preset;
            return;
        }
    }
}

void InputManager::EnableInputGroup(InputGroup group, bool enabled) {
    const SlotRange r = SlotsOf(group);
    // The range includes both ends.
    for (int i = r.first; i <= r.last; ++i) inputs_[i].Enabled = enabled;
}

void InputManager::HoldInputGroupOff(InputGroup group) {
    const int g = static_cast<int>(group);
    if (g < 0 || g >= static_cast<int>(groupHolds_.size())) return;
    // Only the first hold switches the group off. With two holders the count goes 0, 1, 2 and
    // back, and the slots return on the second release.
    if (groupHolds_[g]++ == 0) EnableInputGroup(group, false);
}

void InputManager::ReleaseInputGroupHold(InputGroup group) {
    const int g = static_cast<int>(group);
    // A release without a hold is ignored, which keeps the count from going below zero.
    if (g < 0 || g >= static_cast<int>(groupHolds_.size()) || groupHolds_[g] == 0) return;
    if (--groupHolds_[g] > 0) return;
    EnableInputGroup(group, true);
    // Groups can share slots, so the line above may have enabled some that another hold needs off:
    // releasing a smaller group while All is held must leave its slots disabled.
    for (int other = 0; other < static_cast<int>(groupHolds_.size()); ++other)
        if (groupHolds_[other] > 0) EnableInputGroup(static_cast<InputGroup>(other), false);
}

int InputManager::InputGroupHolds(InputGroup group) const {
    const int g = static_cast<int>(group);
    return g >= 0 && g < static_cast<int>(groupHolds_.size()) ? groupHolds_[g] : 0;
}

void InputManager::ResetInputArray() {
    // Only the flag is cleared; the old Value stays in the slot.
    for (Input& in : inputs_) in.Valid = false;
}

}  // namespace Game::CameraInput
