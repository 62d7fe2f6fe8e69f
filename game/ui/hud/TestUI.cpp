/*
 * Runs a per-frame test driver: Update posts log messages on a timer and turns two objects, each
 * behind a flag that a receiver flips by name.
 */
#include "game/ui/hud/TestUI.h"

#if HEROCITY_DEVELOPMENT_BUILD

#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/ui/log/InGameLogManager.h"

namespace Game::UI {

void TestUI::Update() {
    if (work) {
        timer += engine::Time::deltaTime();
        if (timer >= kMessagePeriod) {
            // Reset even when there is no log manager, so a missing log costs that message and
            // does not make the next one come early.
            timer = 0.f;
            if (auto* log = GlobalComponent::InGameLogManager::TryInstance()) {
                log->RegisterNewMessage(GlobalComponent::MessageType::Gems, "geeeeems");
            }
        }
    }
    auto spin = [](const engine::Ref<engine::GameObject>& o, float degrees) {
        if (engine::GameObject* g = o.get()) {
            // The angle is a step per frame, not scaled by frame time: 15 degrees at 60 frames a
            // second is 900 degrees a second.
            g->transform().SetRotation(g->transform().rotation() * engine::Quat::Euler(0.f, 0.f, degrees));
        }
    };
    if (rotate) spin(UIObject, 15.f);
    if (rotateCanvas) spin(UIObjectOnCanvas, 10.f);
}

void TestUI::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Work", &TestUI::Work);
    t.Add("Rotate", &TestUI::Rotate);
    t.Add("RotateCanvas", &TestUI::RotateCanvas);
}

}  // namespace Game::UI

#endif  // HEROCITY_DEVELOPMENT_BUILD
