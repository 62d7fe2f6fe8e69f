// The modal yes/no question of the HUD and the menu: a header (optional), a
// message and two actions. Showing it pauses the game unless the game was
// paused already; hiding it resumes only a pause it made.
//
// The pause is a request of its own on the time scale (as PauseWhileShown's):
// hiding releases only that request and writes the plain scale 1, so a pause
// panel opened meanwhile keeps the game paused. One question at a time: an
// offer made while one is open is refused, and its no-action runs at once.
// `disableYesBitton` leaves the yes button not interactable. An answer
// counts once: a second click finds the panel closed and does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Text.h"
#include "engine/time/Time.h"

namespace Game::UI {

class UniversalYesNoPanel : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // The scene's panel, found on first use; null when the scene has none.
    static UniversalYesNoPanel* Instance() { return engine::Instance<UniversalYesNoPanel>::Find(); }

    engine::Ref<engine::RectTransform> Content;
    engine::Ref<engine::RectTransform> HeaderContent;
    engine::Ref<engine::Text> HeaderText;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Button> YesButton;
    Action currentYesAction;
    Action currentNoAction;
    bool timeWasFrozen = false;

    void DisplayOffer(const std::string& header, const std::string& message, Action onYesAction, Action onNoAction,
                      bool disableYesBitton);
    void DisplayOffer(const std::string& message, Action onYesAction);
    void YesClick();
    void NoClick();
    void HidePanel();

    static void DeclareReceivers(engine::ReceiverTable& t);
    bool open() const { return open_; }

protected:
    void Awake() override { engine::Instance<UniversalYesNoPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<UniversalYesNoPanel>::Clear(this); }

private:
    void Answer(Action action);
    engine::TimeScaleRequest pause_;
    bool open_ = false;
    uint64_t offers_ = 0;
};

}  // namespace Game::UI
