// The small scene components on real frames: when the timed ones switch off
// or destroy their object, the hierarchy ones, distance hiding and the look
// helpers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/foundation/scene/LookBehaviours.h"
#include "game/foundation/scene/MotionBehaviours.h"
#include "game/foundation/scene/SwitchBehaviours.h"
#include "game/foundation/scene/TimedBehaviours.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent;

namespace {

// At 0.01 s a frame, 100 frames make a second, so frame counts and seconds convert directly in the
// checks below.
constexpr double kStep = 0.01;  // s, the frame of these tests

// Runs each test on frames of a fixed length and clears the process-wide state the tests change.
// The player and level-end lookups are set through static functions, so a lambda left behind by
// one test would still answer in the next.
class SceneBehavioursTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Assigned before the base set-up, so the frame length is already in place when the base
        // starts.
        frameDelta = kStep;
        HeadlessTest::SetUp();
    }
    void TearDown() override {
        DestroyMe::SetLevelEndLookup(nullptr);
        DisableAtDistance::SetPlayerLookup(nullptr);
        // Some tests leave the time scale at 0; without this the next one could start with game
        // time standing still.
        Time::SetTimeScale(1.f);
        HeadlessTest::TearDown();
    }
};

// A row of the timed table: what to build, what to do at 2 s, and when the
// object is expected to be off (or gone).
struct TimedCase {
    const char* name;
    // Called once per row, after the row's time scale is in force, so the component starts its
    // wait under that scale.
    std::function<GameObject*()> make;
    std::function<void(GameObject&)> at2s;  // may be empty
    float timeScale = 1.f;
    double expected = -1;  // s; negative: never within the run
    // Chooses how the end is recognised: true waits for the object to be gone, false for it to be
    // inactive. Together with a negative expected time it says the object must outlive the run.
    bool destroys = false;
};

// Tuned while inactive, as a template is, then switched on.
GameObject* With(const char* name, const std::function<void(GameObject&)>& add) {
    GameObject* g = GameObject::Create(name);
    // The fields are written while the object is inactive, so a component that reads its delay on
    // being enabled finds the tuned value and not the default.
    g->SetActive(false);
    add(*g);
    g->SetActive(true);
    return g;
}

}  // namespace

