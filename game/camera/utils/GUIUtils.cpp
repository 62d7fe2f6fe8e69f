/*
 * Draws labelled edit rows for the tuning window. Each control first calls Label, which opens an
 * ID scope; on true the caller must reach EndLabel, while false means that no context exists and
 * nothing was pushed, so it returns at once. Text and vectors are edited in a local copy and
 * written back only when they count as changed.
 */
#include "game/camera/utils/GUIUtils.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <imgui.h>

namespace Game::CameraUtils {

namespace {

bool Label(const std::string& label) {
    if (!ImGui::GetCurrentContext()) return false;
    // The label as ID keeps fixed names such as "##slider" apart between rows, so rows in one
    // scope need different labels.
    ImGui::PushID(label.c_str());
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine(GUIUtils::labelMaxWidth);
    return true;
}

void EndLabel() { ImGui::PopID(); }

}  // namespace

bool GUIUtils::SliderEdit(const std::string& label, float min, float max, float& value) {
    if (!Label(label)) return false;
    const float before = value;
    // The slider takes 65% of the width left after the label, and the -1 below gives the field the
    // rest.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.65f);
    ImGui::SliderFloat("##slider", &value, min, max);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.f);
    ImGui::InputFloat("##field", &value);
    // The field accepts numbers outside the range, so the clamp follows both controls. Ordering
    // the limits keeps std::clamp valid: for 10..0 a typed 15 becomes 10. A value that came in out
    // of range is also pulled in and reported as changed.
    value = std::clamp(value, std::min(min, max), std::max(min, max));
    EndLabel();
    return value != before;
}

bool GUIUtils::Toggle(const std::string& label, bool& value) {
    if (!Label(label)) return false;
    const bool changed = ImGui::Checkbox("##toggle", &value);
    EndLabel();
    return changed;
}

bool GUIUtils::String(const std::string& label, std::string& text) {
    if (!Label(label)) return false;
    std::array<char, 256> buffer{};
    // Copying at most 255 bytes leaves the zeroed last byte as the terminator.
    std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
    ImGui::SetNextItemWidth(-1.f);
    const bool edited = ImGui::InputText("##text", buffer.data(), buffer.size());
    EndLabel();
    if (!edited || text == buffer.data()) return false;
    text = buffer.data();
    return true;
}

bool GUIUtils::Vector2(const std::string& label, engine::Vec2& v) {
    if (!Label(label)) return false;
    float xy[2] = {v.x, v.y};
    ImGui::SetNextItemWidth(-1.f);
    ImGui::InputFloat2("##v2", xy);
    EndLabel();
    const engine::Vec2 moved{xy[0], xy[1]};
    // A zero z on both sides lets the three-component test serve here.
    if (!Moved({v.x, v.y, 0.f}, {moved.x, moved.y, 0.f})) return false;
    v = moved;
    return true;
}

bool GUIUtils::Vector3(const std::string& label, engine::Vec3& v) {
    if (!Label(label)) return false;
    float xyz[3] = {v.x, v.y, v.z};
    ImGui::SetNextItemWidth(-1.f);
    ImGui::InputFloat3("##v3", xyz);
    EndLabel();
    const engine::Vec3 moved{xyz[0], xyz[1], xyz[2]};
    if (!Moved(v, moved)) return false;
    v = moved;
    return true;
}

bool GUIUtils::Selection(const std::string&, const std::vector<std::string>&, int&) { return false; }

void GUIUtils::Separator(const std::string& label, float height) {
    if (!ImGui::GetCurrentContext()) return;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::GetWindowDrawList()->AddRectFilled(start, ImVec2(start.x + width, start.y + height),
                                              IM_COL32(60, 60, 70, 255));
    // The label is drawn only if a text line fits; in a box 20 high a line of 14 starts 3 down.
    if (!label.empty() && height >= ImGui::GetTextLineHeight())
        ImGui::GetWindowDrawList()->AddText(ImVec2(start.x + 4.f, start.y + (height - ImGui::GetTextLineHeight()) * 0.5f),
                                            IM_COL32(255, 255, 255, 255), label.c_str());
    // Draw-list calls do not advance the layout, so this reserves the box's space for the next
    // widget to start below.
    ImGui::Dummy(ImVec2(width, height));
}

}  // namespace Game::CameraUtils
