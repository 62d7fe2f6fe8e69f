#include "game/camera/CursorLocking.h"

#include "engine/core/objects/Instance.h"
#include "engine/input/Input.h"

namespace Game::CameraUtils {

bool CursorLocking::IsLocked() { return engine::Input::pointerLocked(); }

CursorLocking* CursorLocking::instance() { return engine::Instance<CursorLocking>::TryGet(); }

void CursorLocking::Awake() { engine::Instance<CursorLocking>::Set(this); }

void CursorLocking::OnDestroy() { engine::Instance<CursorLocking>::Clear(this); }

void CursorLocking::Update() {
    if (LockKey != engine::KeyCode::None && engine::Input::GetKeyDown(LockKey)) LockCursor = true;
    if (UnlockKey != engine::KeyCode::None && engine::Input::GetKeyDown(UnlockKey)) LockCursor = false;
    Compatibility::LockCursor(LockCursor);
}

void CursorLocking::Lock() {
    LockCursor = true;
    Compatibility::LockCursor(true);
}

void CursorLocking::Unlock() {
    LockCursor = false;
    Compatibility::LockCursor(false);
}

// Relative mouse mode hides the pointer itself; there is no separate cursor
// visibility in the platform layer, so showing follows the lock.
void Compatibility::SetCursorVisible(bool /*visible*/) {}
void Compatibility::LockCursor(bool locked) { engine::Input::SetPointerLocked(locked); }
bool Compatibility::IsCursorLocked() { return engine::Input::pointerLocked(); }

}  // namespace Game::CameraUtils
