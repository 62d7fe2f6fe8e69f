// The main menu's manager: its two free grants, which pay class-wide (the
// rewarded payouts call them in "Game" too, where they only change the
// balance), and the rewarded store packs of the menu's buttons. When it
// wakes the restore button can be pressed exactly when a mission has been
// completed ("MissionComplete" above 0). AddCash/AddGems (+5000) exist only
// in development builds: a release build compiles none of them.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class MainMenuManager : public engine::Behaviour {
public:
    static constexpr int32_t kFreeCash = 1000;
    static constexpr int32_t kFreeGems = 10;
    static constexpr const char* kMissionCompleteKey = "MissionComplete";
#if HEROCITY_DEVELOPMENT_BUILD
    static constexpr int32_t kDebugGrant = 5000;
    void AddCash();
    void AddGems();
#endif

    // Stays set after the menu scene is left only while its object lives.
    static MainMenuManager* Instance();

    engine::Ref<engine::GameObject> MoneyAnimation, DiamondAnimation, restoreBtn;

    // Money + 1000 through the player info (which rewrites "Money"); in
    // "Menu" the money animation shows.
    static void FreeCashGranted();
    // Gems + 10 the same way; in "Menu" the diamond animation shows.
    static void FreeDiamondGranted();
    // The rewarded store packs by button index: 0..3 Cash1000..Cash20000,
    // 4..7 Gems100..Gems1000; `button` is remembered as the pressed one.
    void ShowRewarded(int32_t index);
    void ShowRewarded(int32_t index, engine::GameObject* button);
    // The pack button being pressed (bound before ShowRewarded on its click).
    void SelectButton(engine::GameObject* button) { selected_ = engine::Ref<engine::GameObject>(button); }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::GameObject> selected_;
};
