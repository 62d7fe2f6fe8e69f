// Named object templates: a builder runs once, lazily, into a dormant
// prototype (never active, never called back) that instances copy.
// Copies are named source + "(Clone)"; handles inside the copied tree are
// re-pointed at the copy.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Quat.h"

namespace engine {

class GameObject;
class Transform;

using TemplateBuilder = std::function<void(GameObject& root)>;

class Templates {
public:
    static void Register(const std::string& name, TemplateBuilder builder);
    static bool Exists(const std::string& name);
    // The prototype (built on first use), or null with a warning.
    static GameObject* Prototype(const std::string& name);
    static const std::string& TemplateOf(const GameObject& obj);
};

struct Placement {
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    Transform* parent = nullptr;
    bool worldPositionStays = true;
};

// Deep-copies a template or any object; an active copy wakes before return.
GameObject* Instantiate(const std::string& templateName, Placement placement = {});
GameObject* Instantiate(const GameObject& source, Placement placement = {});
GameObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);

}  // namespace engine
