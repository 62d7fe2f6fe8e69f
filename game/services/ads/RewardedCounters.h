// The watch-N-ads packs: each pack pays once its target number of rewarded
// ads has been watched. Progress is stored per pack under the pack's name +
// "Count" ("Cash5000Count"), so it survives restarts.
//
// A pack request stores reward id 15, remembers the pack in
// GlobalConstant::RewardType and asks for a rewarded ad at the pack's name;
// the ticket keeps the pack, so a later pack request cannot redirect it.
// The payout advances the first pack of that type; the ad that brings the
// count to the target (or past it, after the target was lowered) pays the
// pack through the player info and sets the count back to 0. A type with no
// pack in the list logs and pays nothing.
//
// The first copy survives scene loads; later copies destroy themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/ui/widgets/Text.h"
#include "game/services/config/GlobalConstant.h"

struct RewradedConfigurations {
    RewardedType Rewarded_Type = RewardedType::Gems100;
    int32_t TargetCount = 1;   // ads to watch
    int32_t CurrentCount = 0;  // ads watched so far (the stored count)
};

class RewardedCounters final : public engine::Behaviour {
public:
    static constexpr int32_t kPackRewardId = 15;

    static RewardedCounters* Instance();
    // The stored count's key: "Cash5000Count".
    static std::string CountKey(RewardedType type);
    // What a completed pack pays (gems or money; Gems100 pays 50).
    static int32_t PackAmount(RewardedType type);
    static bool PaysGems(RewardedType type);

    std::vector<RewradedConfigurations> Rewarded_Configurations;
    engine::Ref<engine::GameObject> CurrentButton;  // the pack button pressed last

    void ShowRewarded(RewardedType RewardedType);
    // The pack payout of GlobalConstant::RewardType, or of the given pack.
    void CheckPurchaseStatus();
    void CheckPurchaseStatus(RewardedType pack);
    // The first pack of that type, or null.
    RewradedConfigurations* Find(RewardedType type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void PayPack(RewardedType type);
};

// A pack button's label: "Watch " + count + "/" + target of the first pack
// of its type.
class LocalPrice final : public engine::Behaviour {
public:
    RewardedType Rewrad_Type = RewardedType::Gems100;
    engine::Ref<engine::Text> PriceText;

    void UpdateMyTextCounters();
    static std::string LabelOf(const RewradedConfigurations& pack);

protected:
    void Start() override;
};
