// The HUD's hero-unlock panel in its five variants, the timed hero offer's ad
// count and the two-hero choice. Ownership, trial and selection are the card
// shop's plain stored settings ("Hero" + index, "tempHero", "SelectedHero").
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/player/PlayerManager.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/shop/Shop.h"

namespace Game::UI {

namespace {

using Shop::New::ShopCategories;

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

// Holds the index of the hero on trial, with -1 for no trial, which is also what a missing value
// reads as.
std::string TrialKey() { return std::string("temp") + UIGame::kHeroCategory; }
std::string SelectionKey() { return std::string("Selected") + UIGame::kHeroCategory; }
// Hero 3 gives "Hero3".
std::string OwnershipKey(int32_t hero) { return UIGame::kHeroCategory + std::to_string(hero); }

// The result can be null, also when there is no shop at all, so every caller tests it before
// reading a name, price or picture.
const Shop::New::ShopItemDetails* Hero(int32_t index) {
    Shop::New::Shop* shop = Shop::New::Shop::instance();
    return shop ? shop->Item(ShopCategories::Hero, index) : nullptr;
}

std::string HeroName(int32_t index) {
    const Shop::New::ShopItemDetails* hero = Hero(index);
    return hero ? hero->name : std::string();
}

void SetTrialTimer(float seconds) {
    // The remaining trial time lives in the shop's hero category, not in the stored settings this
    // code writes; without a shop the trial index is stored but no time is set.
    if (Shop::New::Shop* shop = Shop::New::Shop::instance())
        if (Shop::New::ShopItems* heroes = shop->Category(ShopCategories::Hero)) heroes->currentItemTimer = seconds;
}

// Hero `index` becomes owned: its ownership key holds its price.
void MakeOwned(int32_t index) {
    const Shop::New::ShopItemDetails* hero = Hero(index);
    if (!hero) {
        engine::Log::Warning("UIGame: the card shop has no hero {} to unlock", index);
        return;
    }
    // With index 3 and a price of 900 this stores "Hero3" = 900. The price comes from the shop's
    // card, so without a shop or card nothing is unlocked.
    Settings().SetInt(OwnershipKey(index), hero->price);
}

void SwitchHero(int32_t index) {
    if (auto* players = Character::PlayerManager::TryInstance()) players->SwitchSpawnedPlayers(index);
}

// Lends a hero for a time: the index is stored, the clock set, then the spawned player switched.
// Ownership and the selected hero stay untouched, so the lasting choice survives the trial.
// Claiming hero 3 from the pod stores "tempHero" = 3 and sets 300 seconds.
void StartTrial(int32_t index, float seconds) {
    Settings().SetInt(TrialKey(), index);
    SetTrialTimer(seconds);
    SwitchHero(Settings().GetInt(TrialKey(), -1));
}

// The lasting counterpart of StartTrial. It does not check ownership; both callers rely on the
// panel shown before them having called MakeOwned.
void SelectHero(int32_t index) {
    Settings().SetInt(SelectionKey(), index);
    SwitchHero(Settings().GetInt(SelectionKey(), 0));
}

}  // namespace

void UIGame::SetHeroPicture(int32_t heroIndex) {
    engine::Image* render = characterRender.get();
    if (!render) return;
    auto* players = Character::PlayerManager::TryInstance();
    // Both bounds are checked before the cast, as a negative index would turn into a huge size_t.
    // With 4 player entries, index 3 uses its entry and index 4 falls through to the shop's card.
    if (players && heroIndex >= 0 && heroIndex < static_cast<int32_t>(players->playerProperties.size())) {
        render->sprite = players->playerProperties[static_cast<size_t>(heroIndex)].playerSpecialRender;
    } else if (const Shop::New::ShopItemDetails* card = Hero(heroIndex)) {
        render->sprite = card->itemRender;  // the player manager has no picture of it: the card's
    } else {
        engine::Log::Warning("UIGame: no picture of hero {}", heroIndex);
        // Cleared so that the picture of the hero shown last does not stay beside a new name.
        render->sprite = nullptr;
    }
}

void UIGame::ShowHeroVariant(HeroVariant variant, int32_t heroIndex) {
    SetHeroPicture(heroIndex);
    if (engine::Text* name = characterNameText.get()) name->text = HeroName(heroIndex);
    // Pairs each title and claim button with the variant that owns it. The one panel serves all
    // variants, so the whole table is walked each time: showing Timer turns its 2 parts on and the
    // other 8 off, whatever was open before. A new variant needs its rows here, or its parts are
    // never switched.
    const std::pair<HeroVariant, const engine::Ref<engine::GameObject>*> parts[] = {
        {HeroVariant::Pod, &characterPanelTitleForPod},       {HeroVariant::Pod, &characterPanelClaimForPod},
        {HeroVariant::Button, &characterPanelTitleForButton}, {HeroVariant::Button, &characterPanelClaimForButton},
        {HeroVariant::Timer, &characterPanelTitleForTimer},   {HeroVariant::Timer, &characterPanelClaimForTimer},
        {HeroVariant::Time, &characterPanelTitleForTime},     {HeroVariant::Time, &characterPanelClaimForTime},
        {HeroVariant::Simple, &characterPanelTitleSimple},    {HeroVariant::Simple, &characterPanelClaimSimple},
    };
    for (const auto& [owner, part] : parts) SetShown(*part, owner == variant);
    // The Time variant presents an offer still to be earned, so it goes without the prize title.
    SetShown(prizeTitleText, variant != HeroVariant::Time);
    SetShown(characterPanel, true);
}

void UIGame::StartNextMission() {
    using GlobalComponent::Qwest::QwestCompletePanel;
    QwestCompletePanel* result = QwestCompletePanel::Instance();
    ModesAndLevelsManager* bomb = result ? result->CurrentBombMission.get() : nullptr;
    // Any gap in the chain, from a missing result panel to an empty objective list, ends in null
    // here and so in the one warning below.
    LevelObjective* first = bomb && !bomb->Objectives.empty() ? bomb->Objectives.front().get() : nullptr;
    if (!first) {
        engine::Log::Warning("UIGame: no next mission to start");
        return;
    }
    first->SetupMission();
    // Replaced only after a successful start; when there is no mission the earlier objective stays
    // current.
    currentLevelObjective = engine::Ref<LevelObjective>(first);
}

// ---- pod: the hero box found in the world ----

void UIGame::ShowCharacterPanel() {
    SetShown(openCharacterBoxButton, false);
    ShowHeroVariant(HeroVariant::Pod, currentCharacterIndex);
}

void UIGame::ClaimCharacter() {
    // Uses the index as it stands, so currentCharacterIndex must still be the hero the panel
    // showed.
    StartTrial(currentCharacterIndex, kPodTrialTime);
    SetShown(currentCharacterBox, false);
    SetShown(characterPanel, false);
}

// ---- button: the HUD's hero-offer button ----

void UIGame::ShowCharacterPanelForButton() {
    SetShown(openCharacterBoxButton, false);
    // The offer button is hidden while its panel is open; ClaimCharacterFromButton brings it back.
    if (CharacterButton* b = characterButton.get()) b->gameObject().SetActive(false);
    ShowHeroVariant(HeroVariant::Button, currentCharacterIndex);
}

void UIGame::ClaimCharacterFromButton() {
    StartTrial(currentCharacterIndex, kButtonTrialTime);
    SetShown(characterPanel, false);
    if (CharacterButton* b = characterButton.get()) b->gameObject().SetActive(true);
    // Set by ShowTwoCharacterPanel when a mission should follow the choice. It is cleared before
    // the start, so one choice starts one mission at most.
    if (startNextLevel) {
        startNextLevel = false;
        StartNextMission();
    }
}

// ---- timer: the timed offer ran out or was paid ----

void UIGame::ShowCharacterPanelForTimer() {
    // Ownership is given when the panel opens, not at the claim, so the hero is kept even if the
    // claim button is never pressed. The claim only selects it.
    MakeOwned(currentCharacterIndex);
    // An owned hero needs no trial, so a running one ends here: index -1 and no time left.
    Settings().SetInt(TrialKey(), -1);
    SetTrialTimer(0.f);
    SetShown(openCharacterBoxButton, false);
    SetShown(characterTimer, false);
    ShowHeroVariant(HeroVariant::Timer, currentCharacterIndex);
}

void UIGame::ClaimCharacterFromTimer() {
    SelectHero(currentCharacterIndex);
    SetShown(characterPanel, false);
    // Undoes the hiding done when the panel was shown.
    SetShown(characterTimer, true);
}

// ---- simple: from the mission result ----

void UIGame::ShowCharacterPanelSimple() {
    MakeOwned(currentCharacterIndex);
    Settings().SetInt(TrialKey(), -1);
    engine::GameObject* timer = characterTimer.get();
    auto* offer = timer ? timer->GetComponent<CharacterButtonTimer>() : nullptr;
    // Asked after MakeOwned above, so that an offer restarted here already finds this hero owned
    // and moves on to another.
    if (offer && offer->CheckUnlockedCharacter(currentCharacterIndex)) {
        timer->SetActive(false);  // restarts with the next hero not owned
        timer->SetActive(true);
    }
    SetTrialTimer(0.f);
    SetShown(openCharacterBoxButton, false);
    ShowHeroVariant(HeroVariant::Simple, currentCharacterIndex);
}

void UIGame::ClaimCharacterSimple() {
    SelectHero(currentCharacterIndex);
    SetShown(characterPanel, false);
    if (auto* result = GlobalComponent::Qwest::QwestCompletePanel::Instance()) result->SetCharacterUnlockArena();
}

// ---- time: the timed offer's own button ----

void UIGame::ShowCharacterPanelForTime() {
    engine::GameObject* timer = characterTimer.get();
    CharacterButtonTimer* offer = timer ? timer->GetComponent<CharacterButtonTimer>() : nullptr;
    // Stored even when null: a failed attempt drops the earlier offer, and GiveCharacterForTime
    // then has nothing to pay into.
    characterButtonTimer = engine::Ref<CharacterButtonTimer>(offer);
    if (!offer) {
        engine::Log::Warning("UIGame: no timed hero offer for the panel");
        return;
    }
    // Takes the hero from the offer and leaves currentCharacterIndex alone; that changes only when
    // the last ad is paid.
    ShowHeroVariant(HeroVariant::Time, offer->itemIndex);
}

// Closes the panel and grants nothing; the hero is earned through GiveCharacterForTime.
void UIGame::ClaimCharacterForTime() { SetShown(characterPanel, false); }

void UIGame::GiveCharacterForTime() {
    CharacterButtonTimer* offer = characterButtonTimer.get();
    if (!offer) {
        engine::Log::Warning("UIGame: a timed-hero payout before its panel was shown; nothing paid");
        return;
    }
    // Each call counts one watched ad. With a target of 3 the label reads 1/3, then 2/3, and the
    // third call shows 3/3 and unlocks the hero.
    ++offer->adCounter;
    if (engine::Text* t = offer->timerUnlockCounterText.get())
        t->text = "免费 (" + std::to_string(offer->adCounter) + "/" + std::to_string(offer->currentAdCounter) + ")";
    // Tested for equality, so a count already past the target does not unlock again.
    if (offer->adCounter == offer->currentAdCounter) {
        // Must be set first, because ShowCharacterPanelForTimer unlocks whichever hero this index
        // names.
        currentCharacterIndex = offer->itemIndex;
        ShowCharacterPanelForTimer();
    }
}

// ---- the two-hero choice ----

void UIGame::ShowTwoCharacterPanel(int32_t switchCharacterIndex, bool nextLevelStart) {
    // Both values are kept for the answer: SwitchCurrentCharacter opens the panel for this hero,
    // and either answer may go on to the next mission.
    currentCharacterIndex = switchCharacterIndex;
    startNextLevel = nextLevelStart;
    auto picture = [this](int32_t i) -> std::shared_ptr<const engine::UiSprite> {
        if (i >= 0 && i < static_cast<int32_t>(twoCharacterRenders.size())) return twoCharacterRenders[size_t(i)];
        engine::Log::Warning("UIGame: no two-hero picture {}; shown without", i);
        return nullptr;
    };
    // The left side is fixed to hero 0; only the right side follows the argument.
    if (engine::Image* left = RewardCurrent.get()) left->sprite = picture(0);
    if (engine::Text* t = NameTextCurrent.get()) t->text = HeroName(0);
    if (engine::Image* right = RewardSwitch.get()) right->sprite = picture(switchCharacterIndex);
    if (engine::Text* t = NameTextSwitch.get()) t->text = HeroName(switchCharacterIndex);
    SetShown(twoCharacterPanel, true);
}

void UIGame::UseCurrentCharacter() {
    // Keeping the present hero changes no setting, but it still starts the mission that was
    // waiting on the choice.
    if (startNextLevel) {
        startNextLevel = false;
        StartNextMission();
    }
    SetShown(twoCharacterPanel, false);
}

void UIGame::SwitchCurrentCharacter() {
    // Only opens the hero panel. startNextLevel is left set, so the mission waits until
    // ClaimCharacterFromButton has started the trial.
    ShowCharacterPanelForButton();
    SetShown(twoCharacterPanel, false);
}

}  // namespace Game::UI
