/*
 * Writes the stat's current value into a text widget found once in Awake; without one the
 * component disables itself and redraws do nothing.
 */
#include "game/character/stats/StatText.h"

#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"

namespace Game::Character::Stats {

void StatText::Awake() {
    text_ = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    if (!text_.get()) SetEnabled(false);
}

void StatText::UpdateDisplayValue() {
    if (engine::Text* t = text_.get()) t->text = engine::Format("{0:F0}", current);
}

}  // namespace Game::Character::Stats
