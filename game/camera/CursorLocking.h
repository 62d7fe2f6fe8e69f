// The pointer lock of the desktop (relative mouse mode), over the engine's
// pointer lock. Each frame it locks or unlocks as `LockCursor` says, then
// `LockKey` locks and `UnlockKey` unlocks, and `IsLocked` reports the lock.
// On a phone nothing locks the pointer. The platform hides the pointer
// while it is locked and shows it otherwise.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/input/KeyCode.h"

namespace Game::CameraUtils {

class CursorLocking : public engine::Behaviour {
public:
    bool LockCursor = false;
    engine::KeyCode LockKey = engine::KeyCode::None;
    engine::KeyCode UnlockKey = engine::KeyCode::None;  // None: no key

    // True while the pointer is locked (refreshed each frame by the component,
    // and at once by Lock and Unlock).
    static bool IsLocked();
    static CursorLocking* instance();

    void Lock();
    void Unlock();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

// The same platform calls, for code without the component.
class Compatibility {
public:
    static void SetCursorVisible(bool visible);
    static void LockCursor(bool locked);
    static bool IsCursorLocked();
};

}  // namespace Game::CameraUtils
