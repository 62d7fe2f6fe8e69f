/*
 * Handles the main menu's buttons. Links open straight away, while a new game and quitting first
 * go through the shared yes/no panel and act only from its yes action. A confirmed new game clears
 * the profile, rewrites the stored mirrors, saves them and then loads the scene. Ads, music,
 * sounds and loader are each used only when present.
 */
#include "game/ui/menus/UIMenu.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/device/Application.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/menus/MenuLinks.h"
#include "game/ui/menus/UniversalYesNoPanel.h"

namespace Game::UI {

namespace {

// Shares its index with MenuLinks::kCrossPromotion, so the two lists must keep the same order.
// Valid indices are 0 to 2, and CrossPromotion doesn't check them.
constexpr const char* kCrossPromotionEvents[3] = {"cross_promotion_wendlemar", "cross_promotion_fabbetry",
                                                  "cross_promotion_ostrelton"};

void CrossPromotion(int index) {
    if (firebasecall* f = firebasecall::Instance()) f->Event(kCrossPromotionEvents[index]);
    MenuLinks::Open(MenuLinks::kCrossPromotion[index]);
}

}  // namespace

// NewGame is left out of this table, so the reset is reached only by answering yes to
// StartNewGame's question.
void UIMenu::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("StartNewGame", &UIMenu::StartNewGame);
    t.Add("CloseApplication", &UIMenu::CloseApplication);
    t.Add("MoreGames", &UIMenu::MoreGames);
    t.Add("Rateus", &UIMenu::Rateus);
    t.Add("PrivacyPolicy", &UIMenu::PrivacyPolicy);
    t.Add("CrossPromotion1", &UIMenu::CrossPromotion1);
    t.Add("CrossPromotion2", &UIMenu::CrossPromotion2);
    t.Add("CrossPromotion3", &UIMenu::CrossPromotion3);
    t.Add("ButtonClickSound", &UIMenu::ButtonClickSound);
}

void UIMenu::Awake() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideMrec();
    if (AchievmentsViewController* view = achievmentsView.get()) view->InitializePrefebs();
}

void UIMenu::Start() {
    if (auto* music = Game::GlobalComponent::BackgroundMusic::instance()) {
        if (auto* source = music->GetComponent<engine::AudioSource>()) source->SetEnabled(true);
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void UIMenu::StartNewGame() {
    UniversalYesNoPanel* panel = UniversalYesNoPanel::Instance();
    if (!panel) {
        engine::Log::Warning("UIMenu: no yes/no panel to ask about a new game");
        return;
    }
    // The answer comes later, when this menu may be gone, so the action keeps a Ref and tests it
    // instead of capturing `this`.
    engine::Ref<UIMenu> self(this);
    // The null no-action makes No simply close the panel. If another question is already open, the
    // offer is refused and nothing is reset.
    panel->DisplayOffer(kNewGameHeader, kNewGameMessage, [self] {
        if (UIMenu* menu = self.get()) menu->NewGame();
    }, nullptr, false);
}

// The order matters: clearing comes first so that it can't wipe the values written below, and
// loading comes last so that the settings are saved before the scene changes.
void UIMenu::NewGame() {
    if (MenuPanelManager* panels = PanelManager.get()) {
        panels->ResetSaves();
        panels->OpenPanel(LoadingPanel.get());
    } else {
        engine::Log::Warning("UIMenu: no panel manager for the new game's reset");
        Game::GlobalComponent::BaseProfile::ClearBaseProfileWithoutSystemSettings();
    }
    PlayerInfoManager::SetGems(0);
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    // Both mirrors are read from PlayerInfoManager after the reset, so they match what it reports
    // now, not what was stored before.
    settings.SetInt(PlayerInfoManager::kGemsMirror, PlayerInfoManager::Gems());
    settings.SetInt(PlayerInfoManager::kMoneyMirror, PlayerInfoManager::Money());
    settings.SetInt(kCharacterSelectedKey, 0);
    settings.Save();
    if (LoadSceneController* loader = SceneController.get()) loader->Load();
}

void UIMenu::CloseApplication() {
    UniversalYesNoPanel* panel = UniversalYesNoPanel::Instance();
    if (!panel) {
        engine::Log::Warning("UIMenu: no yes/no panel to ask about quitting");
        return;
    }
    panel->DisplayOffer(kExitHeader, kExitMessage, [] { engine::Application::Quit(); }, nullptr, false);
}

void UIMenu::MoreGames() { MenuLinks::Open(MenuLinks::kStoreDeveloperPage); }
void UIMenu::Rateus() { MenuLinks::Open(MenuLinks::kStoreAppDetails); }
void UIMenu::PrivacyPolicy() { MenuLinks::Open(MenuLinks::kPrivacyPolicy); }
void UIMenu::CrossPromotion1() { CrossPromotion(0); }
void UIMenu::CrossPromotion2() { CrossPromotion(1); }
void UIMenu::CrossPromotion3() { CrossPromotion(2); }

void UIMenu::ButtonClickSound() {
    if (engine::AudioSource* source = audioSource.get()) source->PlayOneShot(buttonClick);
}

}  // namespace Game::UI
