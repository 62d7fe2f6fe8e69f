// Facts about the device the game runs on, each one overridable. A value is,
// in order: what a test or the command line set (`--device-memory 599`), the
// "device" section of "service-settings.json" (memoryMB, model, ... ; 0 or ""
// means "not set"), what the renderer handed over (graphics), and what the
// desktop reports. Values live in the running engine's device module, so each
// test starts from the defaults.
//
// deviceUniqueIdentifier: 32 random hex digits made on first use and kept in
// the persistent folder ("device-id"), so it survives restarts and profile
// resets and a fresh install gets a new one.
#pragma once

#include <optional>
#include <string>

namespace engine {

enum class DeviceType { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
const char* DeviceTypeName(DeviceType t);

struct DeviceFacts {
    int systemMemorySize = 0;  // MB
    std::string processorType;
    int processorCount = 1;
    std::string graphicsDeviceName = "Null Device";
    std::string graphicsDeviceVendor;
    std::string graphicsDeviceVersion;
    int graphicsDeviceID = 0;
    int graphicsDeviceVendorID = 0;
    int graphicsMemorySize = 0;  // MB
    int maxTextureSize = 0;      // px
    std::string deviceModel;
    std::string operatingSystem;
    std::string systemLanguage;  // "English", "German", ... "Unknown"
    float dpi = 0.f;
    DeviceType deviceType = DeviceType::Desktop;
};

// Overrides: each set field replaces the detected one.
struct DeviceOverrides {
    std::optional<int> systemMemorySize;
    std::optional<std::string> processorType;
    std::optional<int> processorCount;
    std::optional<std::string> deviceModel;
    std::optional<std::string> operatingSystem;
    std::optional<std::string> systemLanguage;
    std::optional<float> dpi;
    std::optional<DeviceType> deviceType;
};

// What the renderer knows once its context runs.
struct GraphicsFacts {
    std::string name, vendor, version;
    int memoryMB = 0;
    int maxTextureSize = 0;
};

class SystemInfo {
public:
    static constexpr const char* kIdFile = "device-id";

    static const DeviceFacts& facts();
    static int systemMemorySize() { return facts().systemMemorySize; }
    static const std::string& deviceModel() { return facts().deviceModel; }
    static const std::string& processorType() { return facts().processorType; }
    static int processorCount() { return facts().processorCount; }
    static const std::string& operatingSystem() { return facts().operatingSystem; }
    static const std::string& systemLanguage() { return facts().systemLanguage; }
    static float dpi() { return facts().dpi; }
    static DeviceType deviceType() { return facts().deviceType; }
    static std::string deviceUniqueIdentifier();
    // The application's identity (the same as Application's).
    static std::string applicationIdentifier();
    static std::string productName();
    static std::string version();

    // Layers `o` over what is set (tests, the command line).
    static void Override(const DeviceOverrides& o);
    static void OverrideMemory(int megabytes);
    static void OverrideModel(std::string model);
    static void SetGraphics(const GraphicsFacts& g);

    // The desktop's own answer, without settings or overrides.
    static DeviceFacts Detect();
};

}  // namespace engine
