/*
 * Registers SetAxis under its name on top of the base class's receivers.
 */
#include "game/input/panels/ControlButtonManager.h"

#include "engine/core/objects/Receivers.h"

void ControlButtonManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("SetAxis", &ControlButtonManager::SetAxis);
}
