/*
 * Keeps a control's axis or button registered under its name and carries its value or press to the
 * registry. Publish obtains a handle, Set, Press and Release write through it, and Withdraw gives
 * it back. The registry is looked up again for each write and the handle checked against it, so a
 * handle it no longer knows is not written to.
 */
#include "game/input/slots/VirtualPublisher.h"

#include <cmath>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"

engine::VirtualControls* CurrentVirtualControls(bool create) {
    if (engine::InputSystem* input = engine::InputSystem::Current()) return &input->controls();
    if (create && engine::Engine::TryCurrent()) return &engine::InputModule::Get().system().controls();
    return nullptr;
}

namespace {

engine::ControlOwner OwnerOf(const engine::Object& owner) {
    // Instance ids are positive ints: the engine's reserved top bit stays clear.
    return static_cast<engine::ControlOwner>(static_cast<uint32_t>(owner.instanceId()));
}

}  // namespace

void VirtualAxis::Publish(std::string_view name, const engine::Object& owner) {
    // Publishing again under the same name keeps the handle and its state; the owner passed is
    // then not looked at.
    if (published() && name_ == name) return;
    Withdraw();
    name_ = std::string(name);
    if (engine::VirtualControls* vc = CurrentVirtualControls(true)) handle_ = vc->RegisterAxis(name_, OwnerOf(owner));
}

void VirtualAxis::Withdraw() {
    if (!handle_) return;
    if (engine::VirtualControls* vc = CurrentVirtualControls(); vc && vc->IsRegistered(handle_)) vc->Unregister(handle_);
    // Cleared even when there was no registry to unregister from, so the next Publish starts from
    // an empty handle.
    handle_ = {};
}

void VirtualAxis::Set(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Warning("Axis \"{}\" refused a value that is not a number", name_);
        return;
    }
    // Kept while unpublished too, so value() still answers; a later Publish does not send it.
    value_ = value;
    if (!handle_) return;
    if (engine::VirtualControls* vc = CurrentVirtualControls(); vc && vc->IsRegistered(handle_)) vc->SetAxis(handle_, value);
}

bool VirtualAxis::published() const {
    engine::VirtualControls* vc = CurrentVirtualControls();
    return handle_ && vc && vc->IsRegistered(handle_);
}

void VirtualButton::Publish(std::string_view name, const engine::Object& owner) {
    if (published() && name_ == name) return;
    Withdraw();
    name_ = std::string(name);
    if (engine::VirtualControls* vc = CurrentVirtualControls(true)) handle_ = vc->RegisterButton(name_, OwnerOf(owner));
}

void VirtualButton::Withdraw() {
    // Comes before the handle check, so a button pressed without being published is let go as
    // well.
    pressed_ = false;
    if (!handle_) return;
    if (engine::VirtualControls* vc = CurrentVirtualControls(); vc && vc->IsRegistered(handle_)) vc->Unregister(handle_);
    handle_ = {};
}

void VirtualButton::Press() {
    pressed_ = true;
    if (engine::VirtualControls* vc = CurrentVirtualControls(); vc && handle_ && vc->IsRegistered(handle_))
        vc->Press(handle_);
}

void VirtualButton::Release() {
    pressed_ = false;
    if (engine::VirtualControls* vc = CurrentVirtualControls(); vc && handle_ && vc->IsRegistered(handle_))
        vc->Release(handle_);
}

bool VirtualButton::published() const {
    engine::VirtualControls* vc = CurrentVirtualControls();
    return handle_ && vc && vc->IsRegistered(handle_);
}

void AxisPair::Publish(AxisOption option, std::string_view horizontal, std::string_view vertical,
                       const engine::Object& owner) {
    // Both axes go first, so changing from Both to OnlyHorizontal leaves no vertical axis behind.
    Withdraw();
    if (option != AxisOption::OnlyVertical) x_.Publish(horizontal, owner);
    if (option != AxisOption::OnlyHorizontal) y_.Publish(vertical, owner);
}

void AxisPair::Withdraw() {
    x_.Withdraw();
    y_.Withdraw();
}

void AxisPair::Set(float x, float y) {
    // An axis the option left out has no handle and only stores the number.
    x_.Set(x);
    y_.Set(y);
}
