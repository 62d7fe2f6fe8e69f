// Carries the progress of an older version of the game over to this one.
// At start (with `work` set), unless the stored "VersionKey" is this
// version's key: reads the money (plus 3000 for every old weapon owned),
// experience and upgrade points; when there is money or experience, resets
// the profile for a new game, stores the money and experience converted at
// the exchange rates and the points as they were, and stores the key. A
// start with nothing to carry over stores the key too, so that a profile
// begun under this version is never taken for an old one later.
//
// It must start before the player info's first-start seeding (the content
// gives it the earlier execution order), or the seeded money would be taken
// for old progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Text.h"

class SyncStoredData : public engine::Behaviour {
public:
    static constexpr const char* VersionKeyHesh = "VersionKey";  // the plain setting's name
    static constexpr int32_t kOldWeaponMoney = 3000;
    static constexpr float kPanelTime = 5.f;  // s until the panel hides

    bool work = false;
    std::string VersionKey;  // this version's key
    float MoneyExchangeRate = 0.f;
    float ExpExchangeRate = 0.f;
    engine::Ref<engine::Text> debug;       // the report
    engine::Ref<engine::GameObject> Panel;  // hidden 5 s after start
    int32_t currentMoney = 0;
    int32_t currentSP = 0;
    int32_t currentExp = 0;
    int32_t newMoney = 0;
    int32_t newExp = 0;
    std::vector<std::string> WeaponsNames;  // every weapon item name

    // The new-game reset (a button).
    void ClearAllPrefs();
    void DisablePanel();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;

private:
    void Migrate();
    void Report(const std::string& text);
};
