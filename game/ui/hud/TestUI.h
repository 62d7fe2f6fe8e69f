// A development aid for the UI: while `work` is on it posts a gems message
// to the log once a second; `rotate` and `rotateCanvas` spin a world object
// (15 degrees a frame) and an object on the canvas (10 degrees a frame).
// Only development builds have it: a release build compiles none of it.
#pragma once

#if HEROCITY_DEVELOPMENT_BUILD

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"

namespace Game::UI {

class TestUI : public engine::Behaviour {
public:
    static constexpr float kMessagePeriod = 1.f;  // s
    engine::Ref<engine::GameObject> UIObject;
    engine::Ref<engine::GameObject> UIObjectOnCanvas;
    bool work = false;
    bool rotate = false;
    bool rotateCanvas = false;
    float timer = 0.f;

    void Work() { work = !work; }
    void Rotate() { rotate = !rotate; }
    void RotateCanvas() { rotateCanvas = !rotateCanvas; }
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Update() override;
};

}  // namespace Game::UI

#endif  // HEROCITY_DEVELOPMENT_BUILD
