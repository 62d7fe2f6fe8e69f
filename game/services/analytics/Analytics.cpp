/*
 * Starts the shared measurement client and feeds it screen views and a single set of device facts.
 * Awake passes the gates first, then prepares the id, starts the client, applies the stored
 * opt-out and subscribes to scene loads before it sends anything. From then on the scene event
 * drives OnSceneLoaded, which compares against the sceneName that SendScreenView last recorded.
 * The static methods act on the same client from outside.
 */
#include "game/services/analytics/Analytics.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/SystemInfo.h"
#include "engine/math/Random.h"
#include "engine/net/Reachability.h"
#include "engine/render/Screen.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "game/services/analytics/player/AnalyticsManager.h"

namespace {
engine::MeasurementClient& Client() { return engine::SdkModule::Get().measurement(); }

// The 32-bit string hash the id mixes in (the same on every run and device).
uint32_t StringHash(const std::string& s) {
    // Each step multiplies first and then XORs the byte, wrapping at 32 bits: "a" gives 5381 * 33
    // = 177573, XOR 97 = 177604. Reading unsigned chars keeps bytes above 127 from being
    // sign-extended where char is signed.
    uint32_t h = 5381;
    for (unsigned char c : s) h = h * 33u ^ c;
    return h;
}
std::string Hex8(uint32_t v, bool upper) {
    // Eight digits and the terminator. The zero padding fixes the width, so 255 becomes "000000FF"
    // or "000000ff".
    char buf[9];
    std::snprintf(buf, sizeof buf, upper ? "%08X" : "%08x", v);
    return buf;
}
}  // namespace

Analytics* Analytics::Instance() { return engine::Instance<Analytics>::TryGet(); }

int64_t Analytics::getPOSIXTime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Analytics::MakeClientId() {
    const engine::DeviceFacts& f = engine::SystemInfo::facts();
    const uint32_t mix = StringHash(f.graphicsDeviceName) ^ StringHash(f.graphicsDeviceVersion) ^
                         StringHash(f.operatingSystem) ^ StringHash(f.processorType);
    const auto draw = static_cast<uint32_t>(engine::Random::Range(0, 2147483647));  // 0 .. 2^31 - 2
    // The cast keeps the low 32 bits of the time, which hold the full POSIX seconds until 2106.
    // Three parts of fixed width always make 24 characters, so a generated id passes the length
    // check in Awake.
    return Hex8(static_cast<uint32_t>(getPOSIXTime()), true) + Hex8(draw, false) + Hex8(mix, true);
}

void Analytics::Awake() {
    // Comes before the instance is claimed, so a driver outside the share never registers and
    // changeScreen finds no instance.
    if (!Common::Analytics::AnalyticsManager::GoogleAnalyticIsEnable()) {
        SetEnabled(false);
        return;
    }
    if (Analytics* first = Instance(); first && first != this) {
        Destroy(&gameObject());
        return;
    }
    engine::Instance<Analytics>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());

    engine::StoredSettings& settings = engine::StoredSettings::Current();
    std::string clientId = settings.GetString(kClientIdKey);
    // A missing key and a damaged short value are treated alike. The new id is saved at once so
    // that the next start finds the same one.
    if (clientId.size() < 8) {
        clientId = MakeClientId();
        settings.SetString(kClientIdKey, clientId);
        settings.Save();
    }
    const std::string queue = useOfflineCache ? offlineCacheFileName : std::string();
    engine::MeasurementClient& client = Client();
    client.Initialize(engine::ServiceSettings().GetSecret(kPropertyIdSetting), clientId, engine::Application::productName(),
                      engine::Application::version(), queue);
    // With no stored answer the client's own flag is left alone; any value other than 0 disables
    // it.
    if (settings.HasKey(disableAnalyticsByUserOptOutPrefKey))
        client.SetAnalyticsDisabled(settings.GetInt(disableAnalyticsByUserOptOutPrefKey) != 0);
    // Subscribed before the disabled check below, so screen views can begin at a later scene load
    // if the opt-out is lifted during the session.
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(this, [this](const std::string&) { OnSceneLoaded(); });
    if (client.analyticsDisabled()) return;
    SendScreenView();
    SendDeviceFacts();
}

