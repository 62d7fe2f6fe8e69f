// The start-up scene: the objects that live for the whole run (the main-thread
// hand-over) are made here and survive every later load.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMainThreadExecuterObject = "MainThreadExecuter";

void BuildStartupScene(engine::Scene& scene);

}  // namespace content
