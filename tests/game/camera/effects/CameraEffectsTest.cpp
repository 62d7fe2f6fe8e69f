// The camera effects on a still rig (no target, so only the effects move the
// camera): the base timing, the recoil kick, the springs, the shakes and
// pushes leaving no drift, the manager's kinds and the speed lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/SmoothRandom.h"
#include "game/camera/effects/SpeedEffect.h"
#include "tests/game/camera/CameraRigSupport.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using FadeState = CameraEffect::FadeState;

namespace {

// Counts its updates and stops.
class CountingEffect final : public CameraEffect {
public:
    // The loop test reads plays: a restart goes through OnPlay again, so one looped effect counts
    // two plays and no stop.
    int updates = 0, stops = 0, plays = 0;
    void OnPlay() override { ++plays; }
    void OnStop() override { ++stops; }
    void OnUpdate() override { ++updates; }
};

// A camera rig with an EffectManager beside it. Because the rig has no target, a change in the
// camera's pose can be put down to the effects under test.
class CameraEffectsTest : public cameratest::CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        cam().target = {};  // the rig stays where it is
        GameObject* m = GameObject::Create("EffectManager");
        manager_ = m->AddComponent<EffectManager>();
        // A fixed seed makes the shakes draw the same noise in each run, so the tolerances below
        // don't depend on chance.
        SmoothRandom::Seed(7);
        Wake();
        Step();
    }
    EffectManager& manager() { return *manager_; }
    engine::Transform& camTransform() { return cam().camera.get()->transform(); }
    // The difference is wrapped because a raw subtraction jumps at the full turn: from a start of
    // 0, a kick read as 350 degrees would give 350 instead of -10. A kick upward comes out
    // negative.
    float PitchOffset(float startPitch) {
        return PlayerCamera::NormalizeAngle(camTransform().eulerAngles().x - startPitch);
    }

private:
    EffectManager* manager_ = nullptr;
};

// The schedule is checked frame by frame at 0.125 s. The fade in covers 0.125 to 0.375 s, 0.5 s is
// the one full frame, and the fade out runs from 0.625 to 1 s. At exactly 1 s the effect is still
// playing: it stops only once the time has passed its length.
TEST_F(CameraEffectsTest, FadesRunTheirScheduleAndStopAfterLength) {
    // An eighth of a second has an exact binary form, so eight steps add up to exactly 1 and the
    // boundary frames can't slip through rounding.
    frameDelta = 0.125;
    auto* e = manager().Create<CountingEffect>();
    e->Play();
    const FadeState expected[] = {FadeState::FadeIn,  FadeState::FadeIn,  FadeState::FadeIn,  FadeState::Full,
                                  FadeState::FadeOut, FadeState::FadeOut, FadeState::FadeOut, FadeState::FadeOut};
    for (int frame = 0; frame < 8; ++frame) {
        Step();
        SCOPED_TRACE(frame + 1);
        EXPECT_EQ(e->fadeState, expected[frame]);
        EXPECT_TRUE(e->Playing);
    }
    EXPECT_FLOAT_EQ(e->timeout, 1.f);
    Step();  // 1.125 s
    EXPECT_FALSE(e->Playing);
    EXPECT_EQ(e->stops, 1);
    EXPECT_EQ(e->updates, 9);  // the stopping frame ran its update too
    Step();
    EXPECT_EQ(e->updates, 9);
}

// Nine steps reach 1.125 s, past the length of 1 s. The restart puts the timer at 0 and drops the
// 0.125 s left over. It counts as a new play, but not as a stop.
TEST_F(CameraEffectsTest, LoopRestartsAtZeroInTheFrameItPassesLength) {
    frameDelta = 0.125;
    auto* e = manager().Create<CountingEffect>();
    e->Loop = true;
    e->Play();
    Step(9);
    EXPECT_TRUE(e->Playing);
    EXPECT_FLOAT_EQ(e->timeout, 0.f);
    EXPECT_EQ(e->plays, 2);
    EXPECT_EQ(e->stops, 0);
}

