// Loads a scene in the background behind a loading panel and a progress
// bar. The load is held back until it is ready (the engine then reports 0.9),
// and activated at once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/widgets/Slider.h"

class AsyncSceneLoader : public engine::Behaviour {
public:
    static constexpr float kReadyProgress = 0.9f;

    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::GameObject> m_Panel;  // may be empty
    float progress = 0.f;
    bool loading = false;

    void LoadScene(const std::string& scene);

    static void DeclareReceivers(engine::ReceiverTable& t);

private:
    engine::Routine Load(std::string scene);
};
