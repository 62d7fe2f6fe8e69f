// Properties a clip's property curves may drive, by name. "active" (one
// channel, on above 0.5) is built in, as are the UI's "CanvasGroup.alpha"
// (one channel) and "Graphic.color" (r, g, b, a); other modules register
// theirs at start-up. A property names a component type: when the target
// object has no such component the curve does nothing.
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct AnimatedProperty {
    int channels = 1;
    // Reads the current value into `out[channels]`; false when the object has
    // no such property.
    std::function<bool(const GameObject&, float* out)> read;
    std::function<void(GameObject&, const float* values)> write;
};

class AnimatedProperties {
public:
    static void Register(const std::string& name, AnimatedProperty property);
    static const AnimatedProperty* Find(const std::string& name);
};

}  // namespace engine
