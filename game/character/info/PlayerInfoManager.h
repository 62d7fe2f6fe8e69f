// The player's counters (money, gems, experience, level, VIP level, upgrade
// points and four running totals), each under the kind's name + "PlayerInfo"
// in the profile. It holds the only balance of money and gems: the plain
// settings "Money" and "Gems" are display mirrors that it rewrites with the
// new balance after every change (never with a difference), and nothing
// reads a mirror to decide what the player can pay. Pausing the game
// (GameplayUtils) has both mirrors written again.
//
// Saving: a change is written to the profile at once when the unsaved rise
// reaches the counter's save step, and at once whenever the counter falls
// (so a crash after spending never gives the money back). The full save
// writes every counter whatever the step, on unload of "Game" and "Menu",
// on application pause and quit, and when the HUD's pause panel opens; it
// leaves the last-saved marks as they are.
//
// The first copy survives scene loads; later copies destroy themselves.
// The static accessors act on that copy; without one they log once, read the
// table's start value and change nothing.
//
// Listeners of a kind's changes are called after the save step, in the order
// added; one added with a subscriber ends with it, and every list is emptied
// when "Game" or "Menu" is unloaded.
//
// First start: when the plain "Money" is missing, money becomes 50 only when
// the profile held no counter before the first load stored the defaults (a
// player whose mirror was lost keeps the balance, and the mirror is written
// with it); the same for "Gems" with 10. A seeded start is saved whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "game/character/info/InfoItem.h"
#include "game/character/info/PlayerInfoType.h"

class PlayerInfoManager : public engine::Behaviour {
public:
    using OnInfoValueChanged = std::function<void(int32_t newValue)>;

    static constexpr const char* SavedInfoSubstring = "PlayerInfo";
    static constexpr const char* kMoneyMirror = "Money";  // plain settings
    static constexpr const char* kGemsMirror = "Gems";
    static constexpr int32_t kFirstStartMoney = 50;
    static constexpr int32_t kFirstStartGems = 10;
    // The counters that a new game keeps.
    static constexpr std::array<PlayerInfoType, 4> NotClearedInfo = {
        PlayerInfoType::AllReceivedGems, PlayerInfoType::TotalReceivedMoney, PlayerInfoType::TotalSpentMoney,
        PlayerInfoType::TotalTimeInGame};

    bool IsFirstTime = false;  // the profile held no counter at the first load
    std::map<PlayerInfoType, InfoItem> InfoItems;
    std::map<PlayerInfoType, engine::Event<int32_t>> infoEvents;

    // The surviving manager, or null.
    static PlayerInfoManager* Instance();

    static int32_t Money() { return GetInfoValue(PlayerInfoType::Money); }
    static void SetMoney(int32_t v) { SetInfoValue(PlayerInfoType::Money, v); }
    static int32_t Gems() { return GetInfoValue(PlayerInfoType::Gems); }
    static void SetGems(int32_t v) { SetInfoValue(PlayerInfoType::Gems, v); }
    static int32_t AllRecievedGems() { return GetInfoValue(PlayerInfoType::AllReceivedGems); }
    static void SetAllRecievedGems(int32_t v) { SetInfoValue(PlayerInfoType::AllReceivedGems, v); }
    static int32_t Experience() { return GetInfoValue(PlayerInfoType::Experience); }
    static void SetExperience(int32_t v) { SetInfoValue(PlayerInfoType::Experience, v); }
    static int32_t Level() { return GetInfoValue(PlayerInfoType::LvL); }
    static void SetLevel(int32_t v) { SetInfoValue(PlayerInfoType::LvL, v); }
    static int32_t VipLevel() { return GetInfoValue(PlayerInfoType::VipLvL); }
    static void SetVipLevel(int32_t v) { SetInfoValue(PlayerInfoType::VipLvL, v); }
    static int32_t UpgradePoints() { return GetInfoValue(PlayerInfoType::UpgradePoints); }
    static void SetUpgradePoints(int32_t v) { SetInfoValue(PlayerInfoType::UpgradePoints, v); }
    static int32_t TotalReceivedMoney() { return GetInfoValue(PlayerInfoType::TotalReceivedMoney); }
    static void SetTotalReceivedMoney(int32_t v) { SetInfoValue(PlayerInfoType::TotalReceivedMoney, v); }
    static int32_t TotalSpentMoney() { return GetInfoValue(PlayerInfoType::TotalSpentMoney); }
    static void SetTotalSpentMoney(int32_t v) { SetInfoValue(PlayerInfoType::TotalSpentMoney, v); }
    static int32_t TotalTimeInGame() { return GetInfoValue(PlayerInfoType::TotalTimeInGame); }
    static void SetTotalTimeInGame(int32_t v) { SetInfoValue(PlayerInfoType::TotalTimeInGame, v); }

    static int32_t GetInfoValue(PlayerInfoType kind);
    static int32_t GetMaxValue(PlayerInfoType kind);
    // The kind's multiplier times the VIP level.
    static float GetVipMult(PlayerInfoType kind);
    static void SetInfoValue(PlayerInfoType kind, int32_t value);
    static void ChangeInfoValue(PlayerInfoType kind, int32_t amount, bool useVipMultipler);
    // TotalSpentMoney += money (the shops pass the negative price).
    static void AddSpendMoney(int32_t money);
    // Adds a listener of the kind's changes; with a subscriber it ends when
    // the subscriber is destroyed.
    static void AddOnValueChangedEvent(PlayerInfoType kind, OnInfoValueChanged listener,
                                       engine::Object* subscriber = nullptr);

    // A new game: clears every counter not in NotClearedInfo, then starts the
    // gems at all gems ever received; a live manager loads the counters again.
    static void ClearPlayerInfo();
    // Makes PlayerInfoType known to the profile's serializer; the game's start-up calls it.
    static void RegisterStoredTypes();

    // The profile key of a kind: "MoneyPlayerInfo", ...
    static std::string InfoKey(PlayerInfoType kind);

    // Stores every counter (only on the surviving manager).
    void SaveAllInfoValues();
    // The HUD's pause panel opened: the full save.
    void OnPausePanelOpen();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static PlayerInfoManager* Live();
    bool IsRegistered() const { return Instance() == this; }
    InfoItem& Item(PlayerInfoType kind);
    void InitInfoDictionary();
    void CallChangeEvents(PlayerInfoType kind);
    void SaveItemInfoValue(PlayerInfoType kind);
    void WriteMirror(PlayerInfoType kind);
    // Seeds the kind's first-start value, or writes the missing mirror; true
    // when it seeded.
    bool SeedMirror(PlayerInfoType kind, const char* mirror, int32_t firstValue);
    void OnSceneLoaded(const std::string& scene);
    void OnSceneUnloaded(const std::string& scene);

    engine::Subscription pausePanel_;
};
