/*
 * Shows one full-screen text panel at a time and calls its callback when the panel closes. The
 * constructor hooks Present into the SdkModule, OnRender draws the panel each frame, and both lead
 * to Close, which ends it. A set close_ is what marks a panel as open.
 */
#include "engine/sdk/StandInOverlay.h"

#include <imgui.h>

#include "engine/render/RenderModule.h"
#include "engine/sdk/SdkModule.h"

namespace engine {

StandInOverlay::StandInOverlay() {
    SdkModule::Get().presenter = [this](const std::string& text, std::function<void()> close) {
        Present(text, std::move(close));
    };
}

void StandInOverlay::Present(const std::string& text, std::function<void()> close) {
    RenderModule* render = RenderModule::TryCurrent();
    if (close_) Close();  // one panel at a time: a new one closes the old
    text_ = text;
    close_ = std::move(close);
    if (!render || !render->window()) Close();
}

void StandInOverlay::Close() {
    // The panel's state is cleared before the callback runs, so the callback can present the next
    // panel without having it wiped here.
    auto close = std::move(close_);
    close_ = nullptr;
    text_.clear();
    if (close) close();
}

void StandInOverlay::OnRender() {
    if (!close_) return;
    RenderModule* render = RenderModule::TryCurrent();
    if (!render || !render->window()) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::SetNextWindowBgAlpha(0.9f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoNav;
    // Close waits until after ImGui::End, so the callback never runs inside a half-built window.
    bool closeNow = false;
    if (ImGui::Begin("##standin", nullptr, flags)) {
        ImVec2 textSize = ImGui::CalcTextSize(text_.c_str());
        ImGui::SetCursorPos(ImVec2((io.DisplaySize.x - textSize.x) * 0.5f, io.DisplaySize.y * 0.4f));
        ImGui::TextUnformatted(text_.c_str());
        // Centres the 120 wide button: on an 800 by 600 display it starts at x 340, y 280.
        ImGui::SetCursorPos(ImVec2(io.DisplaySize.x * 0.5f - 60.f, io.DisplaySize.y * 0.4f + 40.f));
        closeNow = ImGui::Button("Close", ImVec2(120.f, 40.f)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    }
    ImGui::End();
    if (closeNow) Close();
}

}  // namespace engine
