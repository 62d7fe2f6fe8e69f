// Offers a rewarded ad for help (health, stamina, ammunition, repairs). The
// ad network completes on its own thread; the completion is handed to the
// main thread through the MainThreadExecuter queue. For now the offer is
// only recorded; the ads themselves come with the ad layer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/objects/Component.h"

enum class HelpfullAdsType {
    None = 0,
    Heal = 1,
    Time = 2,
    Stamina = 3,
    VehicleRepair = 4,
    Money = 5,
    Ammo = 6,
    FreeMoney = 7,
    FreeGems = 8,
};

class HelpfullAdsManager final : public engine::Behaviour {
public:
    using HelpCallback = std::function<void(bool)>;
    static constexpr float kDefaultHelpTimerLength = 60.f;  // s
    static constexpr size_t kRecordLimit = 100;            // offers remembered

    float HelpTimerLength = kDefaultHelpTimerLength;  // s between helpful-ad offers

    // The live manager, or null.
    static HelpfullAdsManager* Instance();

    // Offers an ad for help of the given kind; `callback` (may be empty) hears
    // whether it was watched.
    void OfferAssistance(HelpfullAdsType helpType, HelpCallback callback = {});
    // The ad network's completion. Any thread: the handling of `result` is
    // queued to run on the main thread.
    void Callback(bool result);

    // What was offered so far (latest kRecordLimit) and the results handled.
    std::vector<HelpfullAdsType> offers;
    std::vector<bool> results;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleResult(bool result);
    HelpCallback pending_;
};
