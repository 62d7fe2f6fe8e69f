// The sun's turn: phases by angle, the turn rate, the material flip every half
// turn, and what each phase does to the sun, the sky particles and the light
// maps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/drawables/Texture.h"
#include "game/foundation/scene/LookBehaviours.h"
#include "game/foundation/world/DayNightManager.h"
#include "game/foundation/world/LightMapsManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent;

// Checks a day cycle driven by one sun angle, first as a pure mapping from angle to phase and then
// on a built sky object that is stepped frame by frame. Two results hang on the angle and are
// checked separately: the lighting phase, which picks sun colour, culling mask, particles and
// light maps, and the day or night status, which flips with the window material every half turn.
// Build must come before any stepping, because the manager takes its start angle on the first
// frame. Most timings follow from a 60 second day, which is 6 degrees a second.
TEST(DayNightManagerPhase, AnglesGiveTheirPhase) {
    struct Case {
        float angle;
        LightingModes phase;
    };
    // The edges matter here: exactly 1 and exactly 180 give Day, although 0.5 and 181 are Night
    // and 1.5 is DawnDusk. Changing a strict comparison to an inclusive one would move these rows.
    const Case cases[] = {
        {0.f, LightingModes::Night},     {0.5f, LightingModes::Night},   {1.f, LightingModes::Day},
        {1.5f, LightingModes::DawnDusk}, {24.f, LightingModes::DawnDusk}, {25.f, LightingModes::Day},
        {90.f, LightingModes::Day},      {157.f, LightingModes::Day},     {170.f, LightingModes::DawnDusk},
        {180.f, LightingModes::Day},     {181.f, LightingModes::Night},   {359.f, LightingModes::Night},
    };
    for (const Case& c : cases) EXPECT_EQ(DayNightManager::PhaseOf(c.angle), c.phase) << c.angle;
}

namespace {

// The colours and masks differ between the phases, so an equality check on the sun identifies
// which phase was applied.
const Color kDay{1.f, 0.95f, 0.85f}, kNight{0.2f, 0.25f, 0.45f}, kDusk{1.f, 0.5f, 0.3f};
constexpr uint32_t kDayMask = 0x0F, kNightMask = 0x03, kDuskMask = 0x07;

class DayNightManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // With a 60 second day each frame turns the sun 0.05 x 6 = 0.3 degrees, the step behind
        // the small offsets in the expected angles.
        frameDelta = 0.05;
        HeadlessTest::SetUp();
        // The installed light maps are global state, so they are emptied to keep one test's
        // textures from being taken for the next one's.
        LightmapSettings::SetLightmaps({});
    }

    // The sky object as the city has it: manager, material switcher and light
    // maps (one tint per mode), the sun on a pivot, stars and clouds.
    DayNightManager& Build(float secondsInDay = 60.f) {
        GameObject* sky = GameObject::Create("Sky");
        // Kept inactive until every reference and colour is assigned, so no component on the sky
        // is activated half configured.
        sky->SetActive(false);
        auto* maps = sky->AddComponent<LightMapsManager>();
        // The order fixes the mode numbers that the manager selects: 0 for day, 1 for night, 2 for
        // dawn and dusk. The same textures go into tints in that order for comparison.
        for (const Color tint : {Color(1, 1, 1), Color(0.2f, 0.2f, 0.5f), Color(1, 0.6f, 0.4f)}) {
            LightMapInfo info;
            info.Light.push_back(Texture2D::Solid(tint));
            maps->Infos.push_back(info);
            tints.push_back(info.Light.back());
        }
        windows = std::make_shared<Material>("Windows");
        sky->AddComponent<MaterialModifier>()->Mats.push_back(MaterialInfo{windows, Color(1, 0.8f, 0.3f), nullptr, false});
        pivot = GameObject::Create("Pivot");
        pivot->transform().SetPosition({0, 0, 100});
        GameObject* sunObject = GameObject::Create("Sun");
        sunObject->transform().SetPosition({0, 0, 0});
        sun = sunObject->AddComponent<Light>();
        stars = GameObject::Create("Stars")->AddComponent<ParticleSystem>();
        clouds = GameObject::Create("Clouds")->AddComponent<ParticleSystem>();
        // Both systems begin stopped, so one found playing later was started by the manager.
        stars->main.playOnAwake = clouds->main.playOnAwake = false;
        stars->Stop();
        clouds->Stop();
        auto* m = sky->AddComponent<DayNightManager>();
        m->secondsInDay = secondsInDay;
        m->DirLight = sun;
        m->RefPoint = &pivot->transform();
        m->clouds = clouds;
        m->Stars = stars;
        m->DayLightColor = kDay;
        m->NightLightColor = kNight;
        m->DawnDuskLightColor = kDusk;
        m->DayLightMask = kDayMask;
        m->NightLightMask = kNightMask;
        m->DawnDuskLightMask = kDuskMask;
        sky->SetActive(true);
        return *m;
    }

    // Gives the colour map of the first installed entry, or null when none is installed. Tests
    // compare the pointer with an entry of tints, so it must be the same texture and not just an
    // equal colour.
    std::shared_ptr<Texture> InstalledTint() const {
        const auto& maps = LightmapSettings::lightmaps();
        return maps.empty() ? nullptr : maps.front().lightmapColor;
    }

    // Build appends to this list, so the indices match the modes only when it is called once in a
    // test.
    std::vector<std::shared_ptr<Texture>> tints;
    std::shared_ptr<Material> windows;
    GameObject* pivot = nullptr;
    Light* sun = nullptr;
    ParticleSystem* stars = nullptr;
    ParticleSystem* clouds = nullptr;
};

}  // namespace

