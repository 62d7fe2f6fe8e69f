/*
 * Keeps the cached threshold ExpForNextLevel in step with the player's level and puts up the
 * chosen sky when the scene wakes. The counters themselves live in PlayerInfoManager:
 * AddExperience changes them there, reads them back and loops for as long as the threshold is
 * reached. The threshold depends on the level, so it is worked out again after each LevelUp made
 * by that loop.
 */
#include "game/character/info/LevelManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/world/DayNightManager.h"
#include "game/missions/GameEventManager.h"
#include "game/services/ads/Data_Darnwick.h"

namespace {
constexpr int32_t kLastSkyWithFlare = 2;  // the night sky (3) has no sun to flare
constexpr int32_t kNightSky = 3;
// Just past dusk: the sun's turn starts with most of a night ahead.
constexpr float kNightStartAngle = 190.f;  // degrees
}

LevelManager* LevelManager::Instance() { return engine::Instance<LevelManager>::TryGet(); }

void LevelManager::Awake() {
    engine::Instance<LevelManager>::Set(this);
    // The threshold is derived from the level counter, not stored: level 0 gives ExpForFirstLevel
    // itself.
    ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), ExpForFirstLevel);
    ApplySky();
}

void LevelManager::OnDestroy() { engine::Instance<LevelManager>::Clear(this); }

void LevelManager::ApplySky() {
    Data_Darnwick* data = Data_Darnwick::instance();
    // Without the data object or with an empty list, the scene keeps the sky it came with.
    if (!data || Sky.empty()) return;
    const int32_t index = data->Sky;
    if (index < 0 || index >= static_cast<int32_t>(Sky.size())) {
        engine::Log::Warning("LevelManager: no sky {} among {}; the sky stays", index, Sky.size());
        return;
    }
    engine::RenderSettings::SetSkybox(Sky[static_cast<size_t>(index)]);
    if (index == kNightSky) {
        if (auto* cycle = Game::GlobalComponent::DayNightManager::Instance()) cycle->startAngle = kNightStartAngle;
    }
    if (engine::GameObject* light = DirectionalLight.get()) {
        if (auto* flare = light->GetComponent<engine::LensFlare>()) flare->SetEnabled(index <= kLastSkyWithFlare);
    }
}

// A level of 0 or below returns `exp` unchanged. Truncating inside the loop means a single power
// of the rate could give a different result.
int32_t LevelManager::CalculateExpForLvl(int32_t lvl, int32_t exp) const {
    int32_t e = exp;
    for (int32_t i = 0; i < lvl; ++i) {
        const float f = static_cast<float>(e);
        e = InfoItem::Truncate(f + PercenOfExpForNextLevel * f);
    }
    return e;
}

void LevelManager::AddExperience(int32_t exp, bool useVIPmult) {
    int32_t amount = exp;
    bool bonus = useVIPmult;
    while (true) {
        PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Experience, amount, bonus);
        if (PlayerInfoManager::Experience() < ExpForNextLevel) return;
        if (ExpForNextLevel <= 0) {
            // a threshold of 0 would level up for ever
            engine::Log::Warning("LevelManager: level threshold {} is not positive; no level-up", ExpForNextLevel);
            return;
        }
        LevelUp();
        // Kept before the next line overwrites it, since the overflow is measured against the old
        // threshold. From level 0 with 2300 experience: 1300 is left against 1100, then 200
        // against 1210, and the loop ends two levels up.
        const int32_t reached = ExpForNextLevel;
        ExpForNextLevel = CalculateExpForLvl(PlayerInfoManager::Level(), ExpForFirstLevel);
        amount = PlayerInfoManager::Experience() - reached;
        // The next pass adds the leftover to the counter, so it has to start from 0 or the
        // experience would count twice.
        PlayerInfoManager::SetExperience(0);
        bonus = false;
    }
}

void LevelManager::LevelUp() {
    PlayerInfoManager::SetUpgradePoints(PlayerInfoManager::UpgradePoints() + 1);
    // The point is granted before the level rises, so listeners of the level counter already see
    // it.
    PlayerInfoManager::SetLevel(PlayerInfoManager::Level() + 1);
    using Game::GlobalComponent::Qwest::GameEventManager;
    if (GameEventManager* events = GameEventManager::Instance()) {
        if (events->Event) events->Event->GetLevelEvent(PlayerInfoManager::Level());
    }
    OnLevelUpAction.Invoke();
}