// Each row builds its object, steps frame by frame for up to 6 s, optionally acts on it once at 2
// s, and notes the first moment it is off or gone. To add a component, add a row; the loop holds
// no knowledge of the single types.
TEST_F(SceneBehavioursTest, TimedComponentsSwitchOffOrDestroyOnTime) {
    const TimedCase cases[] = {
        {"DeactivateByTime re-enabled 2 s into its 3 s waits the full 3 s again",
         [] { return With("Effect", [](GameObject& g) { g.AddComponent<DeactivateByTime>(); }); },
         [](GameObject& g) {
             // Off and on again within one frame must restart the wait and not resume it: 2 s
             // already passed plus a full 3 s gives 5.0 s, where a resumed wait would end at 3.0
             // s.
             auto* c = g.GetComponent<DeactivateByTime>();
             c->SetEnabled(false);
             c->SetEnabled(true);
         },
         1.f, 5.0},
        {"DeactivateByTime reactivated 2 s in waits the full 3 s again",
         [] { return With("Effect", [](GameObject& g) { g.AddComponent<DeactivateByTime>(); }); },
         [](GameObject& g) {
             // The same restart, reached through the object's active state in place of the
             // component's enabled flag; again 2 + 3 = 5.0 s.
             g.SetActive(false);
             g.SetActive(true);
         },
         1.f, 5.0},
        {"ObjectGetFalseWithTime counts real time at time scale 0",
         [] { return With("Panel", [](GameObject& g) { g.AddComponent<ObjectGetFalseWithTime>()->disabledTime = 1.5f; }); },
         {}, 0.f, 1.5},
        {"ObjectGetFalseWithTime disabled stops its wait",
         [] { return With("Panel", [](GameObject& g) { g.AddComponent<ObjectGetFalseWithTime>()->disabledTime = 3.f; }); },
         [](GameObject& g) { g.GetComponent<ObjectGetFalseWithTime>()->SetEnabled(false); }, 1.f, -1},
        {"TurnOffIn10sec after its delay",
         [] { return With("Hint", [](GameObject& g) { g.AddComponent<TurnOffIn10sec>()->timeDelay = 2.5f; }); }, {},
         1.f, 2.5},
        {"DelayedDisableObject after its delay",
         [] { return With("Spark", [](GameObject& g) { g.AddComponent<DelayedDisableObject>()->Delay = 1.2f; }); }, {},
         1.f, 1.2},
        {"DisableWithTime after its time",
         [] { return With("Flash", [](GameObject& g) { g.AddComponent<DisableWithTime>()->time = 0.7f; }); }, {}, 1.f,
         0.7},
        {"DisableWithTime stands still at time scale 0",
         [] { return With("Flash", [](GameObject& g) { g.AddComponent<DisableWithTime>()->time = 0.7f; }); }, {}, 0.f,
         -1},
        {"SelfDestruct 0 never destroys",
         [] { return With("Debris", [](GameObject& g) { g.AddComponent<SelfDestruct>()->selfdestruct_in = 0.f; }); },
         {}, 1.f, -1, true},
        {"SelfDestruct after its seconds",
         [] { return With("Debris", [](GameObject& g) { g.AddComponent<SelfDestruct>()->selfdestruct_in = 2.5f; }); },
         {}, 1.f, 2.5, true},
        {"waitAndDestroy after its wait",
         [] { return With("Decal", [](GameObject& g) { g.AddComponent<waitAndDestroy>()->waitTime = 1.f; }); }, {},
         1.f, 1.0, true},
        {"DestroyMe 1.5 s after the level ends",
         [] {
             return With("Prop", [](GameObject& g) {
                 // The 30 s lifetime lies far outside the 6 s run, so only the level's end can
                 // destroy this object. The lookup starts answering true at 2 s, and 1.5 s later
                 // makes 3.5 s.
                 auto* d = g.AddComponent<DestroyMe>();
                 d->DestroyTime = 30;
                 d->destroyImediate = true;
             });
         },
         [](GameObject&) { DestroyMe::SetLevelEndLookup([] { return true; }); }, 1.f, 3.5, true},
        {"DestroyMe without destroyImediate ignores the level's end",
         [] { return With("Prop", [](GameObject& g) { g.AddComponent<DestroyMe>()->DestroyTime = 4; }); },
         [](GameObject&) { DestroyMe::SetLevelEndLookup([] { return true; }); }, 1.f, 4.0, true},
    };
    // Must stay longer than the latest expected time, 5.0 s, and long enough that a row expecting
    // nothing would have shown a wrong switch-off.
    constexpr double kRun = 6.0;  // s
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The DestroyMe rows install a lookup that answers true. Left in place, it would tell the
        // next row that the level had ended from its first frame.
        DestroyMe::SetLevelEndLookup(nullptr);
        Time::SetTimeScale(c.timeScale);
        // A Ref reads as null once its object is destroyed, so the loop can keep asking after the
        // end, which a plain pointer would not allow.
        Ref<GameObject> g(c.make());
        double offAt = -1;
        bool acted = false;
        // The small tolerance keeps the last frame in the run should 600 * 0.01 come out a hair
        // above 6.
        for (int frame = 1; frame * kStep <= kRun + 1e-9; ++frame) {
            Step();
            // Time is counted in frames and not read from the game clock, which stands still in
            // the rows with time scale 0.
            const double now = frame * kStep;
            // Reached first at frame 200, and the flag keeps the action from repeating on the
            // frames after it.
            if (!acted && now >= 2.0 - 1e-9) {
                acted = true;
                if (c.at2s && g.get()) c.at2s(*g.get());
            }
            // In a switch-off row a destroyed object does not count as off. It leaves offAt at -1,
            // so the row fails if the component destroys what it should only deactivate.
            const bool off = c.destroys ? g.get() == nullptr : g.get() && !g.get()->activeSelf();
            if (off) {
                offAt = now;
                break;
            }
        }
        // offAt keeps its starting -1 when nothing happened, so any moment noted here is a failure
        // and is printed.
        if (c.expected < 0) {
            EXPECT_LT(offAt, 0) << "went off at " << offAt << " s";
        } else {
            // Allows 0.025 s either way, as the wait may begin or be noticed a frame or two off.
            // An expected 2.5 s passes from 2.475 to 2.525 s.
            EXPECT_NEAR(offAt, c.expected, 2.5 * kStep);
        }
        // Rows that never end leave their object alive. It is destroyed here, and the extra frame
        // lets the destruction finish before the next row begins.
        if (GameObject* left = g.get()) Object::Destroy(left);
        Step();
    }
}

