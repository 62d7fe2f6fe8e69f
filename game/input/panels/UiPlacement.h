// Placing on-screen controls by screen point. The controls live on an
// overlay canvas, whose world space is the screen in pixels; distances are
// measured in the element's parent's units (the canvas's reference pixels).
#pragma once

#include "engine/math/Vector.h"
#include "engine/ui/layout/RectTransform.h"

// The element's pivot in world space, with the layout brought up to date.
engine::Vec3 WorldPositionOf(engine::RectTransform& element);
// Moves the element (through its anchored position) so its pivot lies at `world`.
void PlaceAt(engine::RectTransform& element, engine::Vec3 world);
// `to` - `from` in the units of the element's parent.
engine::Vec2 LocalDelta(engine::RectTransform& element, engine::Vec3 from, engine::Vec3 to);
// The world point `offset` parent units away from the element's pivot.
engine::Vec3 WorldAtOffset(engine::RectTransform& element, engine::Vec2 offset);
