// The autoplay bot in "Game", headless: two minutes of game time on foot and
// two minutes at the wheel, seeded, with no exception, no non-finite pose and
// no fall through the world, and at least a floor of goals; and a NaN put
// into the hero's pose is caught by the watchdog.
//
// The floors come from a first run of each seed (on foot: 11 goals and 387 m;
// driving: 16 nodes and 1,099 m) with a margin of about a third.
//
// Frames here are 1/30 s (a phone at 30 frames a second): the physics still
// steps every 0.01 s, and the runs cost half the wall time of 1/60 s frames
// under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "content/autoplay/AutoplayBot.h"
#include "content/scenes/GameHero.h"
#include "content/scenes/GameVehicles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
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
    static void ExpectClean(const AutoplayFigures& f) {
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
    EXPECT_GE(f.goals, 7) << "walked " << f.walked << " m, stuck " << f.stuck;
    EXPECT_GT(f.walked, 250.0);
    EXPECT_EQ(f.driven, 0.0);
}

TEST_F(AutoplayTest, TwoMinutesDriving) {
    Start({.seed = 11, .drive = true});
    StepSeconds(kRunSeconds);
    const AutoplayFigures& f = figures();
    ExpectClean(f);
    EXPECT_GE(f.goals, 11) << "drove " << f.driven << " m, stuck " << f.stuck;
    EXPECT_GT(f.driven, 700.0);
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