TEST_F(DayNightManagerTest, StartsByDayAtFiftyDegrees) {
    DayNightManager& m = Build();
    Step();
    // The first step both starts the manager at 50 degrees and turns it by one frame, giving 50.3.
    EXPECT_NEAR(m.SunAngle, 50.f + 0.05f * 6.f, 1e-3);
    EXPECT_EQ(m.m_Daystatus, DayStatus::Day);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color::black());
    EXPECT_EQ(sun->color, kDay);
    EXPECT_EQ(sun->cullingMask, kDayMask);
    EXPECT_TRUE(clouds->isPlaying());
    EXPECT_FALSE(stars->isPlaying());
    EXPECT_EQ(InstalledTint(), tints[0]);
    EXPECT_EQ(DayNightManager::Instance(), &m);
}

TEST_F(DayNightManagerTest, AStartAngleInTheNightStartsTheNightWithItsSunAndMaterials) {
    DayNightManager& m = Build(60.f);
    m.startAngle = 190.f;  // set by the scene before the manager starts
    Step();
    EXPECT_EQ(DayNightManager::PhaseOf(m.SunAngle), LightingModes::Night);
    EXPECT_EQ(m.m_Daystatus, DayStatus::Night);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color(1, 0.8f, 0.3f));
    EXPECT_EQ(sun->color, kNight);
    EXPECT_TRUE(stars->isPlaying());
    // Turned from its placed pose at 50 degrees to 190 (and the first step).
    EXPECT_NEAR(Quat::Angle(sun->transform().rotation(), Quat::AngleAxis(140.3f, Vec3::right())), 0.f, 0.05f);
    // The next flip is at the half turn: 170 degrees on, when the day comes.
    StepSeconds(170.0 / 6.0 - 0.5);
    EXPECT_EQ(m.m_Daystatus, DayStatus::Night);
    // From 190 the half turn lies 170 degrees on, about 28.3 s. The angle is near 357 before this
    // second and near 3 after it, so the flip to day falls inside.
    StepSeconds(1.0);
    EXPECT_EQ(m.m_Daystatus, DayStatus::Day);
}

