// The start-up scene: the objects that live for the whole run (the main-thread
// hand-over, the player's counters) are made here and survive every later
// load; the consent panel and the loading count lead on to "Menu". The save
// migration runs here, before the player info's first-start seeding.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMainThreadExecuterObject = "MainThreadExecuter";
inline constexpr const char* kPlayerInfoObject = "PlayerInfoManager";
inline constexpr const char* kSyncStoredDataObject = "SyncStoredData";
inline constexpr const char* kPrivacyPolicyObject = "PrivacyPolicy";
inline constexpr const char* kStartupAdsObject = "AdsManager";
inline constexpr const char* kConsentPanel = "StartupCanvas/ConsentPanel";
inline constexpr const char* kConsentAcceptButton = "StartupCanvas/ConsentPanel/Accept";
inline constexpr const char* kConsentDeclineButton = "StartupCanvas/ConsentPanel/Decline";
inline constexpr const char* kConsentPolicyButton = "StartupCanvas/ConsentPanel/Policy";
inline constexpr const char* kLoadingDisplay = "StartupCanvas/Loading";
inline constexpr const char* kLoadingText = "StartupCanvas/Loading/Percent";
inline constexpr const char* kMigrationReport = "StartupCanvas/Migration/Report";

// This version's key: a stored "VersionKey" of another value marks the
// progress of an older version, which the migration carries over.
inline constexpr const char* kVersionKey = "1.3";

void BuildStartupScene(engine::Scene& scene);

}  // namespace content
