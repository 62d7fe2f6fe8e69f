// The in-game HUD and panel facade of the game scene: every part of the game
// reaches the screen through it. It pauses and resumes, shows the win and
// lose panels, holds the HUD elements others show or hide, runs the treasure
// and hero-unlock panels, asks for rewarded ads for its buttons and carries
// out most of what a watched ad pays.
//
// Pausing: every offer shown at time scale 0 holds its own pause request
// while it is shown (PauseWhileShown on its object: the ammunition offer, the
// refill offers, the gift offer); hiding one releases only that request and
// writes the plain time scale 1, so a panel still shown (the pause panel)
// keeps the game paused. Pause and Resume are the foundation's pause
// (GameplayUtils); Complete also holds a request of its own for the rest of
// the scene, so no later Resume un-freezes a result.
//
// Money has one owner: every grant goes through PlayerInfoManager, which
// rewrites the "Money" and "Gems" mirrors with the new balance; the HUD
// never adds to a mirror or reads one.
//
// Faults mended, by decision: a treasure draw from an empty `prizes` logs and
// opens no panel; a two-hero panel without the picture of an index logs and
// shows without it; a payout of id 30 before the timed offer's panel logs
// and does nothing; the cut-scene skip's 0.2 s delay runs on unscaled time
// (it is asked for at time scale 0); the debug money grant, the reset and
// the debugger-break key exist in development builds only, and the grant is
// clamped by the player info. A hero without a picture in the player
// manager shows its card's picture from the card shop. The 500 ms block before the exit and restart
// loads is kept: the saves raised by OnExitInMenu and OnRestart finish first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"

class MenuPanelManager;
class LevelObjective;

namespace Game::Character {
class Player;
}

namespace Game::UI {

class CharacterButton;
class CharacterButtonTimer;

class UIGame : public engine::Behaviour {
public:
    static constexpr float kSkipDelay = 0.2f;         // s, unscaled
    static constexpr int kSceneLoadBlockMs = 500;     // before the exit and restart loads
    static constexpr int32_t kFirstMultiple = 2;
    static constexpr int32_t kMultipleLimit = 6;      // the multiplier button stays while below
    static constexpr int32_t kFreeCash = 500;
    static constexpr int32_t kDebugMoney = 9999999;
    static constexpr float kPodTrialTime = 300.f;     // s
    static constexpr float kButtonTrialTime = 120.f;  // s
    static constexpr const char* kHeroCategory = "Hero";
    static constexpr const char* kSkillKey = "skill_";
    static constexpr const char* kMissionCompleteKey = "MissionComplete";
    static constexpr const char* kMultipleSuffix = "x 奖励";
    // Settings (service-settings.json) holding the two cross-promotion store pages.
    static constexpr const char* kCrossPromotionLink = "links.crossPromotion.game1";
    static constexpr const char* kCrossPromotionLink1 = "links.crossPromotion.game2";

    // The HUD of the running game scene, or null (callers test it).
    static UIGame* Instance();
    // Complete ran in this scene.
    static bool IsCompleted() { return isCompleted; }

    // ---- scene data ----
    engine::KeyCode ScreenshotKey = engine::KeyCode::Keypad0;
    engine::KeyCode PauseKey = engine::KeyCode::KeypadPeriod;
    bool HDScreenshots = false;
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::GameObject> rateUs;
    engine::Ref<engine::GameObject> gamePanel;
    engine::Ref<engine::GameObject> achievmentUI;
    engine::Ref<engine::Animator> PausePanel, LoosePanel, WinPanel;
    std::vector<engine::Ref<engine::GameObject>> GameplayComtrols;
    engine::Ref<engine::Text> Timer, Score;
    engine::Ref<engine::Slider> ProgeressBar, HpBar;

    engine::Event<> OnPausePanelOpen;  // raised by Pause
    engine::Event<> OnExitInMenu;      // raised when the player confirms the exit to the menu
    engine::Event<> OnRestart;         // raised when the player confirms the restart

    engine::Ref<Character::Player> player;  // set by PlayerManager
    engine::Ref<engine::GameObject> watchVehicleAdsBtn, watchVideoGift;
    engine::Ref<engine::GameObject> DiamondAnimation, CashAnimation;
    engine::Ref<engine::GameObject> button2XReward, bulletsUI, repeatingAd;
    std::vector<engine::Ref<engine::GameObject>> freeRewardButtons;
    engine::Ref<engine::GameObject> bloodScreen;
    engine::Ref<engine::Text> speedRN, fryPanTimerText;
    engine::Ref<engine::GameObject> FryPanToSpin;

    // Treasure box.
    engine::Ref<engine::GameObject> openBoxButton, treasurePanel;
    engine::Ref<engine::Text> prizeText;
    engine::Ref<engine::GameObject> multiplePrizetButton;
    engine::Ref<engine::Text> multiplePrizetText;
    std::vector<int32_t> prizes;
    int32_t currentPrize = 0;
    int32_t currentMultiple = 0;
    engine::Ref<engine::GameObject> currentTreasure;

