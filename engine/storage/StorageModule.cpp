/*
 * Ties the engine's pause and quit events to a save of whichever settings store is current when
 * the event fires.
 */
#include "engine/storage/StorageModule.h"
#include "engine/core/loop/Engine.h"

#include "engine/storage/StoredSettings.h"

namespace engine {

StorageModule::StorageModule() {
    Engine& e = Engine::Current();
    paused_ = e.applicationPaused.Subscribe([](bool paused) {
        if (paused) StoredSettings::Current().Save();
    });
    quitting_ = e.applicationQuitting.Subscribe([] { StoredSettings::Current().Save(); });
}

}  // namespace engine
