/*
 * Drives a CameraEvent zone through Enter, Exit and Step by hand and checks what it sends and when
 * it lets go. The fixture wires the zone to a message sink, so a trigger taking the zone shows up
 * as "Open" and a restore as "Close", in the order they happened. The zone belongs to one marked
 * collider at a time, and the tests follow that ownership through exits, timeouts and the loss of
 * the trigger object. The remaining tests cover effect zones and the blending of camera
 * parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Collider.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/zones/CameraEvent.h"
#include "game/camera/zones/CameraTrigger.h"
#include "tests/support/Headless.h"

namespace {

// One frame at 60 per second; the step counts below are chosen against it, 60 steps making one
// second.
constexpr float kDt = 1.f / 60.f;

// Receives the zones' messages by name.
class MessageSink final : public engine::Behaviour {
public:
    std::vector<std::string> got;
    void Open() { got.push_back("Open"); }
    void Close() { got.push_back("Close"); }
    // Messages are looked up by string, so the names added here must match the zone's StringParam0
    // and StringParam1. The base class adds its own receivers first.
    static void DeclareReceivers(engine::ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("Open", &MessageSink::Open);
        t.Add("Close", &MessageSink::Close);
    }
};

class CameraEventTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        sink_ = engine::GameObject::Create("Sink")->AddComponent<MessageSink>();
        zone_ = engine::GameObject::Create("Zone")->AddComponent<CameraEvent>();
        // A disabled zone is not advanced by the engine's frames, so only the explicit Step calls
        // move its timers and the counts in the tests stay exact.
        zone_->SetEnabled(false);  // stepped by hand
        zone_->CustomObject = engine::Ref<engine::GameObject>(&sink_->gameObject());
        // The first string is sent on entry and the second on restore.
        zone_->StringParam0 = "Open";
        zone_->StringParam1 = "Close";
        zone_->Type = CameraEvent::EventType::CustomMessage;
    }
    // Only a body that carries the CameraTrigger marker can take the zone; an unmarked one serves
    // to check that it is ignored.
    engine::Collider& Body(const char* name, bool marked) {
        engine::GameObject* o = engine::GameObject::Create(name);
        if (marked) o->AddComponent<CameraTrigger>();
        return *o->AddComponent<engine::SphereCollider>();
    }
    CameraEvent& zone() { return *zone_; }
    std::vector<std::string>& got() { return sink_->got; }

private:
    MessageSink* sink_ = nullptr;
    CameraEvent* zone_ = nullptr;
};

// While hero holds the zone, other can neither take it nor release it: its entry sends no second
// "Open" and its exit sends no "Close".
TEST_F(CameraEventTest, SecondMarkedObjectChangesNothingAndOnlyTheTriggersExitRestores) {
    zone().RestoreOnExit = true;
    engine::Collider& hero = Body("Hero", true);
    engine::Collider& other = Body("Other", true);
    engine::Collider& plain = Body("Plain", false);
    zone().Enter(plain);
    EXPECT_FALSE(zone().occupied());
    zone().Enter(hero);
    zone().Enter(other);
    EXPECT_EQ(zone().cameraTrigger.get(), &hero);
    EXPECT_EQ(got(), (std::vector<std::string>{"Open"}));
    zone().Exit(other);
    EXPECT_EQ(got().size(), 1u);
    zone().Exit(hero);
    EXPECT_EQ(got(), (std::vector<std::string>{"Open", "Close"}));
    EXPECT_FALSE(zone().occupied());
}

TEST_F(CameraEventTest, TimeoutRestoresAfterItsTimeAndReentryRearmsIt) {
    zone().RestoreOnTimeout = true;
    zone().RestoreTimeout = 2.f;
    engine::Collider& hero = Body("Hero", true);
    zone().Enter(hero);
    // 119 steps come to about 1.98 s, just short of the 2 s timeout. The longer step after them
    // brings the total to about 2.01 s, clear of rounding at the boundary.
    for (int i = 0; i < 119; ++i) zone().Step(kDt);
    EXPECT_EQ(got().size(), 1u);
    zone().Step(kDt * 1.5f);
    EXPECT_EQ(got(), (std::vector<std::string>{"Open", "Close"}));
    // The hero never left, yet its new entry counts, because the timeout has already restored the
    // zone.
    zone().Enter(hero);  // in again: armed for another 2 s
    EXPECT_NEAR(zone().restorationTimeout, 2.f, 1e-6f);
    for (int i = 0; i < 60; ++i) zone().Step(kDt);
    EXPECT_EQ(got().size(), 3u);
    EXPECT_TRUE(zone().occupied());

    // Out and back in before the timeout: counted afresh from the new entry.
    zone().Exit(hero);
    EXPECT_FALSE(zone().occupied());
    // Leaving does not cancel the timeout. With 60 steps before the exit and 30 after it, 1.5 s
    // have passed and no "Close" is due yet.
    for (int i = 0; i < 30; ++i) zone().Step(kDt);
    EXPECT_EQ(got().size(), 3u);  // still armed, not yet restored
    zone().Enter(hero);
    EXPECT_EQ(got().size(), 4u);
    // 100 steps are about 1.67 s. Had the old countdown kept running with its remaining 0.5 s,
    // "Close" would have been sent by now; the 25 further steps pass 2 s from the new entry.
    for (int i = 0; i < 100; ++i) zone().Step(kDt);  // 2.5 s after the first entry, 1.7 s after this one
    EXPECT_EQ(got().size(), 4u);
    for (int i = 0; i < 25; ++i) zone().Step(kDt);
    EXPECT_EQ(got(), (std::vector<std::string>{"Open", "Close", "Open", "Open", "Close"}));
}

// Without restore flags the holder's exit still frees the zone but sends nothing, so two entries
// leave two "Open" messages in a row.
TEST_F(CameraEventTest, ZoneWithoutRestoreFlagsCanBeEnteredAgain) {
    engine::Collider& hero = Body("Hero", true);
    engine::Collider& other = Body("Other", true);
    zone().Enter(hero);
    zone().Exit(other);
    EXPECT_TRUE(zone().occupied());
    zone().Exit(hero);
    EXPECT_FALSE(zone().occupied());
    zone().Enter(other);
    EXPECT_EQ(zone().cameraTrigger.get(), &other);
    EXPECT_EQ(got(), (std::vector<std::string>{"Open", "Open"}));  // no restore messages
}

TEST_F(CameraEventTest, EffectZonePlaysItsEffectKind) {
    // The manager has to exist before the zone is entered, and the effect component is looked up
    // on the manager's own object.
    auto* effects = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
    zone().Type = CameraEvent::EventType::Effect;
    zone().CameraEffect = static_cast<EffectManager::Type>(7);
    zone().Enter(Body("Hero", true));
    auto* shake = effects->gameObject().GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->Playing);
    // The message strings set by the fixture are ignored when the zone's type is Effect.
    EXPECT_TRUE(got().empty());
}

struct GoneCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*remove)(engine::Collider&);
};

class CameraEventGone : public CameraEventTest, public testing::WithParamInterface<GoneCase> {};

// No Exit is called when a trigger vanishes. The zone has to notice the loss in its own Step,
// treat it as an exit, send "Close" and become free for the next body.
TEST_P(CameraEventGone, TriggerThatGoesFreesTheZoneNextFrame) {
    zone().RestoreOnExit = true;
    engine::Collider& hero = Body("Hero", true);
    zone().Enter(hero);
    GetParam().remove(hero);
    Step();  // destruction happens at the frame's end
    zone().Step(kDt);
    EXPECT_FALSE(zone().occupied()) << GetParam().name;
    EXPECT_EQ(got(), (std::vector<std::string>{"Open", "Close"}));
    zone().Enter(Body("Next", true));
    EXPECT_TRUE(zone().occupied());
}

// The case names contain spaces, which GoogleTest does not accept in test names, so the tests are
// named by index and the readable name appears in the failure message.
INSTANTIATE_TEST_SUITE_P(
    CameraEventGone, CameraEventGone,
    testing::Values(GoneCase{"destroyed", [](engine::Collider& c) { engine::Object::Destroy(&c.gameObject()); }},
                    GoneCase{"hidden", [](engine::Collider& c) { c.gameObject().SetActive(false); }},
                    GoneCase{"collider off", [](engine::Collider& c) { c.SetEnabled(false); }},
                    GoneCase{"marker removed",
                             [](engine::Collider& c) {
                                 // Only the marker goes here; the object and its collider stay
                                 // active, so the zone must check the marker too.
                                 engine::Object::Destroy(c.gameObject().GetComponent<CameraTrigger>());
                             }}),
    [](const testing::TestParamInfo<GoneCase>& i) { return "Case" + std::to_string(i.index); });

// The first two blends last 0.01 s, less than one step of about 0.017 s, so both are over after
// the first Step. Still only one entry is removed per step, in the order added: first "FOV", then
// "Distance". The 5 s "Angle" blend stays.
TEST_F(CameraEventTest, SmoothParamBlendsLeaveOnePerFrame) {
    zone().SmoothParam(Game::Character::Modes::Type::Orbit, "FOV", 60.f, 40.f, 0.01f);
    zone().SmoothParam(Game::Character::Modes::Type::Orbit, "Distance", 2.f, 4.f, 0.01f);
    zone().SmoothParam(Game::Character::Modes::Type::Orbit, "Angle", 0.f, 1.f, 5.f);
    zone().Step(kDt);
    ASSERT_EQ(zone().smoothParams.size(), 2u);
    EXPECT_EQ(zone().smoothParams[0].key, "Distance");
    zone().Step(kDt);
    ASSERT_EQ(zone().smoothParams.size(), 1u);
    EXPECT_EQ(zone().smoothParams[0].key, "Angle");
}

}  // namespace
