/*
 * Shows one menu panel at a time and leads the player from mode to sky to level, shop or loading.
 * OpenPanel and SwitchPanel work on animators and close only the current panel; SwitchPanal works
 * on objects and closes the six main panels. Both ways keep currentPanelAnimator up to date, as
 * the next call depends on it. SelectMode stores the mode that SelectSky and ShopBack later read
 * to choose the next panel, so it has to come first.
 */
#include "game/ui/menus/MenuPanelManager.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/device/Application.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/analytics/firebasecall.h"
#include "game/services/config/GlobalConstant.h"
#include "game/ui/menus/MenuLinks.h"

namespace {

// Indexed by the sky number: 2 sends "mountain_sky_selection".
constexpr std::array<const char*, 4> kSkyEvents = {"day_sky_selection", "snow_sky_selection",
                                                   "mountain_sky_selection", "night_sky_selection"};

void SendEvent(const char* name) {
    if (firebasecall* f = firebasecall::Instance()) f->Event(name);
}

// The reward id is set before the ad is requested, so it is in place when ShowRewarded runs.
// Without an AdsManager the id is still set, but no ad is requested.
void AskForRewarded(int32_t id, const char* placement) {
    Data_Darnwick::currentAdId = id;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(placement);
}

}  // namespace

void MenuPanelManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("OpenPanel", &MenuPanelManager::OpenPanel);
    // Two receivers with nearly the same name: SwitchPanel takes an Animator, SwitchPanal a
    // GameObject. They are not interchangeable.
    t.Add("SwitchPanel", &MenuPanelManager::SwitchPanel);
    t.Add("SwitchPanal", &MenuPanelManager::SwitchPanal);
    t.Add("SelectMode", &MenuPanelManager::SelectMode);
    t.Add("SelectSky", &MenuPanelManager::SelectSky);
    t.Add("ShopBack", &MenuPanelManager::ShopBack);
    t.Add("ResetSaves", &MenuPanelManager::ResetSaves);
    t.Add("ExitApplication", &MenuPanelManager::ExitApplication);
    t.Add("PrivacyPolicy", &MenuPanelManager::PrivacyPolicy);
    t.Add("FreeCashWatchVedio", &MenuPanelManager::FreeCashWatchVedio);
    t.Add("FreeDiamondWatchVedio", &MenuPanelManager::FreeDiamondWatchVedio);
    t.Add("StoreLink1", &MenuPanelManager::StoreLink1);
    t.Add("StoreLink2", &MenuPanelManager::StoreLink2);
    t.Add("StoreLink3", &MenuPanelManager::StoreLink3);
    t.Add("StoreLink4", &MenuPanelManager::StoreLink4);
}

// Does nothing while the animator is not initialized, so callers need not check that themselves.
void MenuPanelManager::SetOpen(engine::Animator& panel, bool open) {
    if (panel.isInitialized()) panel.SetBool(AnimKey, open);
}

// Leaves currentPanelAnimator pointing at the closed panel; the caller must reset or replace it
// afterwards.
void MenuPanelManager::CloseCurrent() {
    engine::Animator* current = currentPanelAnimator.get();
    if (!current) return;
    SetOpen(*current, false);
    current->gameObject().SetActive(false);
}

void MenuPanelManager::OpenPanel(engine::Animator* panel) {
    // Returning for the current panel keeps it from being closed and reopened, and from playing
    // the click again.
    if (!panel || panel == currentPanelAnimator.get()) return;
    CloseCurrent();
    // Activated before the flag is set, because SetOpen skips an animator that is not initialized.
    panel->gameObject().SetActive(true);
    SetOpen(*panel, true);
    currentPanelAnimator = engine::Ref<engine::Animator>(panel);
    PlayClick();
}

void MenuPanelManager::PlayClick() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source && source->isActiveAndEnabled()) source->Play();
}

void MenuPanelManager::SwitchPanel(engine::Animator* panel) {
    if (!panel) return;
    // Asking for the panel that is already current works as a way back: it closes and FirstOpen
    // takes its place. When that panel is FirstOpen itself, it is hidden and shown again.
    if (panel == currentPanelAnimator.get()) {
        CloseCurrent();
        // Without this reset a missing FirstOpen would leave the closed panel recorded as current.
        currentPanelAnimator.reset();
        if (engine::Animator* first = FirstOpen.get()) {
            first->gameObject().SetActive(true);
            SetOpen(*first, false);
            currentPanelAnimator = FirstOpen;
        }
        PlayClick();
        return;
    }
    CloseCurrent();
    SetOpen(*panel, false);
    panel->gameObject().SetActive(true);
    currentPanelAnimator = engine::Ref<engine::Animator>(panel);
    PlayClick();
}

void MenuPanelManager::Start() {
    // FirstOpen may have been replaced by MenuPreSetter in its Awake. It is used only when no
    // panel is current yet.
    if (FirstOpen.get() && !currentPanelAnimator.get()) {
        OpenPanel(FirstOpen.get());
        return;
    }
    // Opening the open panel is a no-op, so "again" means showing it.
    if (engine::Animator* current = currentPanelAnimator.get()) {
        current->gameObject().SetActive(true);
        SetOpen(*current, true);
    }
}

void MenuPanelManager::ShowPanal(engine::GameObject& panel) {
    panel.SetActive(true);
    if (auto* animator = panel.GetComponent<engine::Animator>()) SetOpen(*animator, true);
}

