/*
 * Holds small independent menu behaviours that share no state with each other. They act mostly
 * from engine callbacks such as Awake, OnEnable and LateUpdate, or from named receivers.
 * MenuPreSetter is the one that steers another class, by choosing the first panel of
 * MenuPanelManager.
 */
#include "game/ui/menus/MenuBits.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Receivers.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/flow/MApplication.h"

void MenuPreSetter::Awake() {
    engine::Time::SetTimeScale(1.f);
    if (MApplication::MenuState != Constants::MenuState::Levels) return;
    // Has to happen before MenuPanelManager::Start, which opens FirstOpen; changing the field
    // later would not switch the panel.
    if (MenuPanelManager* menu = menuPanelManager.get()) menu->FirstOpen = LevelsPanel;
    MApplication::MenuState = Constants::MenuState::None;
}

void MainMenu::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("BackToMenu", &MainMenu::BackToMenu);
}

void MainMenu::BackToMenu() {
    if (engine::GameObject* mode = ModeSelection.get()) mode->SetActive(false);
}

void DummyPowerMainMenuAnim::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("PlayeClip", &DummyPowerMainMenuAnim::PlayeClip);
}

void DummyPowerMainMenuAnim::PlayeClip() {
    if (engine::AudioSource* source = GetComponent<engine::AudioSource>()) source->Play();
}

void VehicleSelected::OnEnable() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    const std::string key = kKeyPrefix + vehicleCategory;
    // Writes only a missing key, whereas OnDisable writes only an existing one, so a key deleted
    // while this is enabled is not created again on disable.
    if (!settings.HasKey(key)) settings.SetString(key, selected);
}

void VehicleSelected::OnDisable() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    const std::string key = kKeyPrefix + vehicleCategory;
    if (settings.HasKey(key)) settings.SetString(key, selected);
}

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    // At frame 200 this gives 210, and LateUpdate clears it from frame 210 on. The callback does
    // not wait for it: it runs after the two end-of-frame waits.
    timer = static_cast<float>(engine::Time::frameCount() + kFrames);
    if (gameObject().activeInHierarchy()) StartRoutine(Wait(std::move(callback)));
}

engine::Routine WaitingPanelController::Wait(std::function<void()> callback) {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (callback) callback();
}

void WaitingPanelController::LateUpdate() {
    if (timer != 0.f && static_cast<float>(engine::Time::frameCount()) >= timer) timer = 0.f;
}

void MenuBalance::Show() {
    auto write = [](engine::Text* text, int32_t value) {
        if (!text) return;
        std::string shown = std::to_string(value);
        // Show runs every frame from Update, so the text is assigned only when the number has
        // changed.
        if (text->text != shown) text->text = std::move(shown);
    };
    write(MoneyText.get(), PlayerInfoManager::Money());
    write(GemsText.get(), PlayerInfoManager::Gems());
}

void ShownWithPanel::Show(bool shown) {
    for (const auto& companion : companions)
        if (engine::GameObject* g = companion.get()) g->SetActive(shown);
}
