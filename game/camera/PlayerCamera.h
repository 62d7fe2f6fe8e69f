// The player's third-person camera. For now only its free-look hold: a drag
// on the screen holds the view where the player left it until something ends
// the hold through StopTimer (the move stick pushed diagonally, a melee
// attack, an instant move of the hero). The follow rig comes with the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

class PlayerCamera : public engine::Behaviour {
public:
    // The camera of the scene, set when it is created (null before).
    static PlayerCamera* Instance() { return engine::Instance<PlayerCamera>::TryGet(); }

    bool stopTimer = false;   // a released drag may be ended
    bool isDragging = false;  // the free look holds the view
    bool valueNoted = true;   // the rig's pitch and yaw are to be noted at the next drag

    // Ends the free look when a released drag allows it; the next release
    // allows it again.
    void StopTimer();

protected:
    void Awake() override { engine::Instance<PlayerCamera>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerCamera>::Clear(this); }
};
