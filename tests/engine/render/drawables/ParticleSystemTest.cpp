/*
 * Drives particle systems through time, by calling Simulate or by stepping rendered frames, and
 * reads back counts, ages, play states, collision messages and drawn quads. The fixture's factory
 * hands each test a stopped, empty system with a fixed seed and long-lived particles, so the
 * expected counts follow from rate times time or from explicit Emit calls. Collision messages from
 * the logging behaviour land in one list shared by the whole file, which the fixture empties
 * before each test. Expected numbers assume a step of 1/60 s.
 */
#include <string>
#include <vector>

#include "engine/render/drawables/ParticleSystem.h"
#include "engine/time/Time.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// File-wide because the engine creates the HitLog components itself through AddComponent, which
// leaves them no reference to the running test.
std::vector<std::string> g_hits;

class HitLog : public Behaviour {
protected:
    // An entry reads receiver first: "Rain<-Ground" means Rain got the message and Ground was
    // passed as the other object.
    void OnParticleCollision(GameObject& other) override { g_hits.push_back(gameObject().name + "<-" + other.name); }
};

class ParticleTest : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Entries left by an earlier test in the same process would break the exact list
        // comparisons in the collision tests.
        g_hits.clear();
    }
    // A system that only emits when told to, with long-lived particles.
    ParticleSystem* MakeSystem(const char* name, Transform* parent = nullptr, float rate = 0.f) {
        GameObject* go = GameObject::Create(name, parent);
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        // The component already exists here, so this cannot prevent its first start; it only
        // governs later activations. The Stop call at the end undoes that first start.
        ps->main.playOnAwake = false;
        // Longer than the time most tests cover, so nothing expires midway and a count is simply
        // what was emitted.
        ps->main.startLifetime = 10.f;
        ps->main.startSpeed = 1.f;
        ps->emission.rateOverTime = rate;
        // The same seed for each system makes random shapes and speeds repeatable; the same-seed
        // test depends on it.
        ps->randomSeed = 42;
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on being added
        return ps;
    }
};

}  // namespace

TEST_F(ParticleTest, SimulateAdvancesAStoppedSystemAndItsChildrenWithoutRestarting) {
    ParticleSystem* parent = MakeSystem("Effect", nullptr, 10.f);
    ParticleSystem* child = MakeSystem("Sparks", &parent->transform(), 20.f);
    ASSERT_TRUE(parent->isStopped());

    parent->Simulate(2.f);
    EXPECT_NEAR(parent->time(), 2.f, 1e-3f);
    EXPECT_NEAR(child->time(), 2.f, 1e-3f);
    // At 10 per second over 2 s the parent emits 20; the child, at its own rate of 20 per second,
    // reaches 40.
    EXPECT_EQ(parent->particleCount(), 20);
    EXPECT_EQ(child->particleCount(), 40);
    EXPECT_TRUE(child->isPaused());
    // The front of the list is taken to be the oldest particle. At 20 per second the first one
    // appears within 0.05 s, so its age may fall that far short of 2 s, which the 0.06 tolerance
    // covers.
    float oldest = child->particles().front().age();
    EXPECT_NEAR(oldest, 2.f, 0.06f);

    // Again without restart: it carries on from 2 s, particles keep ageing.
    parent->Simulate(1.f);
    EXPECT_NEAR(parent->time(), 3.f, 1e-3f);
    EXPECT_NEAR(child->time(), 3.f, 1e-3f);
    EXPECT_EQ(child->particleCount(), 60);
    EXPECT_NEAR(child->particles().front().age(), oldest + 1.f, 1e-3f);

    // Paused after simulating: frames leave it alone.
    Step(10);
    // Ten running frames would have added about three particles at 20 per second.
    EXPECT_EQ(child->particleCount(), 60);
    EXPECT_NEAR(child->time(), 3.f, 1e-3f);

    // A restart starts over.
    parent->Simulate(0.5f, true, true);
    EXPECT_NEAR(child->time(), 0.5f, 1e-3f);
    EXPECT_EQ(child->particleCount(), 10);

    // Without children only the parent moves.
    parent->Simulate(1.f, false);
    // The parent goes from 0.5 s to 1.5 s while the child keeps the 0.5 s of the previous call.
    EXPECT_NEAR(parent->time(), 1.5f, 1e-3f);
    EXPECT_NEAR(child->time(), 0.5f, 1e-3f);
}

