// A headless input system with a script as its only source, driven the way
// Engine::Frame drives it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace engine {
// Readable failure messages for positions and deltas.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << v.ToString(); }
}  // namespace engine

namespace engine::testing_input {

class InputFixture : public ::testing::Test {
protected:
    explicit InputFixture(InputOptions options = {})
        : input(options), script(input.AddSource(std::make_unique<InputScript>())) {}

    void SetUp() override {
        InputSystem::SetCurrent(&input);
        Log::ClearCapture();
    }
    void TearDown() override { InputSystem::SetCurrent(nullptr); }

    // Phase 2 of the next frame only; the caller runs the rest.
    int Begin() {
        input.BeginFrame(++frame);
        return frame;
    }
    // A whole frame: input phase, `fixedSteps` fixed steps, end of frame.
    void Frame(int fixedSteps = 1) {
        Begin();
        for (int i = 0; i < fixedSteps; ++i) {
            input.BeginFixedStep();
            input.EndFixedStep();
        }
        input.EndFrame();
    }

    InputSystem input;
    InputScript& script;
    int frame = 0;
};

}  // namespace engine::testing_input