// The object starts at (0, 9, 0) and its future parent at (5, 0, 0). A local position of exactly
// zero shows that it was moved onto the parent; merely reparented with its place kept, it would
// read (-5, 9, 0).
TEST_F(SceneBehavioursTest, DisableWithTimeRunsBackToParentFirst) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetPosition({5, 0, 0});
    GameObject* flash = GameObject::Create("Flash");
    flash->SetActive(false);
    flash->transform().SetPosition({0, 9, 0});
    flash->AddComponent<BackToParent>()->parentTran = &holder->transform();
    flash->AddComponent<DisableWithTime>()->time = 0.5f;
    flash->SetActive(true);
    // 0.6 s leaves ten frames beyond the 0.5 s wait.
    StepSeconds(0.6);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_EQ(flash->transform().parent(), &holder->transform());
    EXPECT_EQ(flash->transform().localPosition(), Vec3::zero());
}

// Runs the same set-up twice, with and without the parent's death. When the 1 s timer is up, a
// missing parent costs the whole object, while a living one costs only the component.
TEST_F(SceneBehavioursTest, DestroyAfterRemoveParentTakesItsObjectOnlyWhenTheParentIsGone) {
    for (const bool parentGone : {true, false}) {
        SCOPED_TRACE(parentGone ? "parent gone" : "parent alive");
        GameObject* enemy = GameObject::Create("Enemy");
        GameObject* effect = GameObject::Create("Effect");
        auto* c = effect->AddComponent<DestroyAfterRemoveParent>();
        c->SetParentAndTimer(&enemy->transform(), 1.f);
        // Both are followed through Refs because either may be destroyed by the time it is
        // checked, and the plain pointers could not tell.
        Ref<GameObject> effectRef(effect);
        Ref<DestroyAfterRemoveParent> componentRef(c);
        // One frame passes with the parent alive, so its loss happens after the component has
        // started watching.
        Step();
        if (parentGone) Object::Destroy(enemy);
        StepSeconds(1.1);
        if (parentGone) {
            EXPECT_EQ(effectRef.get(), nullptr);
        } else {
            // Asserted and not just expected, since the clean-up below uses the plain pointer to
            // this object.
            ASSERT_NE(effectRef.get(), nullptr);
            EXPECT_EQ(componentRef.get(), nullptr);  // only itself
            Object::Destroy(enemy);
            Object::Destroy(effect);
        }
        Step();
    }
}

// The offset is the fixed step times a speed of 0.5: 0.02 gives 0.01 and 0.01 gives 0.005. It is
// checked after each of five steps, because an accumulating scroller would pass the first check
// and read 0.05 by the fifth in the 0.02 case.
TEST_F(SceneBehavioursTest, NewUVScrollerWritesTheStepTimesSpeedWithoutAccumulating) {
    struct Case {
        float fixedStep;
        Vec2 expected;
    };
    for (const Case& c : {Case{0.02f, {0.f, 0.01f}}, Case{0.01f, {0.f, 0.005f}}}) {
        SCOPED_TRACE(c.fixedStep);
        Time::SetFixedDeltaTime(c.fixedStep);
        // Without this the 0.02 s case would run on 0.01 s frames, and some frames would pass with
        // no fixed step in them.
        frameDelta = c.fixedStep;  // one step a frame
        GameObject* belt = CreatePrimitive(PrimitiveType::Quad);
        belt->AddComponent<New_UVScroller>();
        auto* r = belt->GetComponent<Renderer>();
        for (int i = 0; i < 5; ++i) {
            Step();
            EXPECT_EQ(r->material()->GetTextureOffset("_MainTex"), c.expected) << "step " << i;
        }
        Object::Destroy(belt);
    }
}

