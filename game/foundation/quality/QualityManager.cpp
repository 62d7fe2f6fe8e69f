/*
 * Maps the device's memory size to a row of the tier table and applies that row to the scene.
 * Awake registers the instance and then runs the whole set-up, which ends in SetQuality. Both
 * ChangeQuality overloads go through SetQuality too, so a level change and its event stay
 * together.
 */
#include "game/foundation/quality/QualityManager.h"

#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/StoredSettings.h"

namespace Game::GlobalComponent::Quality {

const QualityManager::Tier& QualityManager::TierFor(int32_t ramMb) {
    // The first match wins, which relies on the rows descending: 3000 MB fails 4500 and 3500 and
    // stops at 2500, tier 3.
    for (const Tier& t : kTiers) {
        if (ramMb >= t.minRam) return t;
    }
    return kTiers[std::size(kTiers) - 1];
}

QualityManager& QualityManager::Instance() { return engine::Instance<QualityManager>::Get(); }

void QualityManager::SetQuality(int level, int /*farClip*/, bool change) {
    // With change false the engine keeps its level and listeners are still notified.
    if (change) engine::QualitySettings::SetQualityLevel(level);
    updateQuality.Invoke();
}

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    const int level = static_cast<int>(lvl);
    // A value cast into the enum from outside its range ends here without raising the event,
    // unlike in the int overload.
    if (level < 0 || level > static_cast<int>(QualityLvls::Ultra)) return;
    SetQuality(level, 0, setNow);
}

void QualityManager::ChangeQuality(int level, bool setNow) { SetQuality(level, 0, setNow); }

void QualityManager::Awake() {
    engine::Instance<QualityManager>::Set(this);
    SetQualitySpecificValues();
}

void QualityManager::OnDestroy() { engine::Instance<QualityManager>::Clear(this); }

void QualityManager::SetQualitySpecificValues() {
    ram = engine::SystemInfo::systemMemorySize();
    const Tier& t = TierFor(ram);
    currentRam = t.tier;
    farplane = t.farplane;

    if (engine::GameObject* ai = aiController.get()) ai->SetActive(t.secondTraffic);
    if (engine::Behaviour* spawner = createAI.get()) spawner->SetEnabled(t.secondTraffic);
    if (engine::GameObject* ads = gadsme.get()) ads->SetActive(t.inGameAds);

    engine::StoredSettings& settings = engine::StoredSettings::Current();
    settings.SetInt(kQualityKey, t.quality);
    settings.Save();

    if (engine::Camera* camera = playerCamera.get()) camera->farClipPlane = static_cast<float>(farplane);
    if (engine::VirtualCamera* lens = lastHitCamera.get()) lens->lens.farClipPlane = static_cast<float>(farplane);

    engine::Log::Info("QualityManager: {} MB, tier {}, quality {}, view {} m", ram, currentRam, t.quality, farplane);
    // Comes last, so listeners on updateQuality already find ram, currentRam and farplane filled
    // in.
    SetQuality(settings.GetInt(kQualityKey, 0), 0, true);
}

}  // namespace Game::GlobalComponent::Quality
