// The measurement-protocol driver of the player analytics (on the start-up
// scene's services object; the first one stays across loads).
//
// Only installs inside the measurement share (AnalyticsManager's stored
// "EnableGoogleAnalytic") run it; elsewhere it disables itself at wake.
// Wake, in order:
//  1. the client id: the stored "AnalyticsClientId" when 8 characters or
//     longer, else a new one (POSIX time as 8 upper-case hex digits, a random
//     0 .. 2^31-2 as 8 lower-case ones, the XOR of the string hashes of the
//     graphics name and version, the OS and the processor as 8 upper-case
//     ones), stored and saved;
//  2. the offline queue: the plain file name `offlineCacheFileName` in the
//     persistent folder when `useOfflineCache` (the client takes names, not
//     paths, so it cannot leave the folder);
//  3. the client starts with the property id (the secret
//     "measurement.propertyId", never logged), the id, the product name and
//     version; the stored opt-out ("AnalyticsUserOptOut" 1) disables it, and
//     a disabled client does nothing more;
//  4. a screen view "level-" + the active scene (resolution, 32-bit colour,
//     the system language);
//  5. the device facts once per install ("AnalyticsDeviceFacts" = the POSIX
//     time they went), when queued or reachable, category
//     "SystemInfo_since_v001", memory rounded down to 128 MB, graphics memory
//     to 16 MB and the texture size to 512 in the labels.
// Each later scene with a new name sends its screen view. Nothing leaves the
// process while the consent answer keeps the opt-out on (the privacy gate
// drops it as well).
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"

class Analytics : public engine::Behaviour {
public:
    // The stored opt-out: 1 sends nothing, 0 sends.
    static constexpr const char* disableAnalyticsByUserOptOutPrefKey = "AnalyticsUserOptOut";
    static constexpr const char* kClientIdKey = "AnalyticsClientId";
    static constexpr const char* kDeviceFactsKey = "AnalyticsDeviceFacts";
    static constexpr const char* kPropertyIdSetting = "measurement.propertyId";
    static constexpr const char* kDeviceFactsCategory = "SystemInfo_since_v001";

    std::string newLevelAnalyticsEventPrefix = "level-";
    bool useHTTPS = true;
    bool useOfflineCache = true;
    std::string offlineCacheFileName = "measurement-queue.jsonl";
    std::string sceneName;

    // The driver that woke first and runs, or null.
    static Analytics* Instance();

    // Sets the measurement client's disabled flag (when it was initialised),
    // stores the opt-out key (1 or 0) and saves.
    static void setPlayerPref_disableAnalyticsByUserOptOut(bool disabled);
    // A screen-view hit (nothing calls it in the game).
    static void changeScreen(const std::string& name);
    static int64_t getPOSIXTime();

    // A new client id as step 1 makes it (24 characters).
    static std::string MakeClientId();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SendScreenView();
    void SendDeviceFacts();
    void OnSceneLoaded();
    engine::Subscription sceneLoaded_;
};