TEST_F(SceneBehavioursTest, DisableAtDistanceWithAnEmptyListIdles) {
    GameObject* g = GameObject::Create("Lods");
    auto* d = g->AddComponent<DisableAtDistance>();
    d->distanceToHide = 10.f;
    // Twenty frames with nothing in the list and no player lookup set; the visiting routine has to
    // survive both and still be running when the list is filled below.
    Step(20);
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
    // A list filled later is visited by the same routine.
    GameObject* far = GameObject::Create("Far");
    far->transform().SetPosition({50, 0, 0});
    d->objectsToDisable.emplace_back(far);
    GameObject* player = GameObject::Create("Player");
    // The lambda owns a copy of the Ref, so it answers null once the player is destroyed instead
    // of handing out a dead transform.
    DisableAtDistance::SetPlayerLookup([p = Ref<GameObject>(player)]() -> Transform* {
        return p.get() ? &p.get()->transform() : nullptr;
    });
    Step(2);
    EXPECT_FALSE(far->activeSelf());
}

TEST_F(SceneBehavioursTest, DisableAtDistanceHidesFarObjectsAndShowsAllWithoutAPlayer) {
    GameObject* player = GameObject::Create("Player");
    Ref<GameObject> playerRef(player);
    DisableAtDistance::SetPlayerLookup([playerRef]() -> Transform* {
        return playerRef.get() ? &playerRef.get()->transform() : nullptr;
    });
    GameObject* owner = GameObject::Create("Lods");
    auto* d = owner->AddComponent<DisableAtDistance>();
    // Kept off while the list is filled, so visiting starts with all three objects in place.
    d->SetEnabled(false);
    d->distanceToHide = 10.f;
    // Distances from a player at the origin, to be compared with the limit of 10: the first and
    // last stay visible and the 25 m one is hidden.
    const float xs[] = {5.f, 25.f, 8.f};
    std::vector<GameObject*> objects;
    for (float x : xs) {
        GameObject* g = GameObject::Create("Prop");
        g->transform().SetPosition({x, 0, 0});
        d->objectsToDisable.emplace_back(g);
        objects.push_back(g);
    }
    d->SetEnabled(true);
    // One object is visited per frame, so three frames cover the list once. A longer list would
    // need as many more frames before the checks.
    Step(3);  // three visits
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
    EXPECT_TRUE(objects[2]->activeSelf());

    // Disabled, it stops visiting: a player walking off changes nothing.
    d->SetEnabled(false);
    player->transform().SetPosition({100, 0, 0});
    // At x = 100 even the nearest prop is more than 10 m away, so a single visit in these six
    // frames would have hidden it.
    Step(6);
    EXPECT_TRUE(objects[0]->activeSelf());

    // No player: everything shows.
    Object::Destroy(player);
    d->SetEnabled(true);
    // One frame more than the list has entries, enough to reach the object hidden earlier and show
    // it again.
    Step(4);
    for (GameObject* g : objects) EXPECT_TRUE(g->activeSelf());
}

