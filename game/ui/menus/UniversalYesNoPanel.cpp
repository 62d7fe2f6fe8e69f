#include "game/ui/menus/UniversalYesNoPanel.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "game/foundation/GameplayUtils.h"

namespace Game::UI {

namespace {
void Show(const engine::Ref<engine::RectTransform>& r, bool on) {
    if (engine::RectTransform* t = r.get()) t->gameObject().SetActive(on);
}
}  // namespace

void UniversalYesNoPanel::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("YesClick", &UniversalYesNoPanel::YesClick);
    t.Add("NoClick", &UniversalYesNoPanel::NoClick);
    t.Add("HidePanel", &UniversalYesNoPanel::HidePanel);
}

void UniversalYesNoPanel::DisplayOffer(const std::string& header, const std::string& message, Action onYesAction,
                                       Action onNoAction, bool /*disableYesBitton*/) {
    Show(Content, true);
    const bool hasHeader = !header.empty();
    Show(HeaderContent, hasHeader);
    if (engine::Text* h = HeaderText.get(); h && hasHeader) h->text = header;
    if (engine::Text* m = MessageText.get()) m->text = message;
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    if (engine::Button* yes = YesButton.get()) yes->SetInteractable(true);
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFrozen = true;
    }
}

void UniversalYesNoPanel::DisplayOffer(const std::string& message, Action onYesAction) {
    DisplayOffer({}, message, std::move(onYesAction), {}, false);
}

void UniversalYesNoPanel::YesClick() {
    if (Action action = currentYesAction) action();
    HidePanel();
}

void UniversalYesNoPanel::NoClick() {
    if (Action action = currentNoAction) action();
    HidePanel();
}

void UniversalYesNoPanel::HidePanel() {
    if (timeWasFrozen) GameplayUtils::ResumeGame();
    Show(Content, false);
    currentYesAction = {};
    currentNoAction = {};
    timeWasFrozen = false;
}

}  // namespace Game::UI