TEST_F(ParticleTest, EmitAddsParticlesAtOnceWithoutRestarting) {
    ParticleSystem* ps = MakeSystem("Burst");
    // The rate is zero and the system is stopped, so these five can come only from this call.
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    Step();
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isStopped());  // emitting is not playing

    ps->emission.rateOverTime = 30.f;
    ps->Play();
    Step(30);
    float before = ps->time();
    // Read right before emitting, so the check needs no exact figure for what half a second at 30
    // per second produced.
    int count = ps->particleCount();
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), count + 5);
    EXPECT_FLOAT_EQ(ps->time(), before);
    EXPECT_TRUE(ps->isPlaying());

    // Zero and negative counts must change nothing, neither adding nor removing particles.
    ps->Emit(0);
    ps->Emit(-3);
    EXPECT_EQ(ps->particleCount(), count + 5);
}

TEST_F(ParticleTest, EmitRespectsTheParticleCap) {
    ParticleSystem* ps = MakeSystem("Capped");
    ps->main.maxParticles = 8;
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, StopAndClearWithChildrenLeavesNone) {
    ParticleSystem* parent = MakeSystem("Explosion", nullptr, 50.f);
    ParticleSystem* child = MakeSystem("Smoke", &parent->transform(), 50.f);
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    Step(20);
    // Both must hold particles first, or the zero counts after the stop would prove nothing.
    ASSERT_GT(parent->particleCount(), 0);
    ASSERT_GT(child->particleCount(), 0);

    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(child->IsAlive());
    // A child still emitting at 50 per second would show about eight particles after these frames.
    Step(10);
    EXPECT_EQ(parent->particleCount() + child->particleCount(), 0);
}

TEST_F(ParticleTest, StopEmittingLetsLiveParticlesFinish) {
    ParticleSystem* ps = MakeSystem("Fire", nullptr, 60.f);
    ps->main.startLifetime = 0.5f;
    ps->Play();
    // 20 frames are about 0.33 s, shorter than the 0.5 s lifetime, so nothing has expired yet when
    // the live count is taken.
    Step(20);
    int live = ps->particleCount();
    ASSERT_GT(live, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), live);
    EXPECT_TRUE(ps->IsAlive());
    // 40 frames are about 0.67 s, so even a particle born just before the stop outlives its 0.5 s
    // and disappears.
    Step(40);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleTest, AOneShotSystemStopsByItselfOnceItsParticlesAreGone) {
    ParticleSystem* ps = MakeSystem("Puff");
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.25f;
    // One burst of 12 at time zero; the emission rate is zero, so no other particles appear.
    ps->emission.bursts = {{0.f, 12}};
    ps->Play();
    Step();
    EXPECT_EQ(ps->particleCount(), 12);
    // Together with the first step this is about 1 s, past the 0.5 s duration plus the 0.25 s
    // lifetime. Nobody calls Stop, so the system has to end by itself.
    Step(60);
    EXPECT_EQ(ps->particleCount(), 12 - 12);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, ScaledAndUnscaledTime) {
    ParticleSystem* scaled = MakeSystem("Scaled", nullptr, 60.f);
    ParticleSystem* unscaled = MakeSystem("Unscaled", nullptr, 60.f);
    unscaled->main.useUnscaledTime = true;
    scaled->Play();
    unscaled->Play();
    Time::SetTimeScale(0.f);
    Step(30);
    EXPECT_EQ(scaled->particleCount(), 0);
    // 30 frames are 0.5 s of unscaled time, which at 60 per second gives 30; the tolerance of one
    // allows for emission falling on a frame edge.
    EXPECT_NEAR(unscaled->particleCount(), 30, 1);
    // The time scale is global, so it is put back before the test ends.
    Time::SetTimeScale(1.f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](const char* name) {
        ParticleSystem* ps = MakeSystem(name, nullptr, 40.f);
        // A sphere shape and a speed range make each position depend on random draws. With a fixed
        // direction and speed, two different seeds could still give matching positions.
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->main.startSpeed = MinMaxCurve(1.f, 4.f);
        ps->Simulate(1.f);
        return ps->particles();
    };
    auto a = run("A"), b = run("B");
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

TEST_F(ParticleTest, DeactivationStopsAndClearsAndReactivationReplays) {
    ParticleSystem* ps = MakeSystem("Dust", nullptr, 60.f);
    EXPECT_TRUE(ps->isStopped());
    // Switched back on after the factory turned it off; it takes effect at the next activation,
    // hence the off and on cycle that follows.
    ps->main.playOnAwake = true;
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Step(10);
    ASSERT_GT(ps->particleCount(), 0);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, CollisionsWithPlanesBounceAndReportOncePerFrame) {
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<HitLog>();
    ParticleSystem* ps = MakeSystem("Rain");
    ps->gameObject().AddComponent<HitLog>();
    ps->transform().SetPosition(Vec3(0, 1, 0));
    // Start position and velocity are then world values: the drops start at height 1 and fall
    // towards the ground at height 0.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSize = 0.1f;
    ps->collision.enabled = true;
    ps->collision.type = ParticleSystemCollisionType::Planes;
    ps->collision.planes = {Ref<Transform>(&ground->transform())};
    ps->collision.bounce = 0.5f;
    ps->collision.sendCollisionMessages = true;
    EmitParams down;
    down.position = Vec3(0, 1, 0);
    down.velocity = Vec3(0, -6, 0);
    ps->Emit(down, 3);
    Step(12);  // 0.2 s: the drops reach the ground after 1/6 s
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.position.y, -1e-3f);
        EXPECT_GT(p.velocity.y, 0.f);  // bounced up
        // The drops arrive at speed 6 and the bounce factor of 0.5 sends them back up at 3.
        EXPECT_NEAR(p.velocity.y, 3.f, 0.01f);
    }
    // Three drops in the same frame: one report each way.
    EXPECT_EQ(g_hits, (std::vector<std::string>{"Rain<-Ground", "Ground<-Rain"}));
}

