/*
 * Picks which hero the HUD offers and how it is won, in two ways that share the helpers reading
 * the card shop. The button draws an entry at each enabling, then GetCharacterAd copies that entry
 * to the HUD's panel and asks for the ad, so it relies on the indexes Draw left behind. The timed
 * offer chooses its entry in OnEnable and hands it to the Run routine, which counts down and
 * finally calls the HUD. OnDisable ends that routine, unless the routine itself caused the
 * disabling.
 */
#include "game/ui/hud/CharacterButton.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/shop/Shop.h"

namespace Game::UI {

using CardShop = Shop::New::Shop;
using Shop::New::ShopCategories;

int32_t HeroInUse() {
    engine::StoredSettings& s = engine::StoredSettings::Current();
    // The default -1 makes a missing key read as no trial, while hero 0 can still be a trial. A
    // stored trial of 0 with hero 4 selected gives 0; with neither key stored the result is also
    // 0.
    const int32_t trial = s.GetInt(CardShop::TempKey(ShopCategories::Hero), -1);
    return trial != -1 ? trial : s.GetInt(CardShop::SelectedKey(ShopCategories::Hero), 0);
}

bool HeroOwned(int32_t index) {
    CardShop* shop = CardShop::instance();
    return shop && shop->IsOwned(ShopCategories::Hero, index);
}

std::string HeroCardName(int32_t index) {
    CardShop* shop = CardShop::instance();
    const Shop::New::ShopItemDetails* d = shop ? shop->Item(ShopCategories::Hero, index) : nullptr;
    return d ? d->name : std::string();
}

// ---- the random hero button ----

void CharacterButton::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("GetCharacterAd", &CharacterButton::GetCharacterAd);
}

void CharacterButton::Draw() {
    const int32_t inUse = HeroInUse();
    std::vector<int32_t> eligible;
    // Holds positions in itemIndexes, not hero indexes. With itemIndexes {3, 5, 7}, hero 5 in use
    // and entry 0 shown last, only position 2 is eligible, so hero 7 is offered.
    for (size_t r = 0; r < itemIndexes.size(); ++r)
        if (itemIndexes[r] != inUse && static_cast<int32_t>(r) != currentValue) eligible.push_back(static_cast<int32_t>(r));
    if (eligible.empty()) {
        engine::Log::Warning("CharacterButton: no entry of {} to offer besides the last and the hero in use; the last "
                             "stays",
                             itemIndexes.size());
        return;
    }
    const int32_t r = eligible[static_cast<size_t>(rng_.Range(0, static_cast<int>(eligible.size())))];
    randomValue = r;
    currentValue = r;
    itemIndex = itemIndexes[static_cast<size_t>(r)];
    if (engine::Image* img = itemImage.get())
        img->sprite = static_cast<size_t>(r) < itemRenderButton.size() ? itemRenderButton[static_cast<size_t>(r)] : nullptr;
    if (engine::Text* t = nameText.get()) t->text = HeroCardName(itemIndex);
}

// Fills the HUD before looking for the ad layer, so without one the panel still shows the offered
// hero and only the ad request is dropped.
void CharacterButton::GetCharacterAd() {
    UIGame* hud = UIGame::Instance();
    if (!hud) return;
    hud->currentCharacterIndex = itemIndex;
    if (engine::Image* render = hud->characterRender.get())
        render->sprite = static_cast<size_t>(currentValue) < itemRenderButton.size()
                             ? itemRenderButton[static_cast<size_t>(currentValue)]
                             : nullptr;
    if (engine::Text* name = hud->characterNameText.get()) name->text = HeroCardName(itemIndex);
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        engine::Log::Warning("CharacterButton: no ad layer for '{}'", kPlacement);
        return;
    }
    // The reward id goes in before the request, so it is already in place when the ad is asked
    // for.
    Data_Darnwick::currentAdId = kReward;
    ads->ShowRewarded(kPlacement);
}

// ---- the timed hero offer ----

bool CharacterButtonTimer::TablesValid() const {
    // Longer tables pass, as only the first n rows are read. Three heroes with four timers are
    // accepted, but three heroes with two ad counts are refused.
    const size_t n = itemIndexes.size();
    return itemTimers.size() >= n && itemRender.size() >= n && itemUnlockAds.size() >= n;
}

