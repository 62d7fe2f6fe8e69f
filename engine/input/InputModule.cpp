/*
 * Owns an InputSystem, makes it the current one for the static input calls, and passes the
 * engine's frame and fixed-step hooks on to it.
 */
#include "engine/input/InputModule.h"
#include "engine/core/loop/Engine.h"

namespace engine {

InputModule::InputModule(InputOptions options) : system_(std::make_unique<InputSystem>(options)) {
    InputSystem::SetCurrent(system_.get());
}

InputModule::~InputModule() {
    // Another system may have been made current since, and that one must stay set.
    if (InputSystem::Current() == system_.get()) InputSystem::SetCurrent(nullptr);
}

InputModule& InputModule::Get() { return Engine::Current().RequireModule<InputModule>(); }

void InputModule::OnInput() { system_->BeginFrame(static_cast<int>(Engine::Current().time().frameCount)); }
void InputModule::OnFixedStepBegin() { system_->BeginFixedStep(); }
void InputModule::OnFixedStepEnd() { system_->EndFixedStep(); }
void InputModule::OnDestructionDone() { system_->EndFrame(); }

}  // namespace engine
