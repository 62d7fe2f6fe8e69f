// The down/up edge rule: a frame reader sees an edge during its frame only; a
// fixed-step reader sees it in exactly one fixed step, the first at or after
// the edge's frame, however many fixed steps the frames around it run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

struct LatchCase {
    const char* name;
    std::vector<int> stepsPerFrame;  // frame 1 first
    int pressFrame, releaseFrame;
};
void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.name; }

// One way of making the edges and of reading them.
struct Probe {
    const char* name;
    std::function<void(InputScript&, int press, int release)> script;
    std::function<bool()> down, up;
};

const Probe kProbes[] = {
    {"virtual button",
     [](InputScript& s, int p, int r) { s.Press(p, "Jump").Release(r, "Jump"); },
     [] { return Input::GetButtonDown("Jump"); }, [] { return Input::GetButtonUp("Jump"); }},
    {"key",
     [](InputScript& s, int p, int r) { s.KeyDown(p, KeyCode::Space).KeyUp(r, KeyCode::Space); },
     [] { return Input::GetKeyDown(KeyCode::Space); }, [] { return Input::GetKeyUp(KeyCode::Space); }},
    {"key through the key map",
     [](InputScript& s, int p, int r) { s.KeyDown(p, KeyCode::Space).KeyUp(r, KeyCode::Space); },
     [] { return Input::GetButtonDown("Jump"); }, [] { return Input::GetButtonUp("Jump"); }},
    {"mouse button",
     [](InputScript& s, int p, int r) { s.MouseDown(p, 1).MouseUp(r, 1); },
     [] { return Input::GetMouseButtonDown(1); }, [] { return Input::GetMouseButtonUp(1); }},
};

struct Seen {
    std::vector<int> frames;                     // frames whose frame reads were true
    std::vector<std::pair<int, int>> fixedSteps;  // (frame, step) whose fixed reads were true
};

// The first fixed step at or after `frame`, if the run has one.
std::optional<std::pair<int, int>> FirstStepFrom(const LatchCase& c, int frame) {
    for (int f = frame; f <= static_cast<int>(c.stepsPerFrame.size()); ++f)
        if (c.stepsPerFrame[static_cast<size_t>(f - 1)] > 0) return std::make_pair(f, 0);
    return std::nullopt;
}

std::pair<Seen, Seen> RunFrames(const LatchCase& c, const Probe& probe) {
    InputSystem input;
    probe.script(input.AddSource(std::make_unique<InputScript>()), c.pressFrame, c.releaseFrame);
    InputSystem::SetCurrent(&input);
    Seen down, up;
    for (int f = 1; f <= static_cast<int>(c.stepsPerFrame.size()); ++f) {
        input.BeginFrame(f);
        bool d = probe.down(), u = probe.up();  // read in the input phase...
        for (int s = 0; s < c.stepsPerFrame[static_cast<size_t>(f - 1)]; ++s) {
            input.BeginFixedStep();
            if (probe.down()) down.fixedSteps.emplace_back(f, s);
            if (probe.up()) up.fixedSteps.emplace_back(f, s);
            EXPECT_EQ(probe.down(), probe.down()) << "stable within a step";
            input.EndFixedStep();
        }
        EXPECT_EQ(d, probe.down()) << "...and the same after the fixed steps, frame " << f;
        EXPECT_EQ(u, probe.up()) << "frame " << f;
        if (d) down.frames.push_back(f);
        if (u) up.frames.push_back(f);
        input.EndFrame();
    }
    InputSystem::SetCurrent(nullptr);
    return {down, up};
}

class EdgeLatch : public testing::TestWithParam<LatchCase> {};

TEST_P(EdgeLatch, EachEdgeReachesFrameAndFixedReadersExactlyOnce) {
    const LatchCase& c = GetParam();
    for (const Probe& probe : kProbes) {
        SCOPED_TRACE(probe.name);
        auto [down, up] = RunFrames(c, probe);
        EXPECT_EQ(down.frames, std::vector<int>{c.pressFrame});
        EXPECT_EQ(up.frames, std::vector<int>{c.releaseFrame});

        auto expect = [](std::optional<std::pair<int, int>> step) {
            return step ? std::vector<std::pair<int, int>>{*step} : std::vector<std::pair<int, int>>{};
        };
        EXPECT_EQ(down.fixedSteps, expect(FirstStepFrom(c, c.pressFrame)));
        EXPECT_EQ(up.fixedSteps, expect(FirstStepFrom(c, c.releaseFrame)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EdgeLatch,
    testing::Values(
        LatchCase{"OneStepEachFrame", {1, 1, 1, 1, 1, 1}, 2, 4},
        LatchCase{"PressFrameRunsNoStep", {1, 0, 1, 1, 1, 1}, 2, 4},
        LatchCase{"PressFrameRunsThreeSteps", {1, 3, 3, 3, 1, 1}, 2, 3},
        LatchCase{"SeveralEmptyFramesCarryBothEdges", {1, 0, 0, 0, 2, 1}, 2, 3},
        LatchCase{"DownAndUpInOneFrame", {1, 1, 2, 1, 1, 1}, 3, 3},
        LatchCase{"NoStepEverAfterTheEdge", {1, 0, 0, 0, 0, 0}, 2, 4}),
    [](const testing::TestParamInfo<LatchCase>& info) { return std::string(info.param.name); });

// Edges made outside the input phase: in Update (after the frame's fixed
// steps) and inside a fixed step (after earlier readers of that step ran).
TEST(EdgeLatchTiming, LateEdgesGoToTheNextFixedStep) {
    InputSystem input;
    InputSystem::SetCurrent(&input);
    VirtualControls& vc = input.controls();
    ControlHandle jump = vc.RegisterButton("Jump", 5);

    input.BeginFrame(1);
    input.BeginFixedStep();
    input.EndFixedStep();
    vc.Press(jump);  // in Update
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    input.EndFrame();

    input.BeginFrame(2);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    input.BeginFixedStep();
    EXPECT_TRUE(Input::GetButtonDown("Jump")) << "the next fixed step, in the next frame";
    vc.Release(jump);  // in FixedUpdate
    EXPECT_FALSE(Input::GetButtonUp("Jump")) << "not in the step it was made in";
    input.EndFixedStep();
    EXPECT_TRUE(Input::GetButtonUp("Jump")) << "frame readers see it at once";
    input.BeginFixedStep();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    input.EndFixedStep();
    input.BeginFixedStep();
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    input.EndFixedStep();
    input.EndFrame();
    InputSystem::SetCurrent(nullptr);
}

}  // namespace
}  // namespace engine