TEST_F(SceneBehavioursTest, OnEnableDisableSwitchesItsListsBothWays) {
    GameObject* on = GameObject::Create("On");
    GameObject* off = GameObject::Create("Off");
    GameObject* owner = GameObject::Create("Owner");
    // Inactive until both lists are filled, as the switching takes place at the moment the owner
    // is activated.
    owner->SetActive(false);
    auto* c = owner->AddComponent<OnEnableDisable>();
    c->doOnEnable = c->doOnDisable = true;
    c->EnableObjects.emplace_back(on);
    c->DisableObjects.emplace_back(off);
    // Starts in the opposite state to the one expected, so the check proves a switch and not just
    // the default.
    on->SetActive(false);
    owner->SetActive(true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    // Disabling does the reverse for both lists, and at once: no frame is stepped between the
    // switch and the checks.
    owner->SetActive(false);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

TEST_F(SceneBehavioursTest, MaterialHelpersWriteTheirProperties) {
    // The window rows: on glows with the colour and map, off goes black without a map.
    auto windows = std::make_shared<Material>("Windows");
    auto map = Texture2D::Solid(Color(1, 1, 0), "WindowGlow");
    GameObject* sky = GameObject::Create("Sky");
    auto* modifier = sky->AddComponent<MaterialModifier>();
    modifier->Mats.push_back(MaterialInfo{windows, Color(1.f, 0.8f, 0.4f), map, false});
    modifier->Mats.push_back(MaterialInfo{});  // an empty row is skipped
    modifier->Toggle(true);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color(1.f, 0.8f, 0.4f));
    EXPECT_EQ(windows->GetTexture("_EmissionMap"), map);
    modifier->Toggle(false);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color::black());
    EXPECT_EQ(windows->GetTexture("_EmissionMap"), nullptr);

    // MaterialAlphaControl fades the shared material, so every user fades with it.
    auto glass = std::make_shared<Material>("Glass");
    glass->SetColor(Color(0.2f, 0.4f, 0.6f, 1.f));
    GameObject* a = CreatePrimitive(PrimitiveType::Cube);
    GameObject* b = CreatePrimitive(PrimitiveType::Cube);
    a->GetComponent<Renderer>()->SetSharedMaterial(glass);
    b->GetComponent<Renderer>()->SetSharedMaterial(glass);
    // Adding the component already drops the alpha from 1 to 0, before a frame has run; the fade
    // then climbs from there.
    auto* fade = a->AddComponent<MaterialAlphaControl>();
    EXPECT_FLOAT_EQ(glass->color().a, 0.f);
    StepSeconds(0.5);
    EXPECT_GT(glass->color().a, 0.9f);
    // Had the fade asked the renderer for its own material, the second cube would have kept full
    // alpha. Only alpha is written, so the red of 0.2 survives.
    EXPECT_EQ(b->GetComponent<Renderer>()->sharedMaterial(), glass);
    EXPECT_FLOAT_EQ(glass->color().r, 0.2f);
    StepSeconds(2.6);
    EXPECT_TRUE(fade->isFade);

    // The sea scrolls its own material; the sky turns with game time.
    GameObject* sea = CreatePrimitive(PrimitiveType::Plane);
    // Taken before the scroller exists, to show afterwards that the shared material kept its zero
    // offset while the renderer's own copy moved.
    auto seaShared = sea->GetComponent<Renderer>()->sharedMaterial();
    sea->AddComponent<WaterAnimator>()->scrollSpeed = 0.25f;
    auto skyMaterial = std::make_shared<Material>("Sky", "Skybox/Procedural");
    RenderSettings::SetSkybox(skyMaterial);
    sky->AddComponent<SkyboxRotate>();
    StepSeconds(1.0);
    const auto seaMaterial = sea->GetComponent<Renderer>()->material();
    // The offset follows the clock's total and not the time since the component was added. The
    // steps above add up to about 4.1 s, so it is past 1.0, where one second of scrolling would
    // give 0.25.
    EXPECT_NEAR(seaMaterial->GetTextureOffset("_MainTex").y, Time::time() * 0.25f, 0.01f);
    EXPECT_EQ(seaMaterial->GetTextureOffset("_MainTex").x, 0.f);
    if (seaShared) {
        EXPECT_EQ(seaShared->GetTextureOffset("_MainTex"), Vec2(0.f, 0.f));
    }
    EXPECT_NEAR(skyMaterial->GetFloat("_Rotation"), Time::time() * 0.35f, 0.02f);
    // The skybox is a global setting and would otherwise carry over into later tests.
    RenderSettings::SetSkybox(nullptr);
}

