// The demo scene's canvas: a button that counts its clicks into a label, a
// slider, and a radial fill the slider drives (through a bound call), plus a
// line of the game's CJK words to show the font atlas.
#pragma once

#include <string>

#include "engine/core/objects/Receivers.h"
#include "engine/ui/widgets/Text.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kDemoCanvasObject = "DemoCanvas";
inline constexpr const char* kDemoClickButton = "DemoCanvas/Panel/ClickButton";
inline constexpr const char* kDemoClickLabel = "DemoCanvas/Panel/ClickCount";
inline constexpr const char* kDemoSlider = "DemoCanvas/Panel/Slider";
inline constexpr const char* kDemoRadialFill = "DemoCanvas/Panel/RadialFill";

// Counts the button's clicks; bound to it by name ("CountClick").
class DemoClickCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    int clicks = 0;

    void CountClick();
    static std::string LabelFor(int clicks);
    static void DeclareReceivers(engine::ReceiverTable& t);
};

// Adds the demo canvas to the scene being built; returns its root object.
engine::GameObject& AddDemoCanvas(engine::Scene& scene);

}  // namespace content
