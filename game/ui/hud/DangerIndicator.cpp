/*
 * Shows a warning panel and swings its image's alpha between two limits. Activate and Deactivate
 * switch IsActive, which gates Update; Update either advances the running fade or, once it has
 * ended, starts the opposite one through CrossFade.
 */
#include "game/ui/hud/DangerIndicator.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"

namespace Game::UI {

DangerIndicator* DangerIndicator::Instance() { return engine::Instance<DangerIndicator>::Find(); }

void DangerIndicator::Awake() {
    if (!engine::Instance<DangerIndicator>::exists()) engine::Instance<DangerIndicator>::Set(this);
    // An indicator already marked active keeps its panel shown through waking.
    if (engine::GameObject* p = Panel.get(); p && !IsActive) p->SetActive(false);
}

engine::Graphic* DangerIndicator::image() const {
    engine::GameObject* p = Panel.get();
    return p ? p->GetComponent<engine::Graphic>() : nullptr;
}

void DangerIndicator::CrossFade(float to) {
    engine::Graphic* g = image();
    if (!g) return;
    // Starting from the alpha now on screen avoids a jump.
    fadeFrom_ = g->canvasAlpha;
    fadeTo_ = to;
    fadeTime_ = 0.f;
    fading_ = true;
}

void DangerIndicator::Update() {
    if (!IsActive) return;
    engine::Graphic* g = image();
    if (!g) return;
    if (fading_) {
        fadeTime_ += engine::Time::deltaTime();
        // A Duration of zero or less finishes in one step and avoids the division. Fading from 1
        // to 0 over 2 s, 0.5 s in gives k = 0.25 and alpha 0.75.
        const float k = Duration > 0.f ? std::min(1.f, fadeTime_ / Duration) : 1.f;
        g->canvasAlpha = fadeFrom_ + (fadeTo_ - fadeFrom_) * k;
        if (k >= 1.f) fading_ = false;
        return;
    }
    // increase records the direction last taken, so each limit triggers one turn even if the alpha
    // stays there.
    if (g->canvasAlpha >= MaxAlpha && increase) {
        CrossFade(MinAlpha);
        increase = false;
    } else if (g->canvasAlpha <= MinAlpha && !increase) {
        CrossFade(MaxAlpha);
        increase = true;
    }
}

void DangerIndicator::OnDestroy() { engine::Instance<DangerIndicator>::Clear(this); }

void DangerIndicator::Activate(const std::string& message) {
    // A second call while active keeps the first message; Deactivate must come first to change it.
    if (IsActive) return;
    if (engine::Text* t = Text.get()) t->text = message;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
    IsActive = true;
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
    // The fade's progress is kept, so the next Activate carries on from the same point of the
    // pulse.
    IsActive = false;
}

}  // namespace Game::UI
