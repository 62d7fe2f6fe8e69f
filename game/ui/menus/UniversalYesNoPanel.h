// The modal yes/no question of the HUD and the menu: a header (optional), a
// message and two actions. Showing it pauses the game unless the game was
// paused already; hiding it resumes only a pause it made.
#pragma once

#include <functional>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Text.h"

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

    // `disableYesBitton` changes nothing: the yes button is always made interactable.
    void DisplayOffer(const std::string& header, const std::string& message, Action onYesAction, Action onNoAction,
                      bool disableYesBitton);
    void DisplayOffer(const std::string& message, Action onYesAction);
    void YesClick();
    void NoClick();
    void HidePanel();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override { engine::Instance<UniversalYesNoPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<UniversalYesNoPanel>::Clear(this); }
};

}  // namespace Game::UI
