// Holds a pause request on the time scale while its object is shown: the
// HUD's offers and panels that freeze the game carry one. Hiding the object
// releases only this request and writes the plain time scale 1, so another
// panel still shown keeps the game paused.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"

namespace Game::UI {

class PauseWhileShown final : public engine::Behaviour {
public:
    // Shows or hides `target`, giving it the component first.
    static void Show(engine::GameObject* target, bool shown) {
        if (!target) return;
        if (!target->GetComponent<PauseWhileShown>()) {
            if (!shown) target->SetActive(false);  // hidden before it holds anything
            target->AddComponent<PauseWhileShown>();
        }
        target->SetActive(shown);
    }

    bool holding() const { return request_.active(); }

protected:
    void OnEnable() override { request_ = engine::TimeScale::Pause(); }
    void OnDisable() override {
        if (!request_.active()) return;
        request_.Release();
        engine::Time::SetTimeScale(1.f);
    }

private:
    engine::TimeScaleRequest request_;
};

}  // namespace Game::UI
