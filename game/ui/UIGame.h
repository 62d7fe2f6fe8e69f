// The in-game HUD facade of the game scene. So far only the notifications
// that other parts of the game subscribe to.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Game::UI {

class UIGame : public engine::Behaviour {
public:
    // The HUD of the running game scene, or null (callers test it).
    static UIGame* Instance();

    engine::Event<> OnPausePanelOpen;  // raised when the pause panel opens
    engine::Event<> OnExitInMenu;      // raised when the player confirms the exit to the menu

    // --- what the rewarded-ad payouts reach (the HUD completes these; until then each call is recorded) ---
    engine::Ref<engine::GameObject> repeatingAd, CashAnimation, DiamondAnimation, bulletsUI;
    void GameCashReward();  // the cash button: reward id 1 at "gameplay_cash"
    void GiveDoubleReward() { payouts.push_back("GiveDoubleReward"); }
    void RefillStamina() { payouts.push_back("RefillStamina"); }
    void RefillHealth() { payouts.push_back("RefillHealth"); }
    void MissionCompleteReward() { payouts.push_back("MissionCompleteReward"); }
    void GiveMultipleReward() { payouts.push_back("GiveMultipleReward"); }
    void ShowTreasurePanel() { payouts.push_back("ShowTreasurePanel"); }
    void GiveFreeCashReward() { payouts.push_back("GiveFreeCashReward"); }
    void GiveFreeCashRewardShop() { payouts.push_back("GiveFreeCashRewardShop"); }
    void SkipCutScene() { payouts.push_back("SkipCutScene"); }
    void ShowCharacterPanel() { payouts.push_back("ShowCharacterPanel"); }
    void ShowCharacterPanelForButton() { payouts.push_back("ShowCharacterPanelForButton"); }
    void EnterArenaNow() { payouts.push_back("EnterArenaNow"); }
    void SwitchCurrentCharacter() { payouts.push_back("SwitchCurrentCharacter"); }
    void GiveCharacterForTime() { payouts.push_back("GiveCharacterForTime"); }
    std::vector<std::string> payouts;
    static void DeclareReceivers(engine::ReceiverTable& t);
    // --- end of the payout block ---

    // The swing's speed read-out (optional; the swing writes it while flying).
    engine::Ref<engine::Text> speedRN;

    // Seam for the weapon panel (combat): resuming the game comes with the
    // HUD's panels; so far the calls are counted.
    void Resume() { ++resumeCalls; }
    int resumeCalls = 0;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::UI