// Closes the six panels, the requested one included, and then shows the requested one. Null is
// allowed and leaves the six closed.
void MenuPanelManager::SwitchPanal(engine::GameObject* panel) {
    for (engine::GameObject* p : {MainMenuPanal.get(), ModeSelectionPanal.get(), SkySelectionPanal.get(),
                                  LevelSelectionPanal.get(), ShopPanal.get(), LoadingPanal.get()}) {
        if (!p) continue;
        if (auto* animator = p->GetComponent<engine::Animator>()) SetOpen(*animator, false);
        p->SetActive(false);
    }
    // Cleared first because a panel without an animator sets nothing below, and the old entry
    // would then name a hidden panel.
    currentPanelAnimator.reset();
    if (panel) {
        ShowPanal(*panel);
        if (auto* animator = panel->GetComponent<engine::Animator>()) {
            currentPanelAnimator = engine::Ref<engine::Animator>(animator);
        }
    }
    if (engine::AudioSource* click = buttonClickClip.get()) click->Play();
    // The null test matters: with no panel requested and MainMenuPanal empty, the comparison alone
    // would be null == null and turn the animations on.
    if (engine::GameObject* anims = MainMenuAnimations.get()) anims->SetActive(panel && panel == MainMenuPanal.get());
    if (engine::GameObject* garage = GarageAnimations.get()) garage->SetActive(panel && panel == ShopPanal.get());
}

void MenuPanelManager::SelectMode(int32_t mode) {
    // Stored before the switch, so even a mode without a case below is kept, though no panel
    // changes for it.
    Preferences::Instance().SetGameMode(mode);
    switch (mode) {
        case 2:
            SwitchPanal(SkySelectionPanal.get());
            SendEvent("mission_mode_selection");
            break;
        case 1:
            if (GlobalConstant::CareerModeOff != 0) {
                // Shown on top of the current panel, since ShowPanal closes nothing. Mode 1 stays
                // stored and its event is still sent.
                if (engine::GameObject* soon = ComingSoonModeSelectionPanal.get()) ShowPanal(*soon);
            } else {
                SwitchPanal(SkySelectionPanal.get());
            }
            SendEvent("career_mode_selection");
            break;
        case 0:
            SwitchPanal(SkySelectionPanal.get());
            SendEvent("open_world_mode_selection");
            break;
        default:
            break;
    }
}

// The stored mode decides what follows the sky choice: mode 2 goes to the shop, mode 1 to the
// level list, whose SelectLevel leads on to the shop, and mode 0 straight to loading the scene.
void MenuPanelManager::SelectSky(int32_t sky) {
    // A number outside 0 to 3 sends no event, but the panel still changes and the number is still
    // kept below.
    if (sky >= 0 && sky < static_cast<int32_t>(kSkyEvents.size())) SendEvent(kSkyEvents[static_cast<size_t>(sky)]);
    switch (Preferences::Instance().GameMode()) {
        case 2:
            SwitchPanal(ShopPanal.get());
            break;
        case 1:
            SwitchPanal(LevelSelectionPanal.get());
            break;
        case 0:
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowMrec();
            SwitchPanal(LoadingPanal.get());
            if (AsyncSceneLoader* loader = sceneLoader.get()) {
                loader->LoadScene(sceneToLoad);
            } else {
                engine::Log::Warning("MenuPanelManager: no scene loader for \"{}\"", sceneToLoad);
            }
            break;
        default:
            break;
    }
    if (Data_Darnwick* data = Data_Darnwick::instance()) {
        data->Sky = sky;
    } else {
        engine::Log::Warning("MenuPanelManager: no rewarded-ad data object to keep sky {}", sky);
    }
}

// Mirrors the forward path of SelectSky and SelectLevel, so a change to the order of panels there
// needs one here. Mode 0 does nothing, as its path does not pass through the shop.
void MenuPanelManager::ShopBack() {
    switch (Preferences::Instance().GameMode()) {
        case 2:
            SwitchPanal(SkySelectionPanal.get());
            break;
        case 1:
            SwitchPanal(LevelSelectionPanal.get());
            break;
        default:
            break;
    }
}

void MenuPanelManager::ResetSaves() { Game::GlobalComponent::BaseProfile::ClearBaseProfileWithoutSystemSettings(); }

void MenuPanelManager::ExitApplication() { engine::Application::Quit(); }

void MenuPanelManager::PrivacyPolicy() { Game::UI::MenuLinks::Open(Game::UI::MenuLinks::kPrivacyPolicy); }

void MenuPanelManager::FreeCashWatchVedio() { AskForRewarded(kCashRewardId, kCashPlacement); }

void MenuPanelManager::FreeDiamondWatchVedio() { AskForRewarded(kDiamondRewardId, kDiamondPlacement); }

void MenuPanelManager::StoreLink1() { Game::UI::MenuLinks::Open(Game::UI::MenuLinks::kMenuStores[0]); }
void MenuPanelManager::StoreLink2() { Game::UI::MenuLinks::Open(Game::UI::MenuLinks::kMenuStores[1]); }
void MenuPanelManager::StoreLink3() { Game::UI::MenuLinks::Open(Game::UI::MenuLinks::kMenuStores[2]); }
void MenuPanelManager::StoreLink4() { Game::UI::MenuLinks::Open(Game::UI::MenuLinks::kMenuStores[3]); }
