/*
 * Exercises VirtualControls, where several owners can publish an axis or button under one name. An
 * owner registers a name, gets a handle, writes or presses through it and finally unregisters,
 * while readers ask by name. An axis shows the newest write among its remaining publishers, and a
 * button is down while at least one presser holds it. Button edges belong to a frame, so those
 * tests advance the clock themselves; the axis tests have no need to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/VirtualControls.h"

namespace engine {
namespace {

constexpr ControlOwner kStickA = 11;
constexpr ControlOwner kStickB = 22;

TEST(VirtualAxis, LastWriteAmongCurrentPublishersWins) {
    VirtualControls vc;
    ControlHandle a = vc.RegisterAxis("Horizontal", kStickA);
    ControlHandle b = vc.RegisterAxis("Horizontal", kStickB);

    vc.SetAxis(a, 0.5f);
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.5f);
    vc.SetAxis(b, -1.f);
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), -1.f);
    vc.Unregister(b);
    // The value that A wrote earlier was kept under B's, so it shows again without a new write.
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.5f);
    EXPECT_TRUE(vc.AxisExists("Horizontal"));
    vc.Unregister(a);
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.f);
    EXPECT_FALSE(vc.AxisExists("Horizontal"));
}

TEST(VirtualAxis, WithdrawingAnOlderWriterKeepsTheNewestValue) {
    VirtualControls vc;
    ControlHandle a = vc.RegisterAxis("Vertical", kStickA);
    ControlHandle b = vc.RegisterAxis("Vertical", kStickB);
    vc.SetAxis(a, 0.25f);
    vc.SetAxis(b, 0.75f);
    // The order of writes decides, not the order of registration: A registered first but now holds
    // the newest value.
    vc.SetAxis(a, -0.5f);  // A writes again: newest
    EXPECT_FLOAT_EQ(vc.GetAxis("Vertical"), -0.5f);
    vc.Unregister(b);
    EXPECT_FLOAT_EQ(vc.GetAxis("Vertical"), -0.5f);
}

TEST(VirtualAxis, APublisherThatNeverWroteDoesNotHideTheOthers) {
    VirtualControls vc;
    ControlHandle a = vc.RegisterAxis("Horizontal", kStickA);
    vc.SetAxis(a, 0.5f);
    // If registering counted as a write of 0, the axis would drop to 0 whenever another stick
    // appeared.
    vc.RegisterAxis("Horizontal", kStickB);  // registered later, no write yet
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(vc.GetAxis("Nobody"), 0.f);
}

TEST(VirtualAxis, ReRegisteringReturnsTheSameHold) {
    VirtualControls vc;
    ControlHandle a1 = vc.RegisterAxis("Horizontal", kStickA);
    ControlHandle a2 = vc.RegisterAxis("Horizontal", kStickA);
    EXPECT_EQ(a1, a2);
    vc.SetAxis(a1, 1.f);
    // Both handles are one hold and not two counted ones, so a single Unregister ends it for a1 as
    // well.
    vc.Unregister(a2);
    EXPECT_FALSE(vc.AxisExists("Horizontal"));
    EXPECT_FALSE(vc.IsRegistered(a1));
}

TEST(VirtualButton, HeldUntilEveryPresserReleases) {
    VirtualControls vc;
    vc.clock().BeginFrame(1);
    ControlHandle a = vc.RegisterButton("Jump", kStickA);
    ControlHandle b = vc.RegisterButton("Jump", kStickB);
    vc.Press(a);
    vc.Press(a);  // the same presser counts once
    vc.Press(b);
    // Three Press calls but two pressers, so the count is 2.
    EXPECT_EQ(vc.PressCount("Jump"), 2);
    EXPECT_TRUE(vc.GetButtonDown("Jump"));

    vc.clock().BeginFrame(2);
    vc.Release(a);
    // B still holds the button, so A's release lowers the count to 1 without an up edge.
    EXPECT_TRUE(vc.GetButton("Jump"));
    EXPECT_FALSE(vc.GetButtonUp("Jump"));
    EXPECT_FALSE(vc.GetButtonDown("Jump"));

    vc.clock().BeginFrame(3);
    vc.Release(a);  // not pressing any more: no effect on B's hold
    EXPECT_TRUE(vc.GetButton("Jump"));
    // The count reaches 0 here, and this frame gets the up edge.
    vc.Release(b);
    EXPECT_FALSE(vc.GetButton("Jump"));
    EXPECT_TRUE(vc.GetButtonUp("Jump"));
}

TEST(VirtualButton, WithdrawingAPresserReleasesOnlyItsPress) {
    VirtualControls vc;
    vc.clock().BeginFrame(1);
    ControlHandle a = vc.RegisterButton("Fire", kStickA);
    ControlHandle b = vc.RegisterButton("Fire", kStickB);
    vc.Press(a);
    vc.Press(b);
    vc.clock().BeginFrame(2);
    // Unregistering while pressed acts as a release; otherwise the button would stay down with
    // nobody left to let go.
    vc.Unregister(a);  // a panel hidden while its button is down
    EXPECT_TRUE(vc.GetButton("Fire"));
    EXPECT_TRUE(vc.ButtonExists("Fire"));

    vc.clock().BeginFrame(3);
    vc.Unregister(b);
    EXPECT_FALSE(vc.ButtonExists("Fire"));
    EXPECT_FALSE(vc.GetButton("Fire"));
    EXPECT_TRUE(vc.GetButtonUp("Fire")) << "the last release still reports its edge";
    vc.clock().BeginFrame(4);
    EXPECT_FALSE(vc.GetButtonUp("Fire"));
}

TEST(VirtualControlsNames, AxesAndButtonsAreSeparate) {
    VirtualControls vc;
    vc.clock().BeginFrame(1);
    ControlHandle button = vc.RegisterButton("Fire", kStickA);
    ControlHandle axis = vc.RegisterAxis("Fire", kStickA);
    // Even the same owner and name give two handles, so removing the axis further down leaves the
    // press alone.
    EXPECT_NE(button, axis);
    vc.Press(button);
    EXPECT_FLOAT_EQ(vc.GetAxis("Fire"), 0.f);
    vc.SetAxis(axis, 0.9f);
    vc.Unregister(axis);
    EXPECT_TRUE(vc.GetButton("Fire"));
}

TEST(VirtualControlsErrors, BadCallsWarnAndChangeNothing) {
    VirtualControls vc;
    Log::ClearCapture();
    ControlHandle axis = vc.RegisterAxis("Horizontal", kStickA);
    ControlHandle button = vc.RegisterButton("Jump", kStickA);
    vc.SetAxis(axis, 0.5f);

    vc.SetAxis(axis, std::numeric_limits<float>::quiet_NaN());
    vc.SetAxis(axis, std::numeric_limits<float>::infinity());
    // Neither value was stored. A NaN that got in would spread through all arithmetic done with
    // the axis.
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.5f);

    vc.Press(axis);        // wrong kind
    vc.SetAxis(button, 1.f);
    EXPECT_FALSE(vc.GetButton("Jump"));

    ControlHandle stale = axis;
    vc.Unregister(axis);
    // Writing through a handle that was withdrawn warns, but withdrawing it again does not, so
    // cleanup code may run twice. That is why "not registered" is counted once below.
    vc.SetAxis(stale, 1.f);
    vc.Unregister(stale);  // twice: silently nothing
    EXPECT_FLOAT_EQ(vc.GetAxis("Horizontal"), 0.f);

    // An empty name is refused with a handle that tests as false.
    EXPECT_FALSE(vc.RegisterAxis("", kStickA));
    EXPECT_GE(Log::CountContaining("not a number", LogLevel::Warning), 2);
    EXPECT_GE(Log::CountContaining("registered as", LogLevel::Warning), 2);
    EXPECT_EQ(Log::CountContaining("not registered", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("without a name", LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine
