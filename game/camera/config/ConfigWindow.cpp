// Config's live tuning window: one control per parameter of the shown modes,
// and the transition times; a change is written back into the mode's table.
#include <imgui.h>

#include <string>
#include <vector>

#include "game/camera/config/Config.h"
#include "game/camera/utils/GUIUtils.h"

using Game::CameraUtils::GUIUtils;

namespace {
constexpr float kModeSeparatorHeight = 23.f;  // px
// Bounds the slider only; a longer time in a file is still read as it stands.
constexpr float kMaxTransition = 2.f;         // s
}  // namespace

// Draws from the live tables each frame and edits local copies; only a control that reports a
// change calls the setter for its kind.
void Config::GUIWindow(int id) {
    // Every ImGui call below needs a current context, so without one nothing is drawn.
    if (!ImGui::GetCurrentContext()) return;
    // Position and size apply only when ImGui has no stored state for the window, so the user's
    // own placement is kept.
    ImGui::SetNextWindowPos(ImVec2(WindowPos.x, WindowPos.y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(WindowSize.x, WindowSize.y), ImGuiCond_FirstUseEver);
    // ImGui hides the text from "##" on but counts it in the window's identity, so the title shows
    // just the class name.
    const std::string title = std::string(ClassName()) + "##" + std::to_string(id);
    if (ImGui::Begin(title.c_str())) {
        ImGui::BeginChild("scroll");
        // "All" takes index 0, which shifts every mode up by one: ModeIndex 2 shows the mode at m
        // = 1.
        std::vector<std::string> labels{"All"};
        for (const auto& [mode, unused] : Params) labels.push_back(mode);
        GUIUtils::Selection("Show modes", labels, ModeIndex);

        for (size_t m = 0; m < Params.size(); ++m) {
            if (ModeIndex != 0 && static_cast<size_t>(ModeIndex) != m + 1) continue;
            // Mode and key are copied, not referenced, because they are passed to setters that may
            // change the table they come from.
            const std::string mode = Params.entry(m).first;
            GUIUtils::Separator(mode, kModeSeparatorHeight);
            const ParamTable& table = Params.entry(m).second;
            for (size_t k = 0; k < table.size(); ++k) {
                const std::string key = table.entry(k).first;
                const Param* p = table.entry(k).second.get();
                if (!p) continue;
                bool changed = false;
                // The static casts rely on Type() naming the real class of the parameter; a new
                // kind needs its own case here or it gets no control.
                switch (p->Type()) {
                    case ConfigValue::Bool: {
                        bool v = static_cast<const BoolParam*>(p)->value;
                        if ((changed = GUIUtils::Toggle(key, v))) SetBool(mode, key, v);
                        break;
                    }
                    case ConfigValue::Range: {
                        const auto* r = static_cast<const RangeParam*>(p);
                        float v = r->value;
                        // Only the value can be edited; the limits come from the defaults or the
                        // file.
                        if ((changed = GUIUtils::SliderEdit(key, r->min, r->max, v))) SetFloat(mode, key, v);
                        break;
                    }
                    case ConfigValue::Vector3: {
                        engine::Vec3 v = static_cast<const Vector3Param*>(p)->value;
                        if ((changed = GUIUtils::Vector3(key, v))) SetVector3(mode, key, v);
                        break;
                    }
                    case ConfigValue::Vector2: {
                        engine::Vec2 v = static_cast<const Vector2Param*>(p)->value;
                        if ((changed = GUIUtils::Vector2(key, v))) SetVector2(mode, key, v);
                        break;
                    }
                    case ConfigValue::String: {
                        std::string v = static_cast<const StringParam*>(p)->value;
                        if ((changed = GUIUtils::String(key, v))) SetString(mode, key, v);
                        break;
                    }
                    case ConfigValue::Selection: {
                        const auto* s = static_cast<const SelectionParam*>(p);
                        int v = s->index;
                        // Here value is the list of options and v the chosen index, so the setter
                        // receives a position, not a name.
                        if ((changed = GUIUtils::Selection(key, s->value, v))) SetSelection(mode, key, v);
                        break;
                    }
                }
                // The breaks in the switch leave only the switch, so the flag is needed to end the
                // key loop. The remaining keys of this mode are missing for one frame; later modes
                // are still drawn.
                if (changed) break;  // the table may have a new entry: draw it next pass
            }
        }

        if (Params.size() > 1) {
            if (!showTransitions) GUIUtils::Separator("", 1.f);
            GUIUtils::Toggle("Show transitions", showTransitions);
            if (showTransitions) {
                GUIUtils::Separator("Transitions", kModeSeparatorHeight);
                for (auto& [mode, seconds] : Transitions) {
                    float v = seconds;
                    if (GUIUtils::SliderEdit(mode, 0.f, kMaxTransition, v)) {
                        // Written straight into the map, as no setter is involved, and the loop
                        // then ends for this frame.
                        seconds = v;
                        break;
                    }
                }
            }
        }
        ImGui::EndChild();
    }
    // ImGui requires End even when Begin returned false for a collapsed window, so it stands
    // outside the condition, while EndChild pairs with BeginChild inside it.
    ImGui::End();
}