// A fade in of 2 s on an effect of 1 s becomes 1 s, so the normalized value climbs by 0.125 a
// frame: 0.875 after seven frames, and Full on the eighth. The fade out is 0 so that it can't take
// over the state near the end.
TEST_F(CameraEffectsTest, AFadeLongerThanTheEffectIsCutToItsLength) {
    frameDelta = 0.125;
    auto* longer = manager().Create<CountingEffect>();
    longer->FadeIn = 2.f;
    longer->FadeOut = 0.f;
    longer->Play();
    // Read before the first step, which shows that Play itself does the cutting.
    EXPECT_FLOAT_EQ(longer->FadeIn, 1.f);
    for (int frame = 0; frame < 7; ++frame) {
        Step();
        EXPECT_EQ(longer->fadeState, FadeState::FadeIn) << frame;
        EXPECT_NEAR(longer->fadeInNormalized, (frame + 1) * 0.125f, 1e-5f);
    }
    Step();
    EXPECT_EQ(longer->fadeState, FadeState::Full);
}

// The kick is added after the fixture's last step and played in the same frame, so Play has to
// find the camera without waiting for the component's start. A single step must then already turn
// the view by more than 9 of the 10 degrees.
TEST_F(CameraEffectsTest, AnEffectPlayedBeforeItStartsMovesTheCameraAtOnce) {
    frameDelta = 1.0 / 16;
    auto* kick = manager().gameObject().AddComponent<FireKick>();  // never started yet
    kick->KickAngle = 10.f;
    const float start = camTransform().eulerAngles().x;
    kick->Play();
    ASSERT_NE(kick->camera.get(), nullptr);
    Step();
    EXPECT_TRUE(kick->Playing);
    EXPECT_LT(PitchOffset(start), -9.f);
    // The kick was added straight to the object and not through Create, yet the manager must list
    // it, and only once.
    EXPECT_EQ(manager().effects.size(), 1u);
}

// The offsets have to be in rising frame order and lie within frames 1 to 20. The test walks them
// with one cursor that moves on only when its frame comes up, so an entry out of order would leave
// it and those after it unchecked.
struct KickCase {
    const char* name;
    float kickTime, length;
    std::vector<std::pair<int, float>> offsets;  // (frame, pitch offset) at dt 1/16
};

class FireKickCurve : public CameraEffectsTest, public testing::WithParamInterface<KickCase> {};

// Twenty frames of 1/16 s make 1.25 s, longer than the longest case, so by the end each kick must
// have stopped and given the whole pitch back.
TEST_P(FireKickCurve, KicksUpAndEasesBack) {
    const KickCase& c = GetParam();
    frameDelta = 1.0 / 16;
    auto* kick = static_cast<FireKick*>(manager().Create(EffectManager::Type::FireKick));
    kick->KickAngle = 10.f;
    kick->KickTime = c.kickTime;
    kick->Length = c.length;
    const float start = camTransform().eulerAngles().x;
    kick->Play();
    size_t next = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        Step();
        const float offset = PitchOffset(start);
        // Checked in each frame, because a kick time of 0, a length of 0 or a kick time equal to
        // the length could each lead to a division by zero.
        ASSERT_TRUE(std::isfinite(offset)) << frame;
        if (next < c.offsets.size() && c.offsets[next].first == frame) {
            EXPECT_NEAR(offset, c.offsets[next].second, 0.15f) << "frame " << frame;
            ++next;
        }
    }
    EXPECT_FALSE(kick->Playing);
    EXPECT_NEAR(PitchOffset(start), 0.f, 1e-3f);
}

