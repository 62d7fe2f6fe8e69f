// The hand-over point for work that arrives on other threads (ad network
// completions): actions queued from any thread run on the main thread, in
// order, at most RunsPerFrame per frame.
//
// The queue is process-wide and made on first use, so an action queued
// before any executer exists (an ad reward during start-up) is kept and runs
// once one does; the executer only drains it. The first executer survives
// scene loads; later copies destroy their object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent {

using Runnable = std::function<void()>;

class MainThreadExecuter final : public engine::Behaviour {
public:
    static constexpr int32_t kDefaultRunsPerFrame = 5;

    int32_t RunsPerFrame = kDefaultRunsPerFrame;  // most actions run in one frame

    // The live executer or null.
    static MainThreadExecuter* Instance();
    // Queues one action. Any thread.
    static void Run(Runnable runnable);
    // Actions waiting to run. Any thread.
    static size_t PendingCount();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Game::GlobalComponent
