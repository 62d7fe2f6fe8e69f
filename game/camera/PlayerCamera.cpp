#include "game/camera/PlayerCamera.h"

void PlayerCamera::StopTimer() {
    if (stopTimer) {
        isDragging = false;
        valueNoted = true;
    }
    stopTimer = false;
}
