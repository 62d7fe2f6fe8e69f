// The HUD's hero offers: the button that offers a random hero for a watched
// ad, and the timed offer that unlocks the first listed hero the player does
// not own when its countdown ends or after enough watched ads. Both read the
// card shop's stored values: a hero is owned when "Hero" + index equals its
// card's price, and the hero in use is "tempHero" while a trial runs (not
// -1), else "SelectedHero".
//
// Decisions:
// - The random button draws from the list of eligible entries (not the hero
//   in use, not the entry shown last), so it always ends; with none eligible
//   it keeps the last entry and logs.
// - The timed offer's tables (itemTimers, itemRender, itemUnlockAds) are
//   checked when it is first enabled: one shorter than itemIndexes refuses
//   the offer (logged once) and the offer stays hidden. A button picture
//   list shorter than its entries shows the entry without its picture.
// - The timed offer restarts from its entry's full time at every enabling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

namespace Game::UI {

// The hero in use: the trial hero while one runs, else the selected hero.
int32_t HeroInUse();
// "Hero" + index equals the hero card's price (false without a card shop or card).
bool HeroOwned(int32_t index);
// The hero card's name, or "".
std::string HeroCardName(int32_t index);

class CharacterButton : public engine::Behaviour {
public:
    static constexpr int32_t kReward = 26;
    static constexpr const char* kPlacement = "ch_button_panel";

    int32_t itemIndex = 0;  // the hero offered now
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> nameText;
    std::vector<int32_t> itemIndexes;  // the heroes it offers
    std::vector<std::shared_ptr<const engine::UiSprite>> itemRenderButton;  // one per entry
    int32_t currentValue = 0;  // the entry shown last
    int32_t randomValue = 0;

    // Puts the offered hero on the HUD's hero panel and asks for its ad.
    void GetCharacterAd();
    // Draws the next entry (what enabling does).
    void Draw();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override { Draw(); }

private:
    engine::Rng rng_{0x5eed};
};

class CharacterButtonTimer : public engine::Behaviour {
public:
    static constexpr int32_t kReward = 30;

    int32_t itemIndex = -1;  // the hero offered now, -1 none
    engine::Ref<engine::GameObject> timerButton;
    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> nameText, timerText, timerPanelText, timerUnlockCounterText;
    std::vector<int32_t> itemIndexes;    // heroes in offer order
    std::vector<int32_t> itemTimers;     // s per entry
    std::vector<std::shared_ptr<const engine::UiSprite>> itemRender;  // per entry
    std::vector<int32_t> itemUnlockAds;  // ads needed per entry
    int32_t currentTimer = 0;            // s left
    int32_t adCounter = 0;               // ads watched
    int32_t currentAdCounter = 0;        // ads needed

    // `index` is listed and is the hero offered now.
    bool CheckUnlockedCharacter(int32_t index) const {
        for (int32_t i : itemIndexes)
            if (i == index) return index == itemIndex;
        return false;
    }
    // The tables are at least as long as itemIndexes.
    bool TablesValid() const;
    // "免费 (n/m)" of the ads watched and needed.
    std::string CounterText() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Run(size_t entry);
    void ShowTime();

    engine::RoutineHandle routine_;
    bool refusedLogged_ = false;
    bool inTick_ = false;
};

}  // namespace Game::UI
