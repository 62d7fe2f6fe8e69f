/*
 * Converts between world points and the units of an element's parent by way of the parent's
 * transform; without a parent, world units serve directly.
 */
#include "game/input/panels/UiPlacement.h"

#include "engine/core/objects/Transform.h"

using engine::Vec2;
using engine::Vec3;

Vec3 WorldPositionOf(engine::RectTransform& element) {
    element.SyncChain();
    return element.transform().position();
}

void PlaceAt(engine::RectTransform& element, Vec3 world) {
    element.SyncChain();
    engine::Transform* parent = element.transform().parent();
    Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
    Vec3 now = element.transform().localPosition();
    // The shift is added, since anchored and local positions can have different origins: with
    // local x going from 100 to 130, an anchored x of 20 becomes 50.
    element.SetAnchoredPosition(element.anchoredPosition() + Vec2(local.x - now.x, local.y - now.y));
}

Vec2 LocalDelta(engine::RectTransform& element, Vec3 from, Vec3 to) {
    engine::Transform* parent = element.transform().parent();
    if (!parent) return {to.x - from.x, to.y - from.y};
    // Subtracting two converted points cancels the parent's position: under a scale of 2, 10
    // pixels become 5 units.
    Vec3 a = parent->InverseTransformPoint(from), b = parent->InverseTransformPoint(to);
    return {b.x - a.x, b.y - a.y};
}

Vec3 WorldAtOffset(engine::RectTransform& element, Vec2 offset) {
    element.SyncChain();
    engine::Transform* parent = element.transform().parent();
    Vec3 local = element.transform().localPosition() + Vec3(offset.x, offset.y, 0.f);
    return parent ? parent->TransformPoint(local) : local;
}