TEST_F(ParticleTest, WorldCollisionsGoThroughTheRayHook) {
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<HitLog>();
    int asked = 0;
    // Stands in for the scene's collision query: the particle system asks this function whether a
    // particle's path meets anything.
    render().SetParticleRaycast([&](const Ray& ray, float maxDistance, uint32_t, ParticleRayHit& hit) {
        ++asked;
        float enter = 0.f;
        Plane plane(Vec3(-1, 0, 0), Vec3(2, 0, 0));  // the wall at x = 2 faces -x
        // A wall farther away than the asked distance is no hit yet; otherwise the particle would
        // end long before reaching it.
        if (!plane.Raycast(ray, enter) || enter > maxDistance) return false;
        hit = ParticleRayHit{ray.GetPoint(enter), plane.normal, enter, wall};
        return true;
    });
    ParticleSystem* ps = MakeSystem("Hose");
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->collision.enabled = true;
    ps->collision.type = ParticleSystemCollisionType::World;
    ps->collision.sendCollisionMessages = true;
    ps->collision.lifetimeLoss = 1.f;  // a hit ends the particle
    EmitParams along;
    along.position = Vec3::zero();
    along.velocity = Vec3(10, 0, 0);
    ps->Emit(along, 1);
    // At 10 units per second the wall 2 units away is reached after 0.2 s, or 12 frames, so 20
    // frames leave some margin.
    Step(20);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(ps->particleCount(), 0);
    // Only the wall carries a HitLog here, so the message to the hose leaves no entry.
    EXPECT_EQ(g_hits, (std::vector<std::string>{"Wall<-Hose"}));
}

TEST_F(ParticleTest, DrawnAsCameraFacingQuads) {
    MakeCamera(Vec3(0, 0, -10));
    ParticleSystem* ps = MakeSystem("Sparkle");
    ps->Emit(7);
    Step();
    EXPECT_EQ(recorder().particleQuads(), 7);
    const auto& batch = render().lastFrame().cameras.at(0).immediate.at(0);
    // Seven quads of two triangles each, with no shared vertices: 7 * 6 = 42.
    ASSERT_EQ(batch.vertices.size(), 42u);
    // Every quad faces the camera: its corners share the particle's depth.
    float z = batch.vertices[0].position.z;
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(batch.vertices[size_t(i)].position.z, z, 1e-5f);
    // A disabled renderer hides the system.
    auto* r = ps->gameObject().AddComponent<ParticleSystemRenderer>();
    r->SetEnabled(false);
    Step();
    EXPECT_EQ(recorder().particleQuads(), 0);
}
