// The screen marks of the HUD. So far the static mark that the quest arrow
// sets: its target and whether it shows; the views come with the HUD helpers.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"

namespace Game::UI {

class UIMarkManager : public engine::Behaviour {
public:
    static UIMarkManager* Instance() { return engine::Instance<UIMarkManager>::TryGet(); }
    static bool InstanceExist() { return Instance() != nullptr; }

    engine::Ref<engine::Transform> TargetStaticMark;  // what the static mark points at
    bool staticMarkActive = false;

    // Shows or hides the static mark (only on a change).
    void ActivateStaticMark(bool on) {
        if (staticMarkActive != on) staticMarkActive = on;
    }

protected:
    void Awake() override { engine::Instance<UIMarkManager>::Set(this); }
    void OnDestroy() override { engine::Instance<UIMarkManager>::Clear(this); }
};

}  // namespace Game::UI