std::string CharacterButtonTimer::CounterText() const {
    return "免费 (" + std::to_string(adCounter) + "/" + std::to_string(currentAdCounter) + ")";
}

void CharacterButtonTimer::OnEnable() {
    // An empty list returns before timerButton is touched, so the button keeps the state it had.
    if (itemIndexes.empty()) return;
    if (!TablesValid()) {
        if (!refusedLogged_)
            engine::Log::Error("CharacterButtonTimer: {} heroes but {} timers, {} pictures and {} ad counts; the offer "
                               "is refused",
                               itemIndexes.size(), itemTimers.size(), itemRender.size(), itemUnlockAds.size());
        refusedLogged_ = true;
        if (engine::GameObject* b = timerButton.get()) b->SetActive(false);
        return;
    }
    // Watched ads do not carry over: each enabling that gets this far starts the count again, as
    // it does the countdown.
    adCounter = 0;
    // The list's size stands for "none found" until the loop meets a hero not owned. Without a
    // card shop HeroOwned is false, so the first entry is offered.
    size_t entry = itemIndexes.size();
    for (size_t i = 0; i < itemIndexes.size(); ++i)
        if (!HeroOwned(itemIndexes[i])) {
            entry = i;
            break;
        }
    if (entry == itemIndexes.size()) {
        itemIndex = -1;  // nothing left to offer: the offer hides itself
        if (engine::GameObject* b = timerButton.get()) b->SetActive(false);
        gameObject().SetActive(false);
        return;
    }
    if (engine::GameObject* b = timerButton.get()) b->SetActive(true);
    routine_ = StartRoutine(Run(entry));
}

void CharacterButtonTimer::OnDisable() {
    // The offer's own object may serve as timerButton; it is then left alone here, as only a
    // separate button needs hiding along with the offer.
    if (engine::GameObject* b = timerButton.get(); b && b != &gameObject()) b->SetActive(false);
    // Stopping the routine from inside its own HUD call would end it while it is still executing.
    // With inTick_ set it is left to reach its co_return, and only the handle is dropped.
    if (!inTick_) StopRoutine(routine_);  // a tick that hides the offer ends its routine itself
    routine_ = {};
}

void CharacterButtonTimer::ShowTime() {
    // Minutes are not wrapped into hours: 125 s shows "02:05" and 3725 s shows "62:05".
    const std::string time = engine::Format("{0:00}:{1:00}", currentTimer / 60, currentTimer % 60);
    if (engine::Text* t = timerText.get()) t->text = time;
    if (engine::Text* t = timerPanelText.get()) t->text = time;
    if (engine::Text* t = timerUnlockCounterText.get()) t->text = CounterText();
}

// Indexes the tables without checks, which holds because OnEnable starts it only after TablesValid
// and with an entry inside itemIndexes.
engine::Routine CharacterButtonTimer::Run(size_t entry) {
    itemIndex = itemIndexes[entry];
    currentTimer = itemTimers[entry];
    if (engine::Image* img = itemImage.get()) img->sprite = itemRender[entry];
    if (engine::Text* t = nameText.get()) t->text = HeroCardName(itemIndex);
    currentAdCounter = itemUnlockAds[entry];
    ShowTime();
    while (true) {
        co_await engine::RealSeconds(1.0);
        // Tested before the decrement, so "00:00" stays up for one wait before the unlock. An
        // entry of 2 shows 2, 1 and 0, and the third wait ends it; an entry of 0 ends after one
        // wait.
        if (currentTimer <= 0) {
            if (UIGame* hud = UIGame::Instance()) {
                hud->currentCharacterIndex = itemIndex;
                // The HUD call may disable this object and so run OnDisable before it returns; the
                // flag covers exactly that span.
                inTick_ = true;
                hud->ShowCharacterPanelForTimer();
                inTick_ = false;
            } else {
                engine::Log::Warning("CharacterButtonTimer: no HUD to unlock hero {}", itemIndex);
            }
            co_return;
        }
        --currentTimer;
        ShowTime();
    }
}

}  // namespace Game::UI
