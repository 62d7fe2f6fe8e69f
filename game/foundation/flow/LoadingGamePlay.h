// The splash scene's loader: starts loading its scene in the background when
// enabled, shows the progress and lets the scene in once it is ready.
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/widgets/Slider.h"

class LoadingGamePlay : public engine::Behaviour {
public:
    static constexpr float kReadyProgress = 0.9f;

    std::string scene;
    float progress = 0.f;
    std::shared_ptr<engine::AsyncOperation> async;  // the running load
    engine::Ref<engine::Slider> ProgressBar;

protected:
    void OnEnable() override;
    void Update() override;
};
