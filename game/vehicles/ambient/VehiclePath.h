// A second-layer path: the parent of one chain of nodes, in child order.
// Authoring (a library call the scene builder runs, since the game has no
// editor) names child k (from 1) "k", gives it a NodeTraffic and links it to
// the children named k - 1 and k + 1. When the path starts at run time every
// node takes the mode of the first child, so a mode an intersection wrote on
// a path's first node spreads to the whole path and a mode written on any
// other node is overwritten.
//
// SortPaths and SortWays rename the children of their object "Path-n" and
// "Way-n" (n from 1, in child order), also as library calls.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

class VehiclePath : public engine::Behaviour {
public:
    engine::Color pathColor{1.f, 1.f, 0.f, 1.f};
    engine::Ref<engine::Transform> firstNode;

    // The authoring step: names, node components and links of the children.
    void AuthorPath();
    // Draws the chain with the engine's debug lines (development builds).
    void DrawPath() const;

protected:
    void Start() override;
};

class SortPaths : public engine::Behaviour {
public:
    void Sort();
};

class SortWays : public engine::Behaviour {
public:
    void Sort();
};

// Names the children of `parent` prefix + position (from 1), in child order.
void NameChildrenInOrder(engine::GameObject& parent, const char* prefix);
