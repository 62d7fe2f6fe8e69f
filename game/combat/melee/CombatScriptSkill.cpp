#include "game/combat/melee/CombatScript.h"

#include "engine/storage/StoredSettings.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"

namespace Game::Combat {

void CombatScript::OnSkill() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    const std::string key = SkillKey(powers - 1);
    const int32_t charges = settings.GetInt(key, 1);
    if (charges < 1) {
        Data_Darnwick::currentAdId = Data_Darnwick::kSkillReward;
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(key);
        return;
    }
    settings.SetInt(key, charges - 1);
    settings.Save();
    ++skillsUsed;
}

}  // namespace Game::Combat
