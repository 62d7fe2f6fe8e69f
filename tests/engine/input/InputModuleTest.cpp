/*
 * Runs a scripted jump press through the whole engine and checks that Update and FixedUpdate each
 * see its down edge once, whatever the ratio of fixed steps to frames.
 */
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/time/Time.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Counts jump presses as a fixed-step reader (the bicycle jump) and as a frame reader.
class JumpReader : public Behaviour {
public:
    int fixedDowns = 0;
    int frameDowns = 0;

protected:
    void FixedUpdate() override { fixedDowns += Input::GetButtonDown("Jump") ? 1 : 0; }
    void Update() override { frameDowns += Input::GetButtonDown("Jump") ? 1 : 0; }
};

class InputModuleTest : public test::HeadlessTest {};

}  // namespace

TEST_F(InputModuleTest, ScriptedPressReachesFrameAndFixedReadersOnceInTheRunningEngine) {
    struct Case {
        double fixedStep;  // frames of 1/60 s run 0 or several fixed steps
        const char* what;
    };
    for (Case c : {Case{0.05, "some frames run no fixed step"}, Case{0.005, "frames run three fixed steps"}}) {
        // A fresh engine for each case keeps the previous reader and script out of the counts.
        RestartEngine();
        auto& input = engine().RequireModule<InputModule>();
        auto& script = input.system().AddSource(std::make_unique<InputScript>());
        script.Press(3, "Jump").Release(10, "Jump");
        Time::SetFixedDeltaTime(static_cast<float>(c.fixedStep));
        auto* reader = GameObject::Create("reader")->AddComponent<JumpReader>();
        // 30 frames last 0.5 s. At 0.05 s a step comes every third frame, so the edge must wait
        // for one; at 0.005 s several steps share a frame and just one may see it.
        Step(30);
        EXPECT_EQ(reader->frameDowns, 1) << c.what;
        EXPECT_EQ(reader->fixedDowns, 1) << c.what;
        EXPECT_FALSE(Input::GetButton("Jump"));
    }
}
