/*
 * Draws one of the light-map sets at random when the menu starts and shows the sky objects that
 * belong to it.
 */
#include "game/foundation/world/MainMenuSwitcher.h"

#include "engine/math/Random.h"
#include "game/foundation/world/LightMapsManager.h"

namespace {
constexpr int kNight = 0;
constexpr int kDay = 1;

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void MainMenuSwitcher::Start() {
    auto* lightMaps = GetComponent<Game::GlobalComponent::LightMapsManager>();
    const int variants = lightMaps ? static_cast<int>(lightMaps->Infos.size()) : 0;
    // Without a light-map switcher the count is 0 as well, so the menu then shows the night sky.
    ShowVariant(engine::Random::Range(0, variants));  // 0 when there are no variants
}

void MainMenuSwitcher::ShowVariant(int variant) {
    if (variant != kDay && variant != kNight) return;
    const bool day = variant == kDay;
    engine::Light* sun = Sun.get();
    // Switches the whole object that carries the light, not just the light itself.
    SetShown(sun ? &sun->gameObject() : nullptr, day);
    SetShown(Clouds.get(), day);
    SetShown(Stars.get(), !day);
    if (auto* lightMaps = GetComponent<Game::GlobalComponent::LightMapsManager>()) lightMaps->Switch(variant);
}
