/*
 * Carries the HUD through the life of a scene: Awake publishes the instance and clears the old
 * result, callers then push values into the displays, and Complete ends the play once. Every
 * widget, panel and manager may be absent, and a method then skips that part. The static
 * isCompleted outlives the HUD object, so Awake has to reset it before Complete can work again. A
 * won result also flows out to the levels profile, while leaving or restarting the scene goes
 * through a yes/no question.
 */
#include "game/ui/hud/UIGame.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"
#include "engine/input/Input.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/player/Player.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/GameEventManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/menus/LevelsProfile.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/hud/PauseWhileShown.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "game/ui/menus/WinnerStarsController.h"

namespace Game::UI {

namespace {

// The game mode in which ActivateEnemySystem turns the spawner on; in other modes it turns it off.
constexpr int kCareerMode = 1;

// The audio source is looked up on the panel's own object; a panel without one opens silently.
void PlayPanelSound(engine::Animator& panel) {
    if (auto* source = panel.GetComponent<engine::AudioSource>()) source->Play();
}

void OpenStorePage(const char* setting) {
    // The argument is the name of a setting, not a link. The page is read from the service
    // settings at the press, and an unset one logs a warning and opens nothing.
    const std::string link = engine::ServiceSettings().String(setting);
    if (link.empty()) {
        engine::Log::Warning("UIGame: no store page is set ({})", setting);
        return;
    }
    engine::Application::OpenURL(link);
}

}  // namespace

void UIGame::SetShown(const engine::Ref<engine::GameObject>& r, bool on) {
    if (engine::GameObject* g = r.get()) g->SetActive(on);
}

UIGame* UIGame::Instance() { return engine::Instance<UIGame>::TryGet(); }

// Binds method names to the methods, grouped by purpose. The string is what a caller by name uses,
// so a method can be renamed in C++ as long as its string here stays the same. Complete takes two
// arguments and is not in the table; Win and Loose stand in for it with fixed values.
void UIGame::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // Flow and displays.
    t.Add("Pause", &UIGame::Pause);
    t.Add("Resume", &UIGame::Resume);
    t.Add("Win", &UIGame::Win);
    t.Add("Loose", &UIGame::Loose);
    t.Add("SetProgress", &UIGame::SetProgress);
    t.Add("SetHP", &UIGame::SetHP);
    t.Add("SetScore", &UIGame::SetScore);
    t.Add("ExitInMenu", &UIGame::ExitInMenu);
    t.Add("Restart", &UIGame::Restart);
    t.Add("GamePanel", &UIGame::GamePanel);
    t.Add("ShowTutorial", &UIGame::ShowTutorial);
    t.Add("Snap", &UIGame::Snap);
    t.Add("ActivateEnemySystem", &UIGame::ActivateEnemySystem);
    t.Add("BulletsUIActive", &UIGame::BulletsUIActive);
    t.Add("BulletsUIDisActive", &UIGame::BulletsUIDisActive);
    t.Add("ShowOpenBoxButton", &UIGame::ShowOpenBoxButton);
    t.Add("ShowOpenCharacterBoxButton", &UIGame::ShowOpenCharacterBoxButton);
    t.Add("CloseGiftPanel", &UIGame::CloseGiftPanel);
    t.Add("CrossPromotion", &UIGame::CrossPromotion);
    t.Add("CrossPromotion1", &UIGame::CrossPromotion1);
    t.Add("AddMoney", &UIGame::AddMoney);
    t.Add("ResetAll", &UIGame::ResetAll);
    t.Add("RefillStamina", &UIGame::RefillStamina);
    t.Add("RefillHealth", &UIGame::RefillHealth);
    // Rewarded-ad requests.
    t.Add("GameCashReward", &UIGame::GameCashReward);
    t.Add("DoubleReward", &UIGame::DoubleReward);
    t.Add("GameDiamondReward", &UIGame::GameDiamondReward);
    t.Add("WatchVideoFreeVehicle", &UIGame::WatchVideoFreeVehicle);
    t.Add("TryVehicle", &UIGame::TryVehicle);
    t.Add("MissionCompleteItem", &UIGame::MissionCompleteItem);
    t.Add("GetMultipleReward", &UIGame::GetMultipleReward);
    t.Add("ShowTreasurePanelAd", &UIGame::ShowTreasurePanelAd);
    t.Add("GetFreeCashReward", &UIGame::GetFreeCashReward);
    t.Add("GetFreeCashRewardShop", &UIGame::GetFreeCashRewardShop);
    t.Add("SkipCutSceneAD", &UIGame::SkipCutSceneAD);
    t.Add("ShowCharacterPanelAd", &UIGame::ShowCharacterPanelAd);
    t.Add("EnterArenaAd", &UIGame::EnterArenaAd);
    t.Add("SwitchCurrentCharacterAD", &UIGame::SwitchCurrentCharacterAD);
    t.Add("GetCharacterForTimeAd", &UIGame::GetCharacterForTimeAd);
    // Handlers.
    t.Add("GiveDoubleReward", &UIGame::GiveDoubleReward);
    t.Add("GiveFreeCashReward", &UIGame::GiveFreeCashReward);
    t.Add("GiveFreeCashRewardShop", &UIGame::GiveFreeCashRewardShop);
    t.Add("ShowTreasurePanel", &UIGame::ShowTreasurePanel);
    t.Add("GiveMultipleReward", &UIGame::GiveMultipleReward);
    t.Add("ClaimTreasure", &UIGame::ClaimTreasure);
    t.Add("MissionCompleteReward", &UIGame::MissionCompleteReward);
    t.Add("SkipCutScene", &UIGame::SkipCutScene);
    t.Add("SkipNow", &UIGame::SkipNow);
    t.Add("EnterArenaNow", &UIGame::EnterArenaNow);
    // Hero panels.
    t.Add("ShowCharacterPanel", &UIGame::ShowCharacterPanel);
    t.Add("ClaimCharacter", &UIGame::ClaimCharacter);
    t.Add("ShowCharacterPanelForButton", &UIGame::ShowCharacterPanelForButton);
    t.Add("ClaimCharacterFromButton", &UIGame::ClaimCharacterFromButton);
    t.Add("ShowCharacterPanelForTimer", &UIGame::ShowCharacterPanelForTimer);
    t.Add("ClaimCharacterFromTimer", &UIGame::ClaimCharacterFromTimer);
    t.Add("ShowCharacterPanelSimple", &UIGame::ShowCharacterPanelSimple);
    t.Add("ClaimCharacterSimple", &UIGame::ClaimCharacterSimple);
    t.Add("ShowCharacterPanelForTime", &UIGame::ShowCharacterPanelForTime);
    t.Add("ClaimCharacterForTime", &UIGame::ClaimCharacterForTime);
    t.Add("GiveCharacterForTime", &UIGame::GiveCharacterForTime);
    t.Add("UseCurrentCharacter", &UIGame::UseCurrentCharacter);
    t.Add("SwitchCurrentCharacter", &UIGame::SwitchCurrentCharacter);
}

