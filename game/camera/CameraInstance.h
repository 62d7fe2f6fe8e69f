// The camera root object "GameCamera" and the on-demand singletons under it
// (the input manager's "CameraInput", the mobile controls' "MobileControls",
// the camera collision's "TransparencyManager", the debug spheres' "DebugDraw").
// The root is the one noted, else the scene object named "GameCamera", else
// a new object of that name; it is held as a Ref, so a new scene finds or
// makes its own.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace Game::CameraUtils {

class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";

    static engine::GameObject& GetCameraRoot();

    // The first T under the root (the root itself and inactive children
    // included), else a new child `name` of the root with a new T on it.
    template <class T>
    static T& CreateInstance(std::string_view name) {
        engine::GameObject& root = GetCameraRoot();
        if (T* t = root.GetComponentInChildren<T>(true)) return *t;
        engine::GameObject* child = engine::GameObject::Create(std::string(name), &root.transform());
        return *child->AddComponent<T>();
    }
};

}  // namespace Game::CameraUtils
