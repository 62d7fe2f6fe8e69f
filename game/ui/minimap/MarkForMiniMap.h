// A mark on the mini-map. So far whether its icon is drawn; drawing, the
// arrow and the rotation come with the mini-map.
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::UI {

class MarkForMiniMap : public engine::Behaviour {
public:
    bool drawing = false;  // the icon shows
    void ShowIcon() { drawing = true; }
    void HideIcon() { drawing = false; }
};

}  // namespace Game::UI
