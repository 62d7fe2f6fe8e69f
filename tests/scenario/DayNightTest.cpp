// A whole day over the "Game" city, headless, with a one-minute day: the
// phases follow each other, and with them the light maps, the sun's colour
// and mask, the stars, the windows' glow and the cloud particles, while the
// spawner's clouds keep drifting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/city/CityBuilder.h"
#include "content/scenes/game/GameScene.h"
#include "content/scenes/game/GameSky.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Material.h"
#include "game/foundation/world/CloudSpawner.h"
#include "game/foundation/world/DayNightManager.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::GlobalComponent::CloudSpawner;
using Game::GlobalComponent::DayNightManager;
using Game::GlobalComponent::LightingModes;

namespace {

// Runs the loaded city through a little more than one shortened day and checks, after every step,
// that the sky's parts agree with the phase computed from the manager's sun angle. The first frame
// of a phase supplies the reference colour and mask, and the later frames must match them. Light
// map, stars, cloud particles and window glow are held against fixed expectations, while one
// spawned cloud is followed from dusk to show that it keeps moving. The phase sequence and the
// differences between phases are judged after the loop.
class DayNightScenario : public test::GameSceneTest {
protected:
    void SetUp() override {
        frameDelta = 0.05;
        GameSceneTest::SetUp();
    }
};

const char* Name(LightingModes m) {
    switch (m) {
        case LightingModes::Day: return "day";
        case LightingModes::Night: return "night";
        case LightingModes::DawnDusk: return "dawn or dusk";
    }
    return "?";
}

// No light map, or one without a colour texture, gives an empty name, which then fails the
// comparison with the expected map instead of crashing.
std::string InstalledLightMap() {
    const auto& maps = LightmapSettings::lightmaps();
    return maps.empty() || !maps[0].lightmapColor ? "" : maps[0].lightmapColor->name;
}

}  // namespace

TEST_F(DayNightScenario, OneTurnGoesThroughDayDuskNightDawnAndDayAgain) {
    LoadGameScene(0);
    DayNightManager* m = DayNightManager::Instance();
    ASSERT_NE(m, nullptr);
    // The built-in day length is checked before the next line replaces it with one minute.
    EXPECT_EQ(m->secondsInDay, content::kSecondsInDay);
    m->secondsInDay = 60.f;
    Light* sun = m->DirLight.get();
    ParticleSystem* stars = m->Stars.get();
    ParticleSystem* clouds = m->clouds.get();
    ASSERT_TRUE(sun && stars && clouds);
    GameObject* root = GameObject::Find(content::kRootCityObject);
    ASSERT_NE(root, nullptr);
    std::shared_ptr<Material> windows;
    // Inactive children are searched too. The shared material is kept, so later colour changes
    // made on it can be read without finding the renderer again.
    for (auto* r : root->GetComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name == content::city::kWindowsObject) windows = r->sharedMaterial();
    ASSERT_NE(windows, nullptr);
    GameObject* spawnerObject = GameObject::Find(content::kCloudSpawnerObject);
    ASSERT_NE(spawnerObject, nullptr);
    auto* spawner = spawnerObject->GetComponent<CloudSpawner>();

    // Indexed by the numeric value of LightingModes, like the two arrays below, so the order has
    // to stay day, night, dawn or dusk.
    const char* mapOf[] = {"CityDayLightmap", "CityNightLightmap", "CityDuskLightmap"};
    std::vector<LightingModes> seen;
    Color colourOf[3];
    uint32_t maskOf[3] = {};
    bool litAtNight = false, darkByDay = false;
    Ref<GameObject> drifting;
    Vec3 driftFrom;
    float drifted = 0.f;
    // 61 seconds at 0.05 a frame is about 1220 frames. The second beyond the full turn lets the
    // day come round again as the fifth phase.
    const int frames = int(61.0 / frameDelta);
    for (int f = 0; f < frames; ++f) {
        Step();
        const LightingModes phase = DayNightManager::PhaseOf(m->SunAngle);
        const int p = int(phase);
        // Records a phase only when it changes. Dawn and dusk share one slot, so dawn overwrites
        // dusk's colour and mask, and the two are not compared with each other.
        if (seen.empty() || seen.back() != phase) {
            seen.push_back(phase);
            colourOf[p] = sun->color;
            maskOf[p] = sun->cullingMask;
        }
        SCOPED_TRACE(testing::Message() << Name(phase) << " at " << m->SunAngle << " degrees");
        EXPECT_EQ(InstalledLightMap(), mapOf[p]);
        EXPECT_EQ(sun->color, colourOf[p]);
        EXPECT_EQ(sun->cullingMask, maskOf[p]);
        EXPECT_EQ(stars->isPlaying(), phase != LightingModes::Day);
        EXPECT_EQ(clouds->isPlaying(), phase == LightingModes::Day);
        if (phase != LightingModes::Day) {
            EXPECT_EQ(clouds->particleCount(), 0) << "cloud particles left";
        }
        const Color glow = windows->GetColor("_EmissionColor");
        // The flag proves that this branch was reached; without it a night that never passed 185
        // degrees would satisfy the test unchecked.
        if (phase == LightingModes::Night && m->SunAngle > 185.f) {
            litAtNight = true;
            EXPECT_GT(glow.r, 0.5f) << "dark windows at night";
        }
        // Only the middle of the day, from 30 to 150 degrees, must be fully dark; glow nearer its
        // ends is not judged.
        if (phase == LightingModes::Day && m->SunAngle > 30.f && m->SunAngle < 150.f) {
            darkByDay = true;
            EXPECT_EQ(glow, Color::black()) << "lit windows by day";
        }
        // From dusk on, one flying cloud is watched as it drifts.
        if (phase == LightingModes::DawnDusk && m->SunAngle > 157.f && !drifting.get()) {
            EXPECT_GE(spawner->CloudsPool_Spawned.size(), 30u);
            float nearest = 1e9f;  // the one with the longest way to go
            for (const auto& c : spawner->CloudsPool_Spawned) {
                const GameObject* g = c.get();
                if (!g) continue;
                // Measured from the spawner object, and the cloud closest to it is chosen.
                const float d = Vec3::Distance(g->transform().position(), spawnerObject->transform().position());
                if (d < nearest) nearest = d, drifting = c;
            }
            if (GameObject* c = drifting.get()) driftFrom = c->transform().position();
        }
        // Only an active cloud is measured, and the greatest distance is kept, so the result
        // stands even if the cloud is switched off or destroyed before the loop ends.
        if (GameObject* c = drifting.get(); c && c->activeSelf())
            drifted = std::max(drifted, Vec3::Distance(c->transform().position(), driftFrom));
    }
    const std::vector<LightingModes> expected = {LightingModes::Day, LightingModes::DawnDusk, LightingModes::Night,
                                                 LightingModes::DawnDusk, LightingModes::Day};
    // Stops here on a wrong sequence, because the colours and masks compared below are filled in
    // only for phases that occurred.
    ASSERT_EQ(seen, expected);
    EXPECT_NE(colourOf[0], colourOf[1]);
    EXPECT_NE(colourOf[0], colourOf[2]);
    // Day against night and night against dusk are compared; day and dusk may share a mask.
    EXPECT_NE(maskOf[0], maskOf[1]);
    EXPECT_NE(maskOf[1], maskOf[2]);
    EXPECT_TRUE(litAtNight);
    EXPECT_TRUE(darkByDay);
    EXPECT_GT(drifted, 10.f) << "the clouds stopped at dusk";
    EXPECT_GE(spawner->CloudsPool_Spawned.size(), 30u);
    EXPECT_EQ(m->Daycount, 1.f);
}
