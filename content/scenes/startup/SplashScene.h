// The splash scene: a progress bar while "Game" loads in the background.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kSplashLoaderObject = "LoadingGamePlay";
inline constexpr const char* kSplashProgress = "SplashCanvas/Progress";

void BuildSplashScene(engine::Scene& scene);

}  // namespace content
