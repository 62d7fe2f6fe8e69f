#include "game/foundation/MainThreadExecuter.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/loop/MainThreadQueue.h"

namespace Game::GlobalComponent {

namespace {

engine::MainThreadQueue& Runnables() {
    static engine::MainThreadQueue queue;  // thread-safe first use
    return queue;
}

using TheInstance = engine::Instance<MainThreadExecuter>;

}  // namespace

MainThreadExecuter* MainThreadExecuter::Instance() { return TheInstance::TryGet(); }

void MainThreadExecuter::Run(Runnable runnable) { Runnables().Post(std::move(runnable)); }

size_t MainThreadExecuter::PendingCount() { return Runnables().size(); }

void MainThreadExecuter::Awake() {
    MainThreadExecuter* existing = TheInstance::TryGet();
    if (existing && existing != this) {
        // the first executer wins; this scene's copy goes away with its object
        Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    TheInstance::Set(this);
}

void MainThreadExecuter::Update() {
    if (TheInstance::TryGet() != this || RunsPerFrame <= 0) return;
    // taken under the queue's lock, run outside it; a throwing action ends
    // this frame's drain and the rest wait for the next frame
    Runnables().Drain(RunsPerFrame);
}

void MainThreadExecuter::OnDestroy() { TheInstance::Clear(this); }

}  // namespace Game::GlobalComponent
