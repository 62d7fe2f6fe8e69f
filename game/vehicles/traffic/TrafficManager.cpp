/*
 * Sets up the traffic director once its maps have loaded, gathering the civilian weight markers
 * and creating the periodic SlowUpdate, and binds density changes to a receiver name.
 */
#include "game/vehicles/traffic/TrafficManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Slider.h"

namespace Game::Traffic {

TrafficManager& TrafficManager::Instance() { return engine::Instance<TrafficManager>::FindOrThrow(); }

void TrafficManager::Start() {
    awaked_ = LoadMaps();
    // A refused map leaves slowUpdateProc_ unset, so no periodic update is created.
    if (!awaked_) return;
    slowUpdateProc_ = std::make_unique<GlobalComponent::SlowUpdateProc>([this] { SlowUpdate(); }, 0.5f);
    civilianWeightObjects.clear();
    if (engine::GameObject* points = CiviliansWeightPoints.get())
        for (CivilianWeightObject* w : points->GetComponentsInChildren<CivilianWeightObject>(true))
            civilianWeightObjects.emplace_back(w);
    InitDistribution();
    deffTransformerSpawnTime = TransformerSpawnCooldown;
    // The setter rounds down to a multiple of 3 by integer division: 5 becomes 3, and 2 becomes 0.
    SetTransformersMaxCount(TransformersMaxCountOnHighLevel);
}

void TrafficManager::OnDestroy() { engine::Instance<TrafficManager>::Clear(this); }

void TrafficManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("ChangeTrafficDensity", &TrafficManager::ChangeTrafficDensity);
}

void TrafficSlider::Awake() { DensitySlider = engine::Ref<engine::Slider>(GetComponent<engine::Slider>()); }

}  // namespace Game::Traffic