TEST_F(DayNightManagerTest, TurnsSixDegreesASecondAndFlipsTheMaterialsEveryHalfTurn) {
    DayNightManager& m = Build(60.f);
    const Vec3 start = sun->transform().position();
    StepSeconds(1.0);
    EXPECT_NEAR(m.SunAngle, 56.f, 1e-3);
    // The sun moves on a circle about the pivot, about the world x axis.
    EXPECT_NEAR(Vec3::Distance(sun->transform().position(), pivot->transform().position()), 100.f, 1e-2);
    // The rotation is measured from the placed pose, which counts as 50 degrees: a sun angle of 56
    // means a turn of only 6.
    EXPECT_NEAR(Quat::Angle(sun->transform().rotation(), Quat::AngleAxis(6.f, Vec3::right())), 0.f, 0.05f);
    EXPECT_NE(sun->transform().position(), start);

    // The flip comes when the half-turn counter passes 180: 130 degrees
    // after the start, then every 30 s.
    const double flips[] = {130.0 / 6.0, 130.0 / 6.0 + 30.0, 130.0 / 6.0 + 60.0};
    DayStatus expected = DayStatus::Day;
    double at = 1.0;
    for (double flip : flips) {
        // Steps to 0.1 s before the flip and then to 0.1 s after it, so the flip is pinned to
        // within two frames on either side. The variable at holds the time elapsed so far.
        StepSeconds(flip - at - 0.1);
        EXPECT_EQ(m.m_Daystatus, expected) << "before " << flip;
        StepSeconds(0.2);
        at = flip + 0.1;
        expected = expected == DayStatus::Day ? DayStatus::Night : DayStatus::Day;
        EXPECT_EQ(m.m_Daystatus, expected) << "after " << flip;
        EXPECT_EQ(windows->GetColor("_EmissionColor"),
                  expected == DayStatus::Night ? Color(1, 0.8f, 0.3f) : Color::black());
    }
    EXPECT_EQ(m.Daycount, 1.f);  // 360 degrees came round once
}

TEST_F(DayNightManagerTest, EachPhaseSetsTheSunTheParticlesAndTheLightMaps) {
    DayNightManager& m = Build(60.f);
    Step();
    // Gives the clouds some particles, so that the zero count in the first case shows a clear and
    // not a system that was empty anyway.
    clouds->Emit(5);
    struct Case {
        const char* name;
        float angle;
        Color colour;
        uint32_t mask;
        bool stars, clouds;
        int tint;
    };
    const Case cases[] = {
        {"dusk", 170.f, kDusk, kDuskMask, true, false, 2},
        {"night", 200.f, kNight, kNightMask, true, false, 1},
        {"dawn", 10.f, kDusk, kDuskMask, true, false, 2},
        {"day", 90.f, kDay, kDayMask, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The angle is set and the phase applied by hand with no frame in between, so the sun does
        // not turn on from the angle under test.
        m.SunAngle = c.angle;
        m.CheckPhase();
        EXPECT_EQ(sun->color, c.colour);
        EXPECT_EQ(sun->cullingMask, c.mask);
        EXPECT_EQ(stars->isPlaying(), c.stars);
        EXPECT_EQ(clouds->isPlaying(), c.clouds);
        if (!c.clouds) {
            EXPECT_EQ(clouds->particleCount(), 0);  // stopped and cleared
        }
        EXPECT_EQ(InstalledTint(), tints[size_t(c.tint)]);
    }
}

TEST_F(DayNightManagerTest, ParticlesAreOnlyStartedWhenStoppedAndOnlyStoppedWhenPlaying) {
    DayNightManager& m = Build(60.f);
    Step();
    m.SunAngle = 200.f;
    m.CheckPhase();
    ASSERT_TRUE(stars->isPlaying());
    Step(4);
    const float cycle = stars->time();
    ASSERT_GT(cycle, 0.f);
    m.CheckPhase();  // night again: the stars play on, not restarted
    EXPECT_NEAR(stars->time(), cycle, 1e-5);
    // Clouds paused by someone else are not cleared by a night check.
    clouds->Emit(3);
    // A paused system does not count as playing, so the night check leaves it alone. The earlier
    // night check had cleared the clouds, hence exactly the 3 emitted here remain.
    clouds->Pause();
    m.CheckPhase();
    EXPECT_EQ(clouds->particleCount(), 3);
}

TEST_F(DayNightManagerTest, AMissingSunOrSwitcherChangesNothingElse) {
    GameObject* sky = GameObject::Create("Bare");
    auto* m = sky->AddComponent<DayNightManager>();
    m->secondsInDay = 10.f;
    // A 10 second day turns 36 degrees a second, so 9 s add 324 to the starting 50. That makes
    // 374, which wraps once to 14.
    StepSeconds(9.0);  // through a night and round, with no sun, particles or maps
    EXPECT_EQ(m->Daycount, 1.f);
    EXPECT_LT(m->SunAngle, 20.f);
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
    m->secondsInDay = 0.f;
    const float angle = m->SunAngle;
    // Three frames with a zero day length must leave the angle as it is and log one warning in
    // total, not one per frame.
    Step(3);
    EXPECT_EQ(m->SunAngle, angle);
    EXPECT_EQ(Log::CountContaining("secondsInDay", LogLevel::Warning), 1);
}
