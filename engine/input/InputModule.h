// Hooks the input system into the frame: phase 2 reads the devices and
// scripts, the fixed steps bracket the edge latch, phase 15 closes the frame.
#pragma once

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/core/loop/EngineModule.h"

namespace engine {

class InputModule final : public EngineModule {
public:
    InputModule() : InputModule(InputOptions{}) {}
    explicit InputModule(InputOptions options);
    ~InputModule() override;

    InputSystem& system() { return *system_; }
    // The module of the running engine, made on first use.
    static InputModule& Get();

    int order() const override { return -100; }  // before the UI's event system
    void OnInput() override;
    void OnFixedStepBegin() override;
    void OnFixedStepEnd() override;
    void OnDestructionDone() override;

private:
    std::unique_ptr<InputSystem> system_;
};

}  // namespace engine