// ---- lifecycle ----

void UIGame::Awake() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideMrec();
    // Play starts unpaused even if the previous scene was left while the foundation's pause was
    // on, as happens on an exit from the pause panel.
    GameplayUtils::ResumeGame();
    engine::Instance<UIGame>::Set(this);
    // Being static, the flag keeps its value across a scene load. Without this reset, a restart
    // after a finished level would make the next Complete return at once and show no result.
    isCompleted = false;
}

void UIGame::Start() { UpdateSkillCounters(); }

void UIGame::OnDestroy() { engine::Instance<UIGame>::Clear(this); }

void UIGame::Update() {
    if (engine::Input::GetKeyDown(ScreenshotKey)) GameplayUtils::PerformScreenshot(HDScreenshots ? 2 : 1);
    if (engine::Application::isDevelopmentBuild() && engine::Input::GetKeyDown(PauseKey)) {
        // The engine's debugger break: the frame loop stops where it is.
        engine::Log::Warning("UIGame: debugger break (pause key)");
        GameplayUtils::PauseGame();
    }
}

void UIGame::UpdateSkillCounters() {
    engine::StoredSettings& s = engine::StoredSettings::Current();
    for (size_t i = 0; i < skillCounterText.size(); ++i) {
        // A skill with no stored value counts as having 1 use. So "skill_0" missing shows "1"
        // without the ad badge, and "skill_0" stored as 0 shows "0" with it.
        const int32_t uses = s.GetInt(kSkillKey + std::to_string(i), 1);
        if (engine::Text* t = skillCounterText[i].get()) t->text = std::to_string(uses);
        // The two lists are filled separately in the scene data, so a badge list shorter than the
        // counter list must not be read past its end.
        if (i < skillAd.size()) SetShown(skillAd[i], uses <= 0);
    }
}

