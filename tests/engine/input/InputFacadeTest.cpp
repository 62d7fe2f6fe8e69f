/*
 * Checks the static Input calls with and without a current InputSystem, then how the system itself
 * copes with failures. The first tests set or destroy the current system by hand, while the
 * InputFrame tests get theirs from InputFixture, which makes it current in SetUp and clears the
 * captured log. The InputFailures tests build a local system that is not made current, so they
 * read it directly instead of through Input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "InputFixture.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

using testing_input::InputFixture;

TEST(InputFacade, WithoutASystemEverythingIsNeutral) {
    InputSystem::SetCurrent(nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touches().empty());
    // A fingerId of -1 marks a touch that does not exist, because 0 is a valid finger.
    EXPECT_EQ(Input::GetTouch(0).fingerId, -1);
    EXPECT_FALSE(Input::touchSupported());
    EXPECT_EQ(Input::mousePosition(), Vec2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    // With no system the request has nowhere to go, so the lock still reads as off afterwards.
    Input::SetPointerLocked(true);
    EXPECT_FALSE(Input::pointerLocked());
    EXPECT_FALSE(Input::IsPointerClaimed(0));
}

TEST(InputFacade, DestroyingTheCurrentSystemDetachesIt) {
    {
        auto system = std::make_unique<InputSystem>();
        InputSystem::SetCurrent(system.get());
        EXPECT_EQ(InputSystem::Current(), system.get());
    }
    // Nobody called SetCurrent(nullptr): the destructor cleared the pointer, so the key read below
    // takes the neutral path instead of reaching a dead object.
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

class InputFrame : public InputFixture {};

TEST_F(InputFrame, OutOfRangeTouchWarnsAndReadsAsGone) {
    Begin();
    Touch t = Input::GetTouch(3);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(Log::CountContaining("GetTouch(3)", LogLevel::Warning), 1);
}

TEST_F(InputFrame, KeyNamesRoundTrip) {
    // Walks the codes from 0 to kKeyCodeCount - 1. Two keys sharing one name would fail here,
    // since a name can parse back to just one of them.
    for (size_t i = 0; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::Alpha1), "Alpha1");
    EXPECT_EQ(ParseKeyCode("escape"), std::nullopt);
}

// A broken source or pointer handler logs; the frame and the other sources go on.
class ThrowingSource final : public InputSource {
public:
    void Poll(int, InputFeed&) override { throw std::runtime_error("device gone"); }
};

TEST(InputFailures, AFailingSourceOrHandlerDoesNotStopTheFrame) {
    Log::ClearCapture();
    InputSystem input;
    // The failing source is added first, so the Space press from the script shows that polling
    // goes on past the exception.
    input.AddSource(std::make_unique<ThrowingSource>());
    input.AddSource(std::make_unique<InputScript>()).KeyDown(1, KeyCode::Space);
    input.SetPointerHandler([](InputSystem&) { throw std::runtime_error("ui broke"); });
    input.BeginFrame(1);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.controls().GetButtonDown("Jump")) << "the key map still ran";
    EXPECT_EQ(Log::CountContaining("device gone", LogLevel::Error), 1);
    EXPECT_EQ(Log::CountContaining("ui broke", LogLevel::Error), 1);
}

TEST(InputFailures, UnbalancedFixedStepsAreClosed) {
    Log::ClearCapture();
    InputSystem input;
    input.BeginFrame(1);
    input.BeginFixedStep();
    input.EndFrame();
    EXPECT_FALSE(input.inFixedStep());
    input.BeginFrame(2);
    input.BeginFixedStep();
    // Frame 2 gets no EndFrame, so BeginFrame(3) has to close the open step itself. Together with
    // the step closed by EndFrame in frame 1 this makes the two warnings.
    input.BeginFrame(3);
    EXPECT_FALSE(input.inFixedStep());
    EXPECT_EQ(Log::CountContaining("inside a fixed step", LogLevel::Warning), 2);
}

}  // namespace
}  // namespace engine
