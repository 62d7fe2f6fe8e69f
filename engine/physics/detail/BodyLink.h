// The nearest Rigidbody on an object or above it, remembered between
// lookups: found again only after the hierarchy or a component list changed
// (GameObject::structureStamp) or the remembered body was marked for
// destruction, so it always answers what a fresh search would. A copy
// remembers nothing (it belongs to another object).
#pragma once

#include <cstdint>

#include "engine/core/objects/Object.h"

namespace engine {

class GameObject;
class Rigidbody;

namespace detail {

class BodyLink {
public:
    BodyLink() = default;
    BodyLink(const BodyLink&) {}
    BodyLink& operator=(const BodyLink&) {
        stamp_ = 0;
        return *this;
    }

    Rigidbody* Find(const GameObject& g) const;

private:
    mutable uint64_t stamp_ = 0;  // structure stamp of the last search, 0 for none
    mutable Ref<Rigidbody> body_;
};

}  // namespace detail
}  // namespace engine