// ---- flow ----

void UIGame::Pause() {
    // Raised before the pause is taken, so listeners run before this call changes the time scale.
    OnPausePanelOpen.Invoke();
    GameplayUtils::PauseGame();
    // The traffic object is switched off for the pause; Resume is the counterpart that switches it
    // on again.
    if (auto* players = Character::PlayerManager::TryInstance()) SetShown(players->trafficAI, false);
}

void UIGame::Resume() {
    GameplayUtils::ResumeGame();
    if (auto* players = Character::PlayerManager::TryInstance()) SetShown(players->trafficAI, true);
}

void UIGame::OpenResultPanel(engine::Animator* panel) {
    if (!panel) return;
    // The panel manager opens the panel when there is one; otherwise the panel's object is
    // activated directly, so a scene without a manager still shows its result.
    if (MenuPanelManager* m = PanelManager.get()) {
        m->OpenPanel(panel);
    } else {
        panel->gameObject().SetActive(true);
    }
    // Played after the opening because the source sits on the panel's object, which may be
    // inactive until then.
    PlayPanelSound(*panel);
}

void UIGame::Complete(bool won, int32_t starsCount) {
    // The first result of a scene stands. A Loose that arrives after a Win opens no second panel
    // and takes no further pause.
    if (isCompleted) return;
    isCompleted = true;
    GameplayUtils::PauseGame();
    completePause_ = engine::TimeScale::Pause();  // no later Resume un-freezes the result
    // A loss ends here: the stored stars and the next level's availability are touched by a win
    // only.
    if (!won) {
        OpenResultPanel(LoosePanel.get());
        return;
    }
    OpenResultPanel(WinPanel.get());
    if (engine::Animator* win = WinPanel.get())
        if (auto* stars = win->GetComponent<WinnerStarsController>()) stars->SetStarts(starsCount);

    const int32_t level = MApplication::CurrentLevel;
    LevelInfo info = LevelsProfile::GetLevelInfo(level);
    // Stored stars can only rise. A win with 2 stars over a stored 1 saves 2; over a stored 3 it
    // leaves the profile as it is.
    if (info.StarsCount < starsCount) {
        info.StarsCount = starsCount;
        LevelsProfile::SetLevelInfo(level, info);
    }
    // Written only while the next level is closed. Doing it on each win would replace an open
    // level's record with 0 stars, so replaying level 4 would wipe the stars of level 5.
    if (!LevelsProfile::GetLevelInfo(level + 1).IsAvailable) LevelsProfile::SetLevelInfo(level + 1, {0, true});
}

void UIGame::SetProgress(float value) {
    if (engine::Slider* s = ProgeressBar.get()) s->SetValue(value);
}

void UIGame::SetHP(float value) {
    if (engine::Slider* s = HpBar.get()) s->SetValue(value);
}

void UIGame::SetTime(double seconds) {
    // 65.5 seconds reads "01:05.5".
    if (engine::Text* t = Timer.get()) t->text = engine::FormatDuration(seconds, "mm:ss.f");
}

void UIGame::SetScore(int32_t value) {
    if (engine::Text* t = Score.get()) t->text = std::to_string(value);
}

