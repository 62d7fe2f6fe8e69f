/*
 * Implements the HUD's small interactive parts, each driven by its own events or per-frame update.
 * The tooltip places itself beside a control and keeps a deadline that Update checks. The weapon
 * panel pairs its showing and hiding with the HUD's pause and resume, while the back buttons share
 * one static list whose order decides who answers the key.
 */
#include "game/ui/hud/HudHelpers.h"

#include <algorithm>

#include "engine/ui/events/EventSystem.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/ui/hud/UIGame.h"

namespace Game::UI {

void UIDescriptor::ShowInfo(engine::RectTransform* target, const std::string& description, float seconds) {
    engine::RectTransform* self = GetComponent<engine::RectTransform>();
    if (engine::GameObject* box = Container.get()) box->SetActive(true);
    if (!self || !target) return;
    // The box first sits exactly on the control, so the screen centre measured after Sync tells
    // which half of the screen the control is in.
    self->SetParent(&target->transform(), false);
    self->transform().SetLocalPosition({0.f, 0.f, 0.f});
    self->Sync();
    const engine::Vec2 screen = engine::EventSystem::CurrentScreenSize();
    const engine::Vec2 at = self->GetScreenCenter();
    // On a 1920x1080 screen, a control centred at (1500, 900) gives -1 on both axes. A 300x100 box
    // on an 80x80 control then moves by -(150 + 40) = -190 in x and -(50 + 40) = -90 in y.
    const float down = at.y > screen.y * 0.5f ? -1.f : 1.f;
    const float left = at.x > screen.x * 0.5f ? -1.f : 1.f;
    const engine::Vec2 own = self->rect().size();
    const engine::Vec2 control = target->rect().size();
    engine::Vec2 p = self->anchoredPosition();
    p.y += down * (own.y * 0.5f + control.y * 0.5f);
    p.x += left * (own.x * 0.5f + control.x * 0.5f);
    self->SetAnchoredPosition(p);
    self->transform().SetLocalScale(engine::Vec3::one());
    if (engine::Text* t = DescriptionText.get()) t->text = description;
    // A new call replaces the deadline, so the latest tooltip gets its full time.
    hideAt_ = engine::Time::unscaledTime() + seconds;
}

void UIDescriptor::HideInfo() {
    if (engine::GameObject* box = Container.get()) box->SetActive(false);
    hideAt_ = -1.f;
}

void UIDescriptor::Update() {
    if (hideAt_ >= 0.f && engine::Time::unscaledTime() >= hideAt_) HideInfo();
}

void ChooseWeaponPanel::OpenPanel() {
    Character::Player* player = Character::PlayerInteractionsManager::Player();
    auto* players = engine::Instance<Character::PlayerInteractionsManager>::TryGet();
    // A missing manager counts as on foot and a missing player as not a ragdoll, so neither blocks
    // the panel by itself.
    const bool inVehicle = players && (players->inVehicle || players->IsDrivingAVehicle());
    const bool ragdoll = player && player->CurrentRagdoll();
    if (inVehicle || ragdoll || Preferences::Instance().GameMode() != 0) return;
    gameObject().SetActive(true);
    if (UIGame* hud = UIGame::Instance()) hud->Pause();
}

void ChooseWeaponPanel::ClosePanel() {
    gameObject().SetActive(false);
    if (UIGame* hud = UIGame::Instance()) hud->Resume();
}

void ChooseWeaponPanel::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("OpenPanel", &ChooseWeaponPanel::OpenPanel);
    t.Add("ClosePanel", &ChooseWeaponPanel::ClosePanel);
}

}  // namespace Game::UI

engine::Button* BackButton::button() {
    // An empty result is not remembered as final; the lookup is repeated on the next call.
    if (!button_) button_ = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    return button_.get();
}

void BackButton::OnEnable() {
    engine::Button* b = button();
    if (!b) return;
    // A button already listed keeps its place and so its priority.
    if (std::ranges::none_of(s_Buttons, [b](const auto& r) { return r.get() == b; })) {
        s_Buttons.emplace_back(b);
    }
}

void BackButton::OnDisable() {
    engine::Button* b = button_.get();
    // Entries whose button is gone are swept out too; one left at the end would match no button
    // and keep the others from reacting.
    std::erase_if(s_Buttons, [b](const auto& r) { return !r || r.get() == b; });
}

void BackButton::Update() {
    if (!BackButtonsActive) return;
    engine::Button* b = button();
    engine::EventSystem* es = engine::EventSystem::Current();
    if (!b || !es || !es->backKeyDown()) return;
    // If A is enabled and then B, B takes the key; once B is disabled, A is last again and takes
    // it.
    if (!s_Buttons.empty() && s_Buttons.back().get() == b) b->onClick.Invoke();
}

void buttonClick::ButtonClick() {
    if (engine::AudioSource* s = buttonclick.get()) {
        // The clip is set at each click, so a source shared by several buttons plays this one's
        // sound.
        s->SetClip(buttonClip);
        s->Play();
    }
}

void buttonClick::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("ButtonClick", &buttonClick::ButtonClick);
}

void ButtonOnDown::OnPointerDown(engine::PointerEventData&) { OnDownEvents.Invoke(); }

void ButtonOnUp::OnPointerUp(engine::PointerEventData&) { OnUpEvents.Invoke(); }
