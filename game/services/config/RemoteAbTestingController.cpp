/*
 * Settles the career-mode switch from a stored answer or, failing that, from the first update of
 * the remote values. Start picks the path; OnRemoteValues stores the answer, and both end by
 * setting GlobalConstant::CareerModeOff.
 */
#include "game/services/config/RemoteAbTestingController.h"

#include "engine/core/objects/Instance.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "game/services/config/GlobalConstant.h"

namespace {
engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }
}  // namespace

RemoteAbTestingController* RemoteAbTestingController::Instance() {
    return engine::Instance<RemoteAbTestingController>::TryGet();
}

void RemoteAbTestingController::Awake() {
    // A later controller does not take the slot, but it is not destroyed either.
    if (!Instance()) engine::Instance<RemoteAbTestingController>::Set(this);
}

void RemoteAbTestingController::OnDestroy() { engine::Instance<RemoteAbTestingController>::Clear(this); }

void RemoteAbTestingController::Start() {
    // The mark decides, not the career key, so only a completed answer ends the asking.
    if (Settings().HasKey(kReceivedKey)) {
        GlobalConstant::CareerModeOff = Settings().GetInt(kCareerPrefKey, 0);
        return;
    }
    remoteValues_ = engine::SdkModule::Get().analytics().gameAnalyticsRemoteValuesUpdated.Subscribe(
        this, [this] { OnRemoteValues(); });
}

void RemoteAbTestingController::OnRemoteValues() {
    // Dropped first, so later updates cannot change the stored answer.
    remoteValues_.Reset();
    // Presetting 1 makes any unexpected text count as off: "2" matches neither test below and
    // leaves 1.
    Settings().SetInt(kCareerPrefKey, 1);
    const std::string value = engine::SdkModule::Get().analytics().GameAnalyticsRemoteValue(kRemoteKey, "0");
    if (value == "0") Settings().SetInt(kCareerPrefKey, 0);
    if (value == "1") Settings().SetInt(kCareerPrefKey, 1);
    GlobalConstant::CareerModeOff = Settings().GetInt(kCareerPrefKey, 0);
    // The mark follows the answer and both are saved together, so the mark never stands for an
    // answer not yet written.
    Settings().SetInt(kReceivedKey, 1);
    Settings().Save();
}