// Shared by the exit and the restart; they differ in the header, the event raised and the scene
// loaded. Without a yes/no panel it logs and loads nothing, so the scene is never left unasked.
void UIGame::ConfirmLoad(const char* header, engine::Event<>& raised, bool reload) {
    UniversalYesNoPanel* panel = UniversalYesNoPanel::Instance();
    if (!panel) {
        engine::Log::Warning("UIGame: no yes/no panel for '{}'", header);
        return;
    }
    // The answer arrives later, so the callback holds a reference it can test and not a bare
    // pointer to the HUD.
    engine::Ref<UIGame> self(this);
    panel->DisplayOffer(header, "Are you sure?", [self, &raised, reload] {
        // This test has to come before the event is touched: `raised` is captured by reference and
        // is a member of the HUD, so it is gone once the HUD is gone.
        if (!self.get()) return;
        // Listeners save from here, so the event must come before the block and the load; raised
        // later, their saves would get no time to finish.
        raised.Invoke();
        engine::Time::BlockMainThread(kSceneLoadBlockMs);  // the saves above finish first
        if (reload) {
            engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
        } else {
            engine::SceneManager::LoadScene("Menu");
        }
    }, {}, false);
}

void UIGame::ExitInMenu() { ConfirmLoad("Exit game", OnExitInMenu, false); }

void UIGame::Restart() { ConfirmLoad("Restart Game", OnRestart, true); }

// 1 shows the panel; every other number hides it.
void UIGame::GamePanel(int32_t status) { SetShown(gamePanel, status == 1); }

void UIGame::ShowTutorial() {
    SetShown(gamePanel, true);
    if (auto* players = Character::PlayerManager::TryInstance()) players->Tutorial(true);
}

void UIGame::Snap() {
    if (auto* players = Character::PlayerManager::TryInstance()) players->StartSnap();
}

void UIGame::ActivateEnemySystem() {
    auto* quests = GlobalComponent::Qwest::GameEventManager::Instance();
    if (!quests) return;
    // The switch works both ways: outside career mode a spawner that was enabled is disabled, not
    // left alone.
    if (engine::Behaviour* spawner = quests->EnemySpawnController.get())
        spawner->SetEnabled(Preferences::Instance().GameMode() == kCareerMode);
}

void UIGame::BulletsUIActive() { PauseWhileShown::Show(bulletsUI.get(), true); }

void UIGame::BulletsUIDisActive() { PauseWhileShown::Show(bulletsUI.get(), false); }

void UIGame::ShowOpenBoxButton(bool on) { SetShown(openBoxButton, on); }

void UIGame::ShowOpenCharacterBoxButton(bool on) { SetShown(openCharacterBoxButton, on); }

void UIGame::CloseGiftPanel() {
    PauseWhileShown::Show(watchVideoGift.get(), false);
    engine::Time::SetTimeScale(1.f);
    AdsManager* ads = AdsManager::Instance();
    // Tried last, when the gift panel is already hidden, and only if an interstitial is ready;
    // otherwise closing the gift just returns to the game.
    if (ads && ads->IsInterstitialReady()) ads->ShowInterstitial("close_gift");
}

void UIGame::CrossPromotion() { OpenStorePage(kCrossPromotionLink); }

void UIGame::CrossPromotion1() {
    // Sent before the page is looked up, so the press is counted even when no page is set.
    if (firebasecall* f = firebasecall::Instance()) f->Event("cross_promotion_exit_ostrelton");
    OpenStorePage(kCrossPromotionLink1);
}

void UIGame::AddMoney() {
    if (!engine::Application::isDevelopmentBuild()) return;
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, kDebugMoney, false);  // clamped there
}

void UIGame::ResetAll() {
    if (!engine::Application::isDevelopmentBuild()) return;
    engine::StoredSettings& s = engine::StoredSettings::Current();
    // Deletes every stored setting, not just progress. The game mode has to be written after this,
    // or it would be wiped with the rest, and Save then stores both steps together.
    s.DeleteAll();
    s.SetInt("gameMode", 2);
    s.Save();
}

void UIGame::RefillStamina() {
    // PlayerManager sets `player`; until it has, a refill has no one to act on and does nothing.
    if (Character::Player* p = player.get()) p->StaminaRefill();
}

void UIGame::RefillHealth() {
    if (Character::Player* p = player.get()) p->HealthRefill();
}

}  // namespace Game::UI
