// Manual play in a window: the stand-ins' full-screen ads and consent form as
// a panel ("AD: rewarded/shop" with a Close button) drawn over the game until
// the player closes it. Made by the app in windowed runs; it installs itself
// as the SDK module's presenter. Without a window it draws nothing and closes
// each panel at once, so nothing waits for a click that cannot come.
#pragma once

#include <functional>
#include <string>

#include "engine/core/loop/EngineModule.h"

namespace engine {

class StandInOverlay final : public EngineModule {
public:
    static constexpr int kOrder = 300;  // after the render module opened the GUI frame

    StandInOverlay();
    int order() const override { return kOrder; }
    void OnRender() override;

    const std::string& text() const { return text_; }
    bool open() const { return static_cast<bool>(close_); }
    // The panel's Close button.
    void Close();

private:
    void Present(const std::string& text, std::function<void()> close);
    std::string text_;
    std::function<void()> close_;
};

}  // namespace engine
