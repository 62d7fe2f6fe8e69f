// Immediate-mode widgets of the live camera tuning window, on Dear ImGui: a
// label labelMaxWidth pixels wide followed by the control; each returns
// whether the value changed. Call them only while a GUI frame is open (from
// OnGUI); without a GUI context they do nothing and report no change.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace Game::CameraUtils {

class GUIUtils {
public:
    static inline float labelMaxWidth = 130.f;  // px
    static constexpr float kVectorEpsilon = 0.00001f;

    // The value is clamped to min..max.
    static bool SliderEdit(const std::string& label, float min, float max, float& value);
    static bool Toggle(const std::string& label, bool& value);
    static bool String(const std::string& label, std::string& text);
    // Changed when the vector moved by more than kVectorEpsilon.
    static bool Vector2(const std::string& label, engine::Vec2& v);
    static bool Vector3(const std::string& label, engine::Vec3& v);
    // An editing aid only: shows nothing and never reports a change.
    static bool Selection(const std::string& label, const std::vector<std::string>& labels, int& index);
    // A full-width box with the label.
    static void Separator(const std::string& label, float height);

    // Whether the vectors differ by more than kVectorEpsilon.
    static bool Moved(engine::Vec3 a, engine::Vec3 b) { return (a - b).magnitude() > kVectorEpsilon; }
};

}  // namespace Game::CameraUtils