TEST_F(SceneBehavioursTest, UnscaledTimeParticleKeepsAPausedGameEffectMoving) {
    GameObject* g = GameObject::Create("Smoke");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 50.f;
    GameObject* child = GameObject::Create("Sparks", &g->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    sparks->emission.rateOverTime = 50.f;
    g->AddComponent<UnscaledTimeParticle>();
    // Ten frames at 50 particles a second are 0.1 s, about five particles per system as the
    // baseline.
    Step(10);
    const int before = ps->particleCount(), childBefore = sparks->particleCount();
    Time::SetTimeScale(0.f);
    // 0.3 s of real time at time scale 0. Driven by game time alone, neither count could rise.
    Step(30);
    EXPECT_GT(ps->particleCount(), before);
    EXPECT_GT(sparks->particleCount(), childBefore);  // children too
    EXPECT_TRUE(ps->isPlaying());                     // not left paused for the resume
    // At time scale 1 it leaves the system to the engine.
    Time::SetTimeScale(1.f);
    // One frame must move the system's time by one step. If the component kept simulating beside
    // the engine, it would advance by 0.02 and miss the 1e-4 tolerance.
    const float t = ps->time();
    Step();
    EXPECT_NEAR(ps->time(), t + kStep, 1e-4);
}

// Mixes both kinds of speed. The ship moves 0.4 and the wheel turns 2 degrees each frame, whatever
// the frame length, while the fan turns 30 degrees a second, which is 3 in 0.1 s, in the negative
// sense about up. Changing kStep would therefore alter only the fan's expected angle.
TEST_F(SceneBehavioursTest, MoversStepPerFrameOrPerSecondAsTuned) {
    GameObject* ship = GameObject::Create("Ship");
    ship->AddComponent<fly>();
    GameObject* fan = GameObject::Create("Fan");
    fan->AddComponent<RotateGO>()->speed = 30.f;
    GameObject* wheel = GameObject::Create("Wheel");
    auto* r = wheel->AddComponent<RotateObject>();
    r->rotateAngle = RotateObject::RotateAngle::z;
    r->speed = 2.f;
    Step(10);  // 0.1 s
    EXPECT_EQ(ship->transform().position(), (Vec3{0, 0, -4.f}));  // 0.4 m a frame
    EXPECT_NEAR(Quat::Angle(fan->transform().rotation(), Quat::AngleAxis(-3.f, Vec3::up())), 0.f, 0.05f);
    EXPECT_NEAR(Quat::Angle(wheel->transform().rotation(), Quat::AngleAxis(20.f, Vec3::forward())), 0.f, 0.05f);
}

TEST_F(SceneBehavioursTest, ACopiedDistanceHiderLeavesTheSourceVisiting) {
    GameObject* player = GameObject::Create("Player");
    DisableAtDistance::SetPlayerLookup([p = Ref<GameObject>(player)]() -> Transform* {
        return p.get() ? &p.get()->transform() : nullptr;
    });
    GameObject* far = GameObject::Create("Far");
    far->transform().SetPosition({40, 0, 0});
    GameObject* owner = GameObject::Create("Lods");
    owner->SetActive(false);
    auto* d = owner->AddComponent<DisableAtDistance>();
    d->distanceToHide = 10.f;
    d->objectsToDisable.emplace_back(far);
    owner->SetActive(true);
    Step(2);
    ASSERT_FALSE(far->activeSelf());
    // The copy is made from a source in mid-routine and destroyed before it gets a frame of its
    // own. Neither the copying nor the destruction may end the source's routine.
    GameObject* copy = Instantiate(*owner);
    Object::Destroy(copy);
    Step(2);
    // Shown again by hand, so only a fresh visit by the source can hide it.
    far->SetActive(true);
    Step(2);
    EXPECT_FALSE(far->activeSelf()) << "the source stopped visiting";
}

TEST_F(SceneBehavioursTest, WaitingPanelRunsItsCallbackAfterTwoFrameEnds) {
    GameObject* panel = GameObject::Create("Waiting");
    auto* w = panel->AddComponent<WaitingPanelController>();
    // The instance is available as soon as the component is added, without a frame in between.
    EXPECT_EQ(WaitingPanelController::Instance(), w);
    int calls = 0;
    w->StartWaiting([&] { ++calls; });
    Step();
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    panel->SetActive(false);
    w->StartWaiting([&] { ++calls; });  // inactive: nothing
    // Three frames are one more than the callback needs, so a merely delayed call would show up
    // too.
    Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneBehavioursTest, FadeOutParticlesStopsAfterItsDelayAndFade) {
    GameObject* g = GameObject::Create("Dust");
    g->SetActive(false);
    auto* ps = g->AddComponent<ParticleSystem>();
    // With playOnAwake off, the system seen playing right after activation must have been started
    // by FadeOutParticles.
    ps->main.playOnAwake = false;
    auto* fade = g->AddComponent<FadeOutParticles>();
    fade->DelayBeforeFade = 0.5f;
    fade->StartedFadeProgress = 0.3f;
    g->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The stop is due at 0.5 + 0.3 = 0.8 s, and the checks at 0.75 s and 0.85 s close in on it
    // from both sides.
    StepSeconds(0.75);
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(SceneBehavioursTest, AnimateMaterialOffsetScrollsAndPutsTheOffsetBack) {
    GameObject* sign = CreatePrimitive(PrimitiveType::Quad);
    auto* r = sign->GetComponent<Renderer>();
    // Set before the component is added, so this is the offset it has to remember and restore.
    r->material()->SetTextureOffset("_MainTex", {0.1f, 0.7f});
    auto* scroll = sign->AddComponent<AnimateMaterialOffset>();
    StepSeconds(1.0);
    // While running, x is the clock times 0.5 and the starting 0.1 is not added: one second gives
    // 0.5, not 0.6. y stays as it was.
    EXPECT_NEAR(r->material()->GetTextureOffset("_MainTex").x, Time::time() * 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(r->material()->GetTextureOffset("_MainTex").y, 0.7f);
    scroll->SetEnabled(false);
    EXPECT_EQ(r->material()->GetTextureOffset("_MainTex"), Vec2(0.1f, 0.7f));
}

// From (9, 0, 1) the points lie about 9.1, 1.4 and 29.3 away, so the second wins. It is neither
// first nor last in the list, which rules out a search that just keeps one end.
TEST_F(SceneBehavioursTest, ShortestDistanceFinderMovesOntoTheNearestPoint) {
    GameObject* player = GameObject::Create("Player");
    player->transform().SetLocalPosition({9, 0, 1});
    GameObject* marker = GameObject::Create("Marker");
    auto* finder = marker->AddComponent<ShortestDistanceFinder>();
    EXPECT_EQ(ShortestDistanceFinder::instance(), finder);
    finder->player = &player->transform();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{-20, 0, 5}}) {
        GameObject* point = GameObject::Create("Point");
        point->transform().SetLocalPosition(p);
        finder->gameObjects.emplace_back(point);
    }
    finder->gameObjects.emplace_back();  // a gone point is skipped
    finder->ShortestDistance();
    EXPECT_EQ(marker->transform().localPosition(), (Vec3{10, 0, 0}));
}

TEST_F(SceneBehavioursTest, VumoScrollerAccumulatesAndBillBoardFacesTheCamera) {
    GameObject* belt = CreatePrimitive(PrimitiveType::Quad);
    auto* v = belt->AddComponent<Vumo_UVScroller>();
    v->speedX = 0.2f;
    v->speedY = -0.1f;
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<Camera>();
    camObject->transform().SetRotation(Quat::Euler(20, 130, 0));
    GameObject* sign = GameObject::Create("Sign");
    sign->AddComponent<BillBoard>();
    StepSeconds(1.0);
    const Vec2 offset = belt->GetComponent<Renderer>()->material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 0.2f, 0.01f);  // a second's worth, unlike New_UVScroller
    EXPECT_NEAR(offset.y, -0.1f, 0.01f);
    // The sign takes over the camera's rotation as it is. Neither object was moved from its
    // starting place, so the expected result cannot come from a direction between their positions.
    EXPECT_EQ(sign->transform().rotation(), Quat::Euler(20, 130, 0));
}

TEST_F(SceneBehavioursTest, RigidBodySlowDownPutsAStrayBodyBackAtItsStartDistance) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* piece = GameObject::Create("Piece", &holder->transform());
    // The start distance of 2 m has to be in place before activation, when the component can first
    // take it.
    piece->SetActive(false);
    piece->transform().SetLocalPosition({2, 0, 0});
    piece->AddComponent<SphereCollider>();
    auto* body = piece->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    piece->AddComponent<RigidBodySlowDown>();
    piece->SetActive(true);
    Step();
    body->SetVelocity({0, 0, 50});
    // It keeps flying off, and each time it strays past 1.5 x 2 m it is put back
    // on the line from the holder at 2 m; left alone it would be 15 m away.
    for (int i = 0; i < 30; ++i) {
        Step();
        // The limit is 1.5 * 2 = 3 m. At 50 m/s a 0.01 s frame covers 0.5 m, so the body may be a
        // little past 3 m before it is put back, and 3.6 leaves room for that.
        EXPECT_LE(Vec3::Distance(piece->transform().position(), holder->transform().position()), 3.6f) << i;
    }
}