    // Hero-unlock panel.
    engine::Ref<engine::GameObject> openCharacterBoxButton, characterPanel;
    engine::Ref<engine::GameObject> characterPanelTitleForPod, characterPanelTitleForButton,
        characterPanelTitleForTimer, characterPanelTitleForTime, characterPanelTitleSimple;
    engine::Ref<engine::GameObject> characterPanelClaimForPod, characterPanelClaimForButton,
        characterPanelClaimForTimer, characterPanelClaimForTime, characterPanelClaimSimple;
    engine::Ref<engine::Image> characterRender;
    engine::Ref<engine::Text> characterNameText;
    engine::Ref<engine::GameObject> prizeTitleText;
    engine::Ref<engine::GameObject> currentCharacterBox;
    int32_t currentCharacterIndex = 0;
    engine::Ref<CharacterButton> characterButton;
    engine::Ref<engine::GameObject> characterTimer;
    engine::Ref<CharacterButtonTimer> characterButtonTimer;

    engine::Ref<engine::GameObject> enterArenaButton, cannotEnterArenaButton;
    engine::Ref<engine::GameObject> skipButton, CutsceneFade;
    engine::Ref<LevelObjective> currentLevelObjective;

    // Two-hero choice.
    engine::Ref<engine::GameObject> twoCharacterPanel;
    engine::Ref<engine::Image> RewardCurrent;
    engine::Ref<engine::Text> NameTextCurrent;
    engine::Ref<engine::Image> RewardSwitch;
    engine::Ref<engine::Text> NameTextSwitch;
    std::vector<std::shared_ptr<const engine::UiSprite>> twoCharacterRenders;
    bool startNextLevel = false;

    std::vector<engine::Ref<engine::Text>> skillCounterText;
    std::vector<engine::Ref<engine::GameObject>> skillAd;
    int32_t rewardMissionComplete = 0;

    // ---- game flow and displays ----
    void Pause();
    void Resume();
    void Complete(bool won, int32_t starsCount);
    void Win() { Complete(true, 2); }
    void Loose() { Complete(false, 0); }
    void SetProgress(float value);
    void SetHP(float value);
    void SetTime(double seconds);  // "mm:ss.f"
    void SetScore(int32_t value);
    void ExitInMenu();
    void Restart();
    void GamePanel(int32_t status);
    void ShowTutorial();
    void Snap();
    void ActivateEnemySystem();
    void BulletsUIActive();
    void BulletsUIDisActive();
    void ShowOpenBoxButton(bool on);
    void ShowOpenCharacterBoxButton(bool on);
    void CloseGiftPanel();
    void CrossPromotion();
    void CrossPromotion1();
    void AddMoney();
    void ResetAll();
    void RefillStamina();
    void RefillHealth();
    // Shows the stored uses of each skill and its ad badge at 0 or less.
    void UpdateSkillCounters();

    // ---- rewarded-ad requests ----
    void GameCashReward();
    void DoubleReward();
    void GameDiamondReward();
    void WatchVideoFreeVehicle();
    void TryVehicle();
    void MissionCompleteItem();
    void GetMultipleReward();
    void ShowTreasurePanelAd();
    void GetFreeCashReward();
    void GetFreeCashRewardShop();
    void SkipCutSceneAD();
    void ShowCharacterPanelAd();
    void EnterArenaAd();
    void SwitchCurrentCharacterAD();
    void GetCharacterForTimeAd();

    // ---- reward handlers ----
    void GiveDoubleReward();
    void GiveFreeCashReward();
    void GiveFreeCashRewardShop();
    void ShowTreasurePanel();
    void GiveMultipleReward();
    void ClaimTreasure();
    void MissionCompleteReward();
    void SkipCutScene();
    void SkipNow();
    void EnterArenaNow();
    // Replays a reward animation (off, then on).
    static void Replay(const engine::Ref<engine::GameObject>& animation);

    // ---- hero panels ----
    void ShowCharacterPanel();
    void ClaimCharacter();
    void ShowCharacterPanelForButton();
    void ClaimCharacterFromButton();
    void ShowCharacterPanelForTimer();
    void ClaimCharacterFromTimer();
    void ShowCharacterPanelSimple();
    void ClaimCharacterSimple();
    void ShowCharacterPanelForTime();
    void ClaimCharacterForTime();
    void GiveCharacterForTime();
    void ShowTwoCharacterPanel(int32_t switchCharacterIndex, bool nextLevelStart);
    void UseCurrentCharacter();
    void SwitchCurrentCharacter();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class HeroVariant { Pod, Button, Timer, Simple, Time };

    static inline bool isCompleted = false;

    // Shows or hides the object when it is set.
    static void SetShown(const engine::Ref<engine::GameObject>& r, bool on);

    // Stores the reward id and asks for the ad; nothing without an ad manager.
    static void RequestRewarded(int32_t rewardId, const char* placement);
    // Asks before loading `scene` (empty: the active scene again).
    void ConfirmLoad(const char* header, engine::Event<>& raised, bool reload);
    void ShowHeroVariant(HeroVariant variant, int32_t heroIndex);
    void SetHeroPicture(int32_t heroIndex);
    void StartNextMission();
    void OpenResultPanel(engine::Animator* panel);

    engine::TimeScaleRequest completePause_;
};

}  // namespace Game::UI
