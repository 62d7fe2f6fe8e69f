/*
 * Shows one question at a time and runs the action that belongs to the answer. DisplayOffer opens
 * the panel and takes a pause if the game has none; YesClick and NoClick both go through Answer,
 * which runs the action and then hides the panel unless a new question was asked meanwhile.
 * HidePanel drops both actions and gives the pause back.
 */
#include "game/ui/menus/UniversalYesNoPanel.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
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
                                       Action onNoAction, bool disableYesBitton) {
    if (open_) {
        engine::Log::Warning("Yes/no panel: \"{}\" refused while another question is open", message);
        if (onNoAction) onNoAction();
        return;
    }
    open_ = true;
    ++offers_;
    Show(Content, true);
    const bool hasHeader = !header.empty();
    Show(HeaderContent, hasHeader);
    if (engine::Text* h = HeaderText.get(); h && hasHeader) h->text = header;
    if (engine::Text* m = MessageText.get()) m->text = message;
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    if (engine::Button* yes = YesButton.get()) yes->SetInteractable(!disableYesBitton);
    // A follow-up asked from an answer comes before HidePanel, so the first question's pause is
    // still held. `timeWasFrozen` is not cleared here, which lets the later HidePanel release it.
    if (!GameplayUtils::OnPause()) {
        pause_ = engine::TimeScale::Pause();
        timeWasFrozen = true;
    }
}

void UniversalYesNoPanel::DisplayOffer(const std::string& message, Action onYesAction) {
    DisplayOffer({}, message, std::move(onYesAction), {}, false);
}

// Takes the action by value because a follow-up offer overwrites the stored one while it is still
// running.
void UniversalYesNoPanel::Answer(Action action) {
    if (!open_) return;
    // The answer may ask a follow-up question: that one stays shown.
    open_ = false;
    // If offer 4 is answered and its action asks another, the count becomes 5 and the panel stays
    // up.
    const uint64_t asked = offers_;
    if (action) action();
    if (offers_ == asked) HidePanel();
}

void UniversalYesNoPanel::YesClick() { Answer(currentYesAction); }

void UniversalYesNoPanel::NoClick() { Answer(currentNoAction); }

void UniversalYesNoPanel::HidePanel() {
    if (timeWasFrozen && pause_.active()) {
        pause_.Release();
        engine::Time::SetTimeScale(1.f);
    }
    open_ = false;
    Show(Content, false);
    currentYesAction = {};
    currentNoAction = {};
    timeWasFrozen = false;
}

}  // namespace Game::UI
