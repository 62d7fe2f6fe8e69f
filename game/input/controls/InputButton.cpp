/*
 * Forwards a named virtual button to a UI button, doing nothing if the name is empty or no button
 * is found.
 */
#include "game/input/controls/InputButton.h"

#include "engine/core/objects/GameObject.h"
#include "engine/input/Input.h"

void InputButton::Update() {
    if (InputButtonName.empty() || !engine::Input::GetButtonDown(InputButtonName)) return;
    if (!button.get()) button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (engine::Button* b = button.get()) b->Press();
}
