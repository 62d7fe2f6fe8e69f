/*
 * Turns a quality level into fog distances, window visibility and particle budgets, and sets up
 * the scene's QualityManager. The behaviour applies the current level at its start and again on
 * each change, scaling from remembered authored values. A slow timer in FixedUpdate catches
 * particle systems made in between. The manager's references are looked up by name, so those
 * objects must already exist.
 */
#include "content/scenes/game/GameQuality.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "content/city/CityBuilder.h"
#include "content/scenes/ServicesContent.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/streets/GameAmbientTraffic.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/vehicles/ambient/CreateAI.h"

namespace content {

void QualityPresets::Start() {
    changed_ = engine::QualitySettings::qualityChanged().Subscribe(this, [this](int level) { Apply(level); });
    Apply(engine::QualitySettings::GetQualityLevel());
}

void QualityPresets::Apply(int level) {
    if (level < 0 || level >= static_cast<int>(std::size(kPresets))) return;
    // Read once, before the first scaling. Read again, a fog end of 100 m cut to 60 at level 0
    // would stay 60 at level 3.
    if (!captured_) {
        fogStart_ = engine::RenderSettings::fogStartDistance();
        fogEnd_ = engine::RenderSettings::fogEndDistance();
        captured_ = true;
    }
    level_ = level;
    const Preset& p = kPresets[level];
    engine::RenderSettings::SetFogStartDistance(fogStart_ * p.fogScale);
    engine::RenderSettings::SetFogEndDistance(fogEnd_ * p.fogScale);
    for (engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>(true)) {
        if (std::string_view(r->gameObject().name) == city::kWindowsObject) r->SetEnabled(p.windowRows);
    }
    ApplyParticles(p, false);
}

// The first sight of a system records its budget, and later shares are taken from that record:
// 1000 becomes 250 at level 0 and 500 at level 1, not 125. At least one particle is left. With
// `newOnly`, systems already recorded are passed over.
void QualityPresets::ApplyParticles(const Preset& p, bool newOnly) {
    for (engine::ParticleSystem* ps : engine::FindObjectsOfType<engine::ParticleSystem>(true)) {
        const engine::Ref<engine::ParticleSystem> key(ps);
        auto [it, added] = budgets_.try_emplace(key, ps->main.maxParticles);
        if (newOnly && !added) continue;
        ps->main.maxParticles = std::max(1, static_cast<int>(static_cast<float>(it->second) * p.particleShare));
    }
    // Drops the entries of destroyed systems, so the map does not grow with every pooled effect.
    std::erase_if(budgets_, [](const auto& b) { return b.first.get() == nullptr; });
}

void QualityPresets::FixedUpdate() {
    rescan_ += engine::Time::fixedDeltaTime();
    if (rescan_ < kRescanPeriod || level_ < 0) return;
    rescan_ = 0.f;
    const Preset& p = kPresets[level_];
    // Systems that appear at level 3 go unrecorded here; the next Apply records them, still at
    // their authored budget.
    if (p.particleShare < 1.f) ApplyParticles(p, true);  // a full budget needs nothing of new systems
}

void AddGameQuality(engine::Scene&) {
    using namespace engine;
    GameObject::Create("QualityPresets")->AddComponent<QualityPresets>();

    GameObject* go = GameObject::Create(kQualityManagerObject);
    go->SetActive(false);  // the references first: the tiers run when it wakes
    auto* manager = go->AddComponent<Game::GlobalComponent::Quality::QualityManager>();
    // If the camera or the spawner is not found, its reference keeps its default.
    if (GameObject* camera = GameObject::Find(kMainCameraObject)) {
        manager->playerCamera = Ref<Camera>(camera->GetComponent<Camera>());
    }
    manager->gadsme = Ref<GameObject>(GameObject::Find(kGadsmeObject));
    manager->aiController = Ref<GameObject>(GameObject::Find(kAmbientTrafficObject));
    if (GameObject* spawner = GameObject::Find(kAmbientSpawnerObject))
        manager->createAI = Ref<Behaviour>(spawner->GetComponent<CreateAI>());
    // The last-hit camera joins once the scene has it.
    go->SetActive(true);
}

}  // namespace content
