// The player's aim. So far the crosshair's start point on the screen, which
// jumps face: the screen centre until the crosshair lands.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Vector.h"
#include "engine/render/Screen.h"
#include "game/combat/targets/TargetController.h"

namespace Game::Combat {

class TargetManager : public engine::Behaviour {
public:
    static TargetManager* TryInstance() { return engine::Instance<TargetManager>::TryGet(); }

    // Screen pixels from the bottom-left.
    static engine::Vec3 CrosshairStart() {
        return {float(engine::Screen::width()) * 0.5f, float(engine::Screen::height()) * 0.5f, 0.f};
    }

    // Rope aim: the screen point the rope is shot through (the crosshair's
    // start until the crosshair moves), and the camera's target finder,
    // taken from the player camera's camera when the aim starts.
    engine::Vec3 RopeAimPosition() const { return CrosshairStart(); }
    engine::Ref<TargetController> mainTargetController;

    // The crosshair flags the hero's step and melee hand-off set, and what
    // the gun ray hits (set by the scene; the aim itself lands later).
    bool UseAutoAim = false;
    bool MoveCrosshair = false;
    bool ColorCrosshair = false;
    bool HideCrosshair = false;
    static inline uint32_t ShootingLayerMask = ~0u;
    bool HasAutoAimTarget() const { return false; }

protected:
    void Start() override;
    void Awake() override { engine::Instance<TargetManager>::Set(this); }
    void OnDestroy() override { engine::Instance<TargetManager>::Clear(this); }
};

}  // namespace Game::Combat
