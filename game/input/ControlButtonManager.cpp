/*
 * Registers SetAxis by name so that a binding can call it.
 */
#include "game/input/ControlButtonManager.h"

#include "engine/core/Receivers.h"

void ControlButtonManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("SetAxis", &ControlButtonManager::SetAxis);
}
