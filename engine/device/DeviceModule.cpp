/*
 * Looks the state up on each call, so callers follow whichever engine is current.
 */
#include "engine/device/DeviceModule.h"

#include "engine/core/loop/Engine.h"

namespace engine {

DeviceState& DeviceModule::State() {
    if (Engine* e = Engine::TryCurrent()) return e->RequireModule<DeviceModule>().state;
    static DeviceState fallback;
    return fallback;
}

}  // namespace engine