// In "Rises" the top comes at 0.125 s, frame 2. The way back takes the other 0.875 s, so frame 9
// (0.5625 s) is halfway down at -5. Half of the kick time gives -6.25 and not -5, since the rise
// is quicker at its start. "NoTimeBack" climbs until its last frame and must then drop to 0 at
// once.
INSTANTIATE_TEST_SUITE_P(Kicks, FireKickCurve,
                         testing::Values(KickCase{"Rises", 0.125f, 1.f, {{1, -6.25f}, {2, -10.f}, {9, -5.f}, {16, 0.f}}},
                                         KickCase{"AtOnce", 0.f, 1.f, {{1, -9.9f}, {8, -5.f}}},
                                         KickCase{"NoTimeBack", 1.f, 1.f, {{8, -6.25f}, {15, -9.92f}, {16, 0.f}}},
                                         KickCase{"NoLength", 0.f, 0.f, {{1, 0.f}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpringStep, OneStepFollowsHooke) {
    Spring s;
    s.Setup(1.f, 1.f, 10.f, 0.f);
    EXPECT_FLOAT_EQ(s.Calculate(0.1f), 0.9f);
    EXPECT_FLOAT_EQ(s.velocity, -1.f);
    s.mass = 0.f;
    EXPECT_FLOAT_EQ(s.Calculate(0.1f), 0.9f);  // no mass: nothing moves, nothing divides by zero
}

// Both effects keep their default spring values and play together. A NaN survives further adding
// and subtracting, so one look at the position after 90 frames is enough to notice it.
TEST_F(CameraEffectsTest, SpringEffectsMadeAtRunTimeStayFinite) {
    for (EffectManager::Type t : {EffectManager::Type::Stomp, EffectManager::Type::Explosion}) {
        CameraEffect* e = manager().Create(t);
        ASSERT_NE(e, nullptr);
        e->Play();
    }
    Step(90);
    const Vec3 p = camTransform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// The parameter is the impact velocity, then the deepest dip allowed for it.
class FallDip : public CameraEffectsTest, public testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(FallDip, NeverDipsBelowItsCap) {
    const auto [impact, cap] = GetParam();
    auto* fall = manager().Create<Fall>();
    fall->Strength = 40.f;
    fall->Damping = 2.f;
    fall->Force = 3.f;
    fall->ForceFrames = 10;
    fall->Length = 1.5f;
    fall->ImpactVelocity = impact;
    const float startY = camTransform().position().y;
    fall->Play();
    float deepest = 0.f;
    // The loop has no frame limit of its own and relies on the effect stopping itself after its
    // 1.5 s.
    while (fall->Playing) {
        Step();
        deepest = std::max(deepest, startY - camTransform().position().y);
    }
    EXPECT_LE(deepest, cap + 1e-4f);
    // Without a lower bound, an effect that hardly moved the camera would pass as well.
    EXPECT_GT(deepest, 0.8f * cap);  // the spring alone would go deeper
}

// The cap grows with the impact and then levels off: 1 at a velocity of 5, 2 at 20, and still 2 at
// 40.
INSTANTIATE_TEST_SUITE_P(Impacts, FallDip, testing::Values(std::pair{5.f, 1.f}, std::pair{20.f, 2.f}, std::pair{40.f, 2.f}));

struct LeftoverCase {
    const char* name;
    EffectManager::Type type;  // Yes stands for "the Fall", made by its class
};

class EndPose : public CameraEffectsTest, public testing::WithParamInterface<LeftoverCase> {};

// An effect may leave behind only what it added in its last frame. The expected end position is
// therefore the start plus share->last, and the turn left over is bounded by lastOffset. Both must
// also be small, so a large leftover can't excuse itself.
TEST_P(EndPose, LeavesOnlyTheLastFramesShare) {
    const LeftoverCase& c = GetParam();
    CameraEffect* e = nullptr;
    const PositionShare* share = nullptr;
    const Vec3* lastTurn = nullptr;
    if (c.type == EffectManager::Type::Yes) {
        auto* fall = manager().Create<Fall>();
        fall->Strength = 30.f, fall->Damping = 1.f, fall->Force = 2.f, fall->ForceFrames = 5, fall->ImpactVelocity = 20.f;
        share = &fall->positionShare, e = fall;
    } else {
        e = manager().Create(c.type);
    }
    // These casts select the settings by the effect's real class. They also pick up pointers to
    // its own record of the last offset, which are read only after it has stopped.
    if (auto* s = dynamic_cast<Stomp*>(e)) s->Distance = 0.6f, s->Strength = 30.f, s->Damping = 1.f, share = &s->positionShare;
    if (auto* x = dynamic_cast<ExplosionCFX*>(e)) {
        x->Distance = 0.8f, x->Strength = 30.f, x->Damping = 1.f, x->position = {0, 0, 20}, x->Size = 3.f;
        share = &x->positionShare, lastTurn = &x->lastOffset;
    }
    if (auto* s = dynamic_cast<ShakeEffect*>(e)) s->Size = 3.f, lastTurn = &s->lastOffset;
    const Vec3 startPos = camTransform().position();
    const Quat startRot = camTransform().rotation();
    e->Play();
    // The limit of 200 frames keeps an effect that doesn't end from hanging the test.
    int frames = 0;
    while (e->Playing && frames++ < 200) Step();
    // An effect without a position share gets a zero vector here, so it must bring the camera back
    // to where it started.
    const Vec3 leftPos = share ? share->last : Vec3{};
    EXPECT_LT(Vec3::Distance(camTransform().position(), startPos + leftPos), 1e-4f);
    EXPECT_LT(leftPos.magnitude(), 0.05f);
    const float turnLeft = lastTurn ? lastTurn->magnitude() : 0.f;
    EXPECT_LE(Quat::Angle(camTransform().rotation(), startRot), turnLeft + 0.05f);
    EXPECT_LT(turnLeft, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Effects, EndPose,
                         testing::Values(LeftoverCase{"CameraShake", EffectManager::Type::CameraShake},
                                         LeftoverCase{"CameraShakeMild", EffectManager::Type::CameraShakeMild},
                                         LeftoverCase{"Earthquake", EffectManager::Type::Earthquake},
                                         LeftoverCase{"Stomp", EffectManager::Type::Stomp},
                                         LeftoverCase{"Fall", EffectManager::Type::Yes},
                                         LeftoverCase{"ExplosionCFX", EffectManager::Type::Explosion}),
                         [](const auto& info) { return std::string(info.param.name); });

// The start pose is taken anew for each kind, because the first nod may leave its last small value
// behind. The widest turn must pass 2 of the 5 degrees, which shows that the view moved before it
// came back.
TEST_F(CameraEffectsTest, NodsAndHeadShakesReturnToTheStartingView) {
    for (EffectManager::Type t : {EffectManager::Type::Yes, EffectManager::Type::No}) {
        auto* nod = static_cast<Oscillation*>(manager().Create(t));
        nod->Angle = 5.f;
        const Quat startRot = camTransform().rotation();
        const Vec3 startPos = camTransform().position();
        nod->Play();
        float widest = 0.f;
        while (nod->Playing) {
            Step();
            widest = std::max(widest, Quat::Angle(camTransform().rotation(), startRot));
        }
        EXPECT_GT(widest, 2.f);
        EXPECT_LE(Quat::Angle(camTransform().rotation(), startRot), std::abs(nod->lastValue) + 0.01f);
        EXPECT_LT(Vec3::Distance(camTransform().position(), startPos), 1e-4f);
    }
}

// Create works as find or make: asking again for CameraShake returns the same pointer, and a value
// outside the kinds gives null. Four kinds therefore leave four entries, and registering one a
// second time adds nothing.
TEST_F(CameraEffectsTest, ManagerMakesEachKindOnceAndRunsOnlyPlayingOnes) {
    using T = EffectManager::Type;
    CameraEffect* shake = manager().Create(T::CameraShake);
    EXPECT_NE(dynamic_cast<CameraShake*>(shake), nullptr);
    EXPECT_NE(dynamic_cast<CameraShakeMild*>(manager().Create(T::CameraShakeMild)), nullptr);
    EXPECT_NE(dynamic_cast<ExplosionCFX*>(manager().Create(T::Explosion)), nullptr);
    EXPECT_NE(dynamic_cast<SprintShake*>(manager().Create(T::SprintShake)), nullptr);
    EXPECT_EQ(manager().Create(T::CameraShake), shake);
    EXPECT_EQ(manager().Create(static_cast<T>(9)), nullptr);
    EXPECT_EQ(manager().effects.size(), 4u);
    manager().Register(shake);
    EXPECT_EQ(manager().effects.size(), 4u);

    // Updates come from the manager and only while the effect plays: none in three idle frames,
    // then one per frame.
    auto* counted = manager().Create<CountingEffect>();
    Step(3);
    EXPECT_EQ(counted->updates, 0);
    counted->Play();
    Step(3);
    EXPECT_EQ(counted->updates, 3);
    manager().StopAll();
    EXPECT_FALSE(counted->Playing);
    manager().Delete(counted);
    // After Delete the manager no longer steps the effect, so playing it again leaves the count at
    // 3.
    counted->Play();
    Step();
    EXPECT_EQ(counted->updates, 3);
}

TEST_F(CameraEffectsTest, TheHerosCallsPlayAndStopTheirEffects) {
    manager().PlayFireKick(4.f);
    // Create returns the kick that PlayFireKick has just used, so this reads its state without
    // making a second one.
    auto* kick = manager().Create<FireKick>();
    EXPECT_TRUE(kick->Playing);
    EXPECT_FLOAT_EQ(kick->KickAngle, 4.f);
    manager().PlayFall(12.f);
    EXPECT_TRUE(manager().Create<Fall>()->Playing);
    EXPECT_FLOAT_EQ(manager().Create<Fall>()->ImpactVelocity, 12.f);
    manager().PlayCameraShakeMild();
    EXPECT_TRUE(manager().Create<CameraShakeMild>()->Playing);
    auto* sprint = manager().Create<SprintShake>();
    sprint->Play();
    manager().StopSprintShake();
    EXPECT_FALSE(sprint->Playing);
    manager().StopSprintShake();  // stopping a stopped shake does nothing
    EXPECT_FALSE(sprint->Playing);
}

// The same seed must give exactly the same vector, and samples 0.001 s apart must lie close
// together. The 200 samples then cover about 74 s to show that the noise does move, yet stays
// within bounds.
TEST(SmoothRandomNoise, SeedRepeatsAndMovesSmoothly) {
    SmoothRandom::Seed(42);
    const Vec3 a = SmoothRandom::GetVector3At(3.f, 10.f);
    const Vec3 near = SmoothRandom::GetVector3At(3.001f, 10.f);
    SmoothRandom::Seed(42);
    EXPECT_EQ(SmoothRandom::GetVector3At(3.f, 10.f), a);
    EXPECT_LT(Vec3::Distance(a, near), 0.05f);
    float spread = 0.f;
    for (int i = 0; i < 200; ++i) spread = std::max(spread, SmoothRandom::GetVector3At(i * 0.37f, 10.f).magnitude());
    EXPECT_GT(spread, 0.05f);
    EXPECT_LT(spread, 3.f);
    Perlin p(3);
    EXPECT_FLOAT_EQ(p.Noise(2.f, 5.f), 0.f);  // zero on the lattice
}

// The depth is the expected local z of the lines' parent object: -8 at rest, -4 fully in view.
struct SpeedCase {
    const char* name;
    float speed;
    bool onWall;
    float depth;
};

class SpeedLines : public CameraEffectsTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedLines, ComeIntoViewWithSpeedOffTheWall) {
    const SpeedCase& c = GetParam();
    GameObject* hero = GameObject::Create("Body");
    auto* body = hero->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* sensors = hero->AddComponent<Game::Character::ClimbingSensors>();
    // Parented to the camera, so its local z is a distance along the view, whatever the camera's
    // own pose.
    GameObject* fx = GameObject::Create("SpeedEffect", &camTransform());
    GameObject* line = GameObject::Create("Line", &fx->transform());
    auto* lines = fx->AddComponent<SpeedEffect>();
    lines->lines.emplace_back(&line->transform());
    lines->climbingSensors = engine::Ref(sensors);
    lines->curRbody = engine::Ref(body);
    body->SetVelocity({0, 0, c.speed});
    // Speed alone isn't enough: the "OnWall" case has the same 12.5 as "Half" but must stay at -8.
    sensors->prevHasWall = c.onWall;
    Step();
    EXPECT_NEAR(fx->transform().localPosition().z, c.depth, 1e-3f);
    // The line's own place is checked only when the effect has left its rest depth. It may lie up
    // to 0.5 either side of 10.
    if (c.depth > -8.f) {
        EXPECT_NEAR(line->transform().localPosition().z, 10.f, 0.5f + 1e-4f);
    }
}

// A speed of 12.5 gives -6, the middle of the range from -8 to -4. At 30 the depth is held at -4,
// and at 5 the lines haven't begun to move.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedLines,
                         testing::Values(SpeedCase{"Half", 12.5f, false, -6.f}, SpeedCase{"Full", 30.f, false, -4.f},
                                         SpeedCase{"Slow", 5.f, false, -8.f}, SpeedCase{"OnWall", 12.5f, true, -8.f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
