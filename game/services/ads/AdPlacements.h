// The named placements the game asks for ads at (lower-case words joined by
// "_"). Reward ids of the rewarded ones are in Data_Darnwick.h's dispatch.
#pragma once

namespace AdPlacements {

// Interstitials.
inline constexpr const char* kMissionComplete = "mission_complete";
// These texts are what the ad manager receives and records, so changing one changes the placement
// even if the constant keeps its name.
inline constexpr const char* kNextArena = "next_arena";
inline constexpr const char* kExitArena = "exit_arena";
// Separate from "exit_arena", and shortened to "btn" in the text.
inline constexpr const char* kExitArenaButton = "exit_arena_btn";
inline constexpr const char* kExitDialogue = "exit_dialogue";
inline constexpr const char* kDialogue = "dialogue";
// One of the newer placements that AdsManager::newPlacement switches.
inline constexpr const char* kSkipCutscene = "skip_cutscene";
inline constexpr const char* kCloseGift = "close_gift";
inline constexpr const char* kExitStamina = "exit_stamina";
inline constexpr const char* kTimedInter = "timed_inter";
inline constexpr const char* kCloseTimed = "close_timed";

// Rewarded ads.
inline constexpr const char* kDropCash = "drop_cash";
// Not the same placement as "cash_shop" below; the word order tells the two apart.
inline constexpr const char* kShopCash = "shop_cash";
inline constexpr const char* kGameplayCash = "gameplay_cash";
inline constexpr const char* kMenuCash = "menu_cash";
// The text says "120sec" where the constant says Timed, unlike "timed_inter" above; search for the
// text when tracing records.
inline constexpr const char* kTimedCash = "120sec_cash";
// A placement carries no reward id: the caller sets Data_Darnwick::currentAdId before asking for
// the ad.
inline constexpr const char* kDoubleReward = "double_reward";
inline constexpr const char* kDropGems = "drop_gems";
inline constexpr const char* kShopGems = "shop_gems";
inline constexpr const char* kGameplayDiamond = "gameplay_diamond";
inline constexpr const char* kMenuDiamond = "menu_diamond";
inline constexpr const char* kTimedGems = "120sec_gems";
inline constexpr const char* kGameplayStamina = "gameplay_stamina";
inline constexpr const char* kShopWeaponSlot = "shop_weapon_slot";
inline constexpr const char* kShopItems = "shop_items";
inline constexpr const char* kDailyDouble = "daily_double";
inline constexpr const char* kGameplayHealth = "gameplay_health";
inline constexpr const char* kGameplayBullet = "gameplay_bullet";
inline constexpr const char* kGameplayVehicle = "gameplay_vehicle";
inline constexpr const char* kAdFreeSpin = "ad_free_spin";
inline constexpr const char* kAdDoubleSpinReward = "ad_double_spin_reward";
// Shortened in the text to "levelcp", so it cannot be derived from the constant's name.
inline constexpr const char* kLevelCompleteItems = "levelcp_items";
inline constexpr const char* kLevelUnlock = "level_unlock";
inline constexpr const char* kMenuShopFreeItem = "menu_shop_freeitem";
// Distinct from "double_reward" and "daily_double".
inline constexpr const char* kDoubleComplete = "double_complete";
inline constexpr const char* kTreasure = "treasure";
inline constexpr const char* kTreasurePanel = "treasure_panel";
// Mirrors "gameplay_cash" with the words swapped; mixing them up still compiles but records the
// wrong placement.
inline constexpr const char* kCashGameplay = "cash_gameplay";
inline constexpr const char* kCashShop = "cash_shop";
// Character is written "ch" in this text, the next one and "time_ch", but in full in
// "two_character".
inline constexpr const char* kCharacterTreasurePanel = "ch_treasure_panel";
inline constexpr const char* kCharacterButtonPanel = "ch_button_panel";
inline constexpr const char* kEnterArena = "enter_arena";
inline constexpr const char* kTwoCharacter = "two_character";
inline constexpr const char* kRetryArena = "retry_arena";
inline constexpr const char* kTimeCharacter = "time_ch";

}  // namespace AdPlacements
