// Clips the drawing and the pointer hits of everything below it to its own
// rectangle (scroll views). A Mask also chooses whether its own graphic shows.
#pragma once

#include "engine/core/objects/Component.h"

namespace engine {

class RectMask2D : public Behaviour {};

class Mask : public RectMask2D {
public:
    bool showMaskGraphic = true;
};

}  // namespace engine