void Analytics::SendScreenView() {
    // Recorded here so that OnSceneLoaded can tell a new scene from a reload of the same one.
    sceneName = engine::SceneManager::GetActiveScene().name();
    engine::MeasurementClient::Params extra;
    extra["sr"] = std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height());
    extra["sd"] = "32-bits";
    extra["ul"] = engine::SystemInfo::systemLanguage();
    Client().SendAppScreenHit(newLevelAnalyticsEventPrefix + sceneName, extra);
}

void Analytics::SendDeviceFacts() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    // Only the presence of the key counts, not the time stored in it.
    if (settings.HasKey(kDeviceFactsKey)) return;
    // Leaves without writing the key, so the facts are tried again at the next start.
    if (!useOfflineCache && !engine::Reachability::IsReachable()) return;
    const engine::DeviceFacts& f = engine::SystemInfo::facts();
    engine::MeasurementClient& c = Client();
    // Facts that are text pass -1 as the value; numeric ones pass the number itself.
    const auto hit = [&](const char* action, const std::string& label, long value) {
        c.SendEventHit(kDeviceFactsCategory, action, label, value);
    };
    const int dpi = static_cast<int>(f.dpi);
    hit("ScreenDPI", std::to_string(dpi), dpi);
    hit("ScreenResolution", std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()), -1);
    hit("operatingSystem", f.operatingSystem, -1);
    hit("processorType", f.processorType, -1);
    hit("processorCount", std::to_string(f.processorCount), f.processorCount);
    // Integer division rounds only the label: 6000 gives 46 * 128 = 5888, while the value stays
    // 6000. Graphics memory and texture size below work the same way.
    hit("systemMemorySize", std::to_string(f.systemMemorySize / 128 * 128), f.systemMemorySize);
    hit("graphicsMemorySize", std::to_string(f.graphicsMemorySize / 16 * 16), f.graphicsMemorySize);
    hit("graphicsDeviceName", f.graphicsDeviceName, -1);
    hit("graphicsDeviceVendor", f.graphicsDeviceVendor, -1);
    hit("graphicsDeviceID", std::to_string(f.graphicsDeviceID), f.graphicsDeviceID);
    hit("graphicsDeviceVendorID", std::to_string(f.graphicsDeviceVendorID), f.graphicsDeviceVendorID);
    hit("graphicsDeviceVersion", f.graphicsDeviceVersion, -1);
    hit("deviceType", engine::DeviceTypeName(f.deviceType), -1);
    hit("maxTextureSize", std::to_string(f.maxTextureSize / 512 * 512), f.maxTextureSize);
    hit("deviceModel", f.deviceModel, -1);
    // Written after the hits, so a run that ends before this point sends them again.
    settings.SetInt(kDeviceFactsKey, static_cast<int32_t>(getPOSIXTime()));
    settings.Save();
}

void Analytics::OnSceneLoaded() {
    if (!Common::Analytics::AnalyticsManager::GoogleAnalyticIsEnable()) {
        SetEnabled(false);
        return;
    }
    if (Client().analyticsDisabled()) return;
    if (engine::SceneManager::GetActiveScene().name() != sceneName) SendScreenView();
}

void Analytics::OnDisable() {
    // Only the registered driver may close the queue; a duplicate or a driver stopped at the gate
    // would otherwise close it under the running one.
    if (Instance() == this) Client().CloseOfflineCacheFile();
}

void Analytics::OnDestroy() {
    // The handler captures this, so it has to be gone before the object is.
    sceneLoaded_.Reset();
    engine::Instance<Analytics>::Clear(this);
}

// Sends the name as given, without the level prefix, and leaves sceneName unchanged.
void Analytics::changeScreen(const std::string& name) {
    if (Instance() && Client().initialized()) Client().SendAppScreenHit(name);
}

void Analytics::setPlayerPref_disableAnalyticsByUserOptOut(bool disabled) {
    engine::MeasurementClient& client = Client();
    // An uninitialised client is skipped, but the choice is stored regardless and Awake applies it
    // at the next start.
    if (client.initialized()) client.SetAnalyticsDisabled(disabled);
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    settings.SetInt(disableAnalyticsByUserOptOutPrefKey, disabled ? 1 : 0);
    settings.Save();
}
