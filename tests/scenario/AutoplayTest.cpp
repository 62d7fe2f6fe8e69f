// The autoplay bot in "Game", headless: two minutes of game time on foot and
// two minutes at the wheel, seeded, with no exception, no non-finite pose and
// no fall through the world, and at least a floor of goals; and a NaN put
// into the hero's pose is caught by the watchdog.
//
// The floors come from a first run of each seed with a margin of about a
// third: on foot 11 goals and 387 m, then 6 swings on the rope once the bot
// swung; driving 16 nodes and 1,099 m, then 7 nodes, 693 m and 6 stops at
// red lights once it waited at them, then 7 nodes, 649 m and 3 stops once it
// kept its distance from the cars ahead (and traffic stopped at the lights).
//
// Frames here are 1/30 s (a phone at 30 frames a second): the physics still
// steps every 0.01 s, and the runs cost half the wall time of 1/60 s frames
// under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/Layers.h"
#include "content/autoplay/AutoplayBot.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "tests/scenario/GameSceneFixture.h"

using content::autoplay::AutoplayBot;
using content::autoplay::AutoplayFigures;
using content::autoplay::AutoplayOptions;

namespace {

constexpr double kRunSeconds = 120.0;

class AutoplayTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        content::ApplyLayers();  // as the game's start-up does: the stop boxes' layer among them
        frameDelta = 1.0 / 30.0;
    }
    void TearDown() override {
        content::RequestDriveOnLoad(false);
        GameSceneTest::TearDown();
    }
    // Loads "Game" with the bot playing.
    void Start(AutoplayOptions options) {
        if (options.drive) content::RequestDriveOnLoad(true);
        bot_ = &engine().RequireModule<engine::InputModule>().system().AddSource(std::make_unique<AutoplayBot>(options));
        LoadGameScene(1);
    }
    const AutoplayFigures& figures() const { return bot_->figures(); }
    // The run's figures, for a failing floor's message.
    static std::string Describe(const AutoplayFigures& f) {
        char line[200];
        std::snprintf(line, sizeof line, "walked %.0f m, drove %.0f m, %d goals, %d swings, %d red stops, stuck %d",
                      f.walked, f.driven, f.goals, f.swings, f.redStops, f.stuck);
        return line;
    }
    // Checks the run stayed clean and prints its figures, kept in the log for comparing runs.
    static void ExpectClean(const AutoplayFigures& f) {
        std::printf("autoplay: %s\n", Describe(f).c_str());
        EXPECT_EQ(f.exceptions, 0);
        EXPECT_EQ(f.nonFinite, 0);
        EXPECT_EQ(f.falls, 0);
        EXPECT_FALSE(f.failed());
    }

private:
    AutoplayBot* bot_ = nullptr;
};

TEST_F(AutoplayTest, TwoMinutesOnFoot) {
    Start({.seed = 7, .drive = false});
    StepSeconds(kRunSeconds);
    const AutoplayFigures& f = figures();
    ExpectClean(f);
    EXPECT_GE(f.goals, 7) << Describe(f);
    EXPECT_GT(f.walked, 250.0) << Describe(f);
    EXPECT_GE(f.swings, 4) << Describe(f);
    EXPECT_EQ(f.driven, 0.0);
    EXPECT_EQ(f.redStops, 0);
}

// The car stops at red lights: heading into a crossing, it drives onto a red
// light's stop box only when the light turned red less than 3 s before (too
// late to stop from 12 m/s), and stops before some.
TEST_F(AutoplayTest, TwoMinutesDriving) {
    Start({.seed = 14, .drive = true});
    const int stopLayer = engine::LayerMask::NameToLayer(Game::Traffic::TrafficLight::TrafficObstaclesLayerName);
    ASSERT_GE(stopLayer, 0);
    const uint32_t stops = 1u << stopLayer;
    // The red lights whose boxes a post through the car, 3 m up and down, meets.
    auto redsAt = [stops](engine::Vec3 at) {
        std::vector<const Game::Traffic::TrafficLight*> lights;
        for (engine::Collider* box : engine::Physics::OverlapCapsule(at + engine::Vec3{0.f, -3.f, 0.f},
                                                                    at + engine::Vec3{0.f, 3.f, 0.f}, 0.5f, stops,
                                                                    engine::QueryTriggers::Collide))
            if (const engine::Transform* crossing = box->transform().parent())
                if (auto* light = crossing->gameObject().GetComponent<Game::Traffic::TrafficLight>())
                    lights.push_back(light);
        return lights;
    };
    // A box is run heading into its crossing (the light stands at its middle);
    // leaving the crossing over the far side's box runs nothing.
    auto towards = [](const Game::Traffic::TrafficLight& light, const engine::Transform& car) {
        return engine::Vec3::Dot(light.transform().position() - car.position(), car.forward()) > 0.f;
    };
    int ranRed = 0;
    bool wasOn = false;
    for (int i = 0; i < int(kRunSeconds / frameDelta); ++i) {
        Step();
        PlayerCamera* camera = PlayerCamera::Instance();
        engine::Transform* car = camera ? camera->target.get() : nullptr;
        if (!car) continue;
        const auto reds = redsAt(car->position());
        if (!reds.empty() && !wasOn)
            for (const Game::Traffic::TrafficLight* light : reds)
                if (engine::Time::time() - light->lastSignalChangeTime > 3.f && towards(*light, *car)) ++ranRed;
        wasOn = !reds.empty();
    }
    const AutoplayFigures& f = figures();
    ExpectClean(f);
    EXPECT_GE(f.goals, 5) << Describe(f);
    EXPECT_GT(f.driven, 430.0) << Describe(f);
    EXPECT_GE(f.redStops, 2) << Describe(f);
    EXPECT_EQ(ranRed, 0);
    EXPECT_EQ(f.swings, 0);
}

TEST_F(AutoplayTest, ANaNInTheHerosPoseFailsTheRun) {
    Start({.seed = 3, .drive = false});
    StepSeconds(3.0);
    ExpectClean(figures());
    engine::GameObject* hero = engine::GameObject::Find(content::kHeroObject);
    ASSERT_NE(hero, nullptr);
    engine::Vec3 p = hero->transform().position();
    p.x = std::numeric_limits<float>::quiet_NaN();
    hero->transform().SetPosition(p);
    Step(2);
    EXPECT_GE(figures().nonFinite, 1);
    EXPECT_TRUE(figures().failed());
}

}  // namespace
