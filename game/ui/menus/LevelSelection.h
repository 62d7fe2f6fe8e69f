// The menu's level list for the career and mission-world modes. Whenever it
// is enabled it shows the first `noOfLevels` buttons of `ModeLevels` for the
// current game mode (`levelScrolls[mode - 1]`), opens on the furthest level
// reached (the unlocked count becomes the selected level) and scrolls by
// pages of five levels, 1800 wide. Level i (0-based) is unlocked when
// i < "levelUnlock " + mode. Picking a level stores it and goes on to the
// robot shop, whose equip button starts the game.
//
// A level button has at least three children: 0 shown after an ad unlock,
// 1 the selected marker, 2 the lock; a fourth, when there, is shown after an
// ad unlock too.
//
// The ad unlock: `WatchVideo(n)` asks for reward id 15 at "level_unlock"; the
// ad layer's payout of that ticket calls `UnlockByAd(n)`, which unlocks
// button n on screen, or only the stored count when the list is not there.
//
// Decisions: the ad unlock stores max(count, n + 1), so the unlocked button
// stays unlocked at the next refresh and the count never falls; a payout for
// a button already unlocked changes nothing. A mode without an entry in
// `levelScrolls` (0, or past the list) shows no level and is logged; a
// `noOfLevels` past `ModeLevels` is clamped to it (logged). A stored
// selected level outside the shown ones marks the nearest shown one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/RectTransform.h"
#include "game/services/ads/AdPlacements.h"

class MenuPanelManager;

struct LevelScroll {
    std::string modeName;
    int32_t noOfLevels = 0;
    float contentSize = 0.f;
};

class LevelSelection : public engine::Behaviour {
public:
    static constexpr int32_t kUnlockRewardId = 15;
    static constexpr const char* kUnlockPlacement = AdPlacements::kLevelUnlock;
    static constexpr int32_t kLevelsPerPage = 5;
    static constexpr int32_t kPageWidth = 1800;
    static constexpr const char* kTrainingKey = "Training";
    static constexpr int kUnlockedChild = 0, kMarkerChild = 1, kLockChild = 2, kNextUnlockedChild = 3;

    static LevelSelection* Instance();

    engine::Ref<MenuPanelManager> mainMenuManager;
    std::vector<LevelScroll> levelScrolls;               // one per mode, from mode 1
    std::vector<engine::Ref<engine::GameObject>> ModeLevels;  // in level order
    std::vector<engine::Ref<engine::GameObject>> currentModeLevels;
    engine::Ref<engine::RectTransform> content;
    int32_t rectTransformValue = 0;
    engine::Ref<engine::GameObject> Tutorial;
    engine::Ref<engine::AudioSource> clickSound;
    int32_t VideoADPosition = 0;
    int32_t numToUnlockLevel = 0;
    int32_t mode = 0;
    int32_t levels = 0;
    int32_t selectLevel = 0;

    // Stores `levelNo` as the selected level, refreshes, and goes to the shop.
    void SelectLevel(int32_t levelNo);
    void WatchVideo(int32_t no);
    void OnSuccessWatchVideo() { OnSuccessWatchVideoLevelUnlock(); }
    // The ad unlock of button `numToUnlockLevel`.
    void OnSuccessWatchVideoLevelUnlock();
    // Refreshes the shown buttons: locks, the selected marker.
    void HighlightSelectedLevel();
    // The payout of a level-unlock ticket: the list's unlock when it is on
    // screen, else the stored count alone.
    static void UnlockByAd(int32_t level);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // The stored count after unlocking button `index`; false when it was
    // unlocked already.
    static bool StoreUnlock(int32_t index);
};
