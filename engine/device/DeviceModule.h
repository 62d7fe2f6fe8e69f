// The device module of a running engine: the device facts and their
// overrides, the application's values and the URL opener's record. Made on
// first use; without an engine one process-wide copy stands in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/device/SystemInfo.h"

namespace engine {

struct DeviceState {
    DeviceOverrides overrides;
    std::optional<GraphicsFacts> graphics;
    bool factsValid = false;
    DeviceFacts facts;  // merged, rebuilt after a change
    int targetFrameRate = 60;
    std::optional<bool> runningOnDevice;
    std::vector<std::string> openedUrls;
    std::string uniqueId;
    std::filesystem::path uniqueIdFolder;
};

class DeviceModule final : public EngineModule {
public:
    static DeviceState& State();
    DeviceState state;
};

}  // namespace engine
