/*
 * Builds the shop's cards from scene data, shows one of them in its category's panel and turns
 * button presses and ad rewards into stored ownership, selection and trials. A press goes through
 * Shop to the current card. The card either pays with money at once or makes itself current and
 * asks for an ad; the later GiveItem or GiveItemTemporary finds it again through CurrentCard. The
 * stored settings are written first and the screen is redrawn from them afterwards. The "temp" key
 * and `currentItemTimer` describe one trial together, so code that starts or ends a trial has to
 * change both.
 */
#include "game/ui/shop/Shop.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/missions/TutorialManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Shop::New {

namespace {

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

// An empty reference is skipped, so a scene may leave out any screen part shown or hidden through
// here.
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get()) o->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get())
        if (text->text != s) text->text = s;
}

// Whole values go through an integer: 20.0 gives "20", while 2.5 goes to Format. The finite test
// keeps infinity, which equals its own floor, away from the cast, and the 1e9 limit keeps the cast
// well inside int64_t.
std::string Number(float v) {
    // Default number formatting: no trailing ".0" on whole values.
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e9f) return std::to_string(static_cast<int64_t>(v));
    return engine::Format("{0}", v);
}

// The shop tutorial's step, or -1 without a manager.
int32_t TutorialStep() {
    TutorialManager* t = TutorialManager::instance();
    return t ? t->tutorialNo : -1;
}

// Moves the step if the tutorial stands exactly at `from`, so a repeated or out-of-order action
// leaves it alone. LoadTutorial runs either way.
void MoveTutorial(int32_t from, int32_t to) {
    TutorialManager* t = TutorialManager::instance();
    if (!t) return;
    if (t->tutorialNo == from) t->tutorialNo = to;
    t->LoadTutorial();
}

void RequestRewarded(int32_t rewardId, const std::string& placement) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        engine::Log::Warning("Shop: no ad layer for '{}'", placement);
        return;
    }
    // Set before ShowRewarded, so everything that runs from that call on already sees this
    // request's id. Without an ad layer the id keeps its earlier value.
    Data_Darnwick::currentAdId = rewardId;
    ads->ShowRewarded(placement);
}

}  // namespace

// ---- look-ups and stored values ----

ShopItems* Shop::Category(ShopCategories c) {
    for (ShopItems& s : shopItems)
        if (s.shopCategory == c) return &s;
    return nullptr;
}

// Null for an unknown category or an index outside it. The pointer goes into the category's
// vector, so it must not be kept across a change of `shopItemPrefebs`.
const ShopItemDetails* Shop::Item(ShopCategories c, int32_t index) {
    ShopItems* s = Category(c);
    if (!s || index < 0 || index >= static_cast<int32_t>(s->shopItemPrefebs.size())) return nullptr;
    return &s->shopItemPrefebs[static_cast<size_t>(index)];
}

ShopItemCard* Shop::Card(ShopCategories c, int32_t index) {
    ShopItems* s = Category(c);
    if (!s || index < 0 || index >= static_cast<int32_t>(s->shopItemCards.size())) return nullptr;
    return s->shopItemCards[static_cast<size_t>(index)].get();
}

// The key joins the name and the index without a separator: hero 2 is "Hero2". Its category's
// other keys are "SelectedHero" and "tempHero".
std::string Shop::OwnKey(ShopCategories c, int32_t i) { return CategoryName(c) + std::to_string(i); }
std::string Shop::SelectedKey(ShopCategories c) { return std::string("Selected") + CategoryName(c); }
std::string Shop::TempKey(ShopCategories c) { return std::string("temp") + CategoryName(c); }

// With 5 cards a stored 5 or -1 reads as 0. The stored value stays as it is, unlike in Trial. A
// category without entries has no upper limit to test against, so a value of 0 or more passes
// through.
int32_t Shop::Selected(ShopCategories c) {
    const int32_t stored = Settings().GetInt(SelectedKey(c), 0);
    ShopItems* s = Category(c);
    const int32_t n = s ? static_cast<int32_t>(s->shopItemPrefebs.size()) : 0;
    if (stored < 0 || (n > 0 && stored >= n)) {
        engine::Log::Warning("Shop: stored '{}' = {} is no card of {}; the first card is selected", SelectedKey(c), stored,
                             n);
        return 0;
    }
    return stored;
}

int32_t Shop::Trial(ShopCategories c) {
    const int32_t stored = Settings().GetInt(TempKey(c), -1);
    // -1 is the normal "no trial" and leaves before the range test, which would otherwise log it
    // as damage.
    if (stored == -1) return -1;
    ShopItems* s = Category(c);
    const int32_t n = s ? static_cast<int32_t>(s->shopItemPrefebs.size()) : 0;
    if (stored < 0 || stored >= n) {
        engine::Log::Warning("Shop: stored '{}' = {} is no card of {}; no trial", TempKey(c), stored, n);
        // Storing -1 back makes the next read take the quiet path above. RunTrialTimer reads this
        // each frame and would otherwise log each time.
        Settings().SetInt(TempKey(c), -1);
        return -1;
    }
    return stored;
}

// The count is the stored value with its sign turned. For a card priced -3 the stored values 0 to
// -3 are valid: -2 reads as 2 ads, while 1 or -4 reads as 0. Money cards and missing entries also
// give 0.
int32_t Shop::AdsWatched(ShopCategories c, int32_t i) {
    const ShopItemDetails* d = Item(c, i);
    if (!d || d->price > 0) return 0;
    const int32_t stored = Settings().GetInt(OwnKey(c, i), 0);
    if (stored > 0 || stored < d->price) {
        engine::Log::Warning("Shop: stored '{}' = {} is no ad count of a card priced {}; read as 0", OwnKey(c, i),
                             stored, d->price);
        return 0;
    }
    return -stored;
}

bool Shop::IsOwned(ShopCategories c, int32_t i) {
    const ShopItemDetails* d = Item(c, i);
    if (!d) return false;
    return Settings().GetInt(OwnKey(c, i), 0) == d->price;
}

// `heroSwitch` takes precedence when set, and the player manager is then not asked. With neither,
// the stored selection or trial still stands and just the swap is skipped.
void Shop::SwitchHero(int32_t index) {
    if (heroSwitch) {
        heroSwitch(index);
    } else if (auto* players = Character::PlayerManager::TryInstance()) {
        players->SwitchSpawnedPlayers(index);
    } else {
        engine::Log::Warning("Shop: no player manager to swap to hero {}", index);
    }
}

void Shop::CancelTrial(ShopCategories c) {
    ShopItems* s = Category(c);
    if (s) s->currentItemTimer = 0.f;
    // Read before the key is cleared below, because afterwards nothing tells whether a trial ran.
    // Without this test, opening the shop would swap the hero even when no trial had replaced him.
    const bool running = Settings().GetInt(TempKey(c), -1) != -1;
    Settings().SetInt(TempKey(c), -1);
    if (s && s->temporaryUnlockPanel.get()) Show(s->temporaryUnlockPanel, false);
    if (running && c == ShopCategories::Hero) SwitchHero(Selected(c));
}

// ---- texts ----

std::string Shop::TrialText(float secondsLeft) {
    // Negative time counts as 0. 61.2 s floors to 61, which splits into 1 and 1 and reads "01:01".
    const int64_t whole = secondsLeft > 0.f ? static_cast<int64_t>(std::floor(secondsLeft)) : 0;
    return engine::Format("{0:00}:{1:00}", whole / 60, whole % 60);
}

// A single-ad card (-1) needs no counter and shows the bare text. A price of -3 with 1 ad watched
// adds " (1/3)".
std::string Shop::AdPriceText(int32_t price, int32_t watched) {
    if (price > -2) return kFreeText;
    return std::string(kFreeText) + " (" + std::to_string(watched) + "/" + std::to_string(-price) + ")";
}

std::string Shop::SpecText(float bonus, float value) { return "+" + Number(bonus) + " [" + Number(value) + "]"; }

// The prefix of the ad placement; the caller appends the card's index, so hero 3 asks for
// "hero_3". The return after the switch covers a value outside the enum.
const char* Shop::Placement(ShopCategories c) {
    switch (c) {
        case ShopCategories::Hero: return "hero_";
        case ShopCategories::Skill: return "skill_";
        case ShopCategories::Gadget: return "gadget_";
    }
    return "hero_";
}

const char* Shop::TrialPlacement(ShopCategories c) {
    switch (c) {
        case ShopCategories::Hero: return "temp_hero_";
        case ShopCategories::Skill: return "temp_skill_";
        case ShopCategories::Gadget: return "temp_gadget_";
    }
    return "temp_hero_";
}

// ---- lifecycle ----

void Shop::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // The strings are registered names, separate from the C++ ones: renaming a method leaves its
    // registered name as it was.
    t.Add("ShowShopPanel", &Shop::ShowShopPanel);
    t.Add("SelectItem", &Shop::SelectItem);
    t.Add("SelectItemTemporary", &Shop::SelectItemTemporary);
    t.Add("HideNotEnoughMoneyPanel", &Shop::HideNotEnoughMoneyPanel);
    t.Add("GiveItem", &Shop::GiveItem);
    t.Add("GiveItemTemporary", &Shop::GiveItemTemporary);
    t.Add("FreeCashPaid", &Shop::FreeCashPaid);
}

void Shop::Awake() { engine::Instance<Shop>::Set(this); }
void Shop::OnDestroy() { engine::Instance<Shop>::Clear(this); }

void Shop::OnEnable() { BuildCards(); }

// Replaces each category's cards with one per entry, in entry order, so a card's place in
// `shopItemCards` equals its `itemIndex`. Card() relies on that when it looks up by index.
void Shop::BuildCards() {
    for (ShopItems& s : shopItems) {
        // Cards of an earlier enabling go first: one card per entry.
        for (engine::Ref<ShopItemCard>& old : s.shopItemCards)
            if (ShopItemCard* card = old.get()) {
                // Hidden before it is destroyed, so an old card does not show beside its
                // replacement even if the destruction takes effect later.
                card->gameObject().SetActive(false);
                engine::Object::Destroy(&card->gameObject());
            }
        s.shopItemCards.clear();
        // Taken before the loop below stores -1. The hero swap after the loop needs to know
        // whether a trial was cut off.
        const bool trialRan = Settings().GetInt(TempKey(s.shopCategory), -1) != -1;
        s.currentItemTimer = 0.f;
        engine::GameObject* source = s.shopCategoryContentItem.get();
        engine::GameObject* content = s.shopCategoryContent.get();
        for (size_t k = 0; k < s.shopItemPrefebs.size(); ++k) {
            const ShopItemDetails& d = s.shopItemPrefebs[k];
            engine::GameObject* made = nullptr;
            if (source) {
                engine::Placement at;
                at.parent = content ? &content->transform() : nullptr;
                at.worldPositionStays = false;
                made = engine::Instantiate(*source, at);
            }
            // Without a template card the entry still gets an object and a ShopItemCard, so
            // look-ups, buying and trials work. Its text and image references stay empty and are
            // skipped when drawn.
            if (!made) made = engine::GameObject::Create(d.name, content ? &content->transform() : nullptr);
            made->name = s.shopCategoryName + std::to_string(k);
            ShopItemCard* card = made->GetComponent<ShopItemCard>();
            if (!card) card = made->AddComponent<ShopItemCard>();
            s.shopItemCards.emplace_back(card);
            card->shopCategory = s.shopCategory;
            card->itemIndex = static_cast<int32_t>(k);
            // Cleared before the card is switched on below, because the card's OnEnable asks Trial
            // and would still draw the old trial.
            Settings().SetInt(TempKey(s.shopCategory), -1);
            card->ItemName = d.name;
            card->ItemDescription = d.description;
            card->itemRender = d.itemRender;
            if (engine::GameObject* mark = card->SelectedItem.get())
                if (auto* img = mark->GetComponent<engine::Image>()) img->sprite = d.itemRenderSelected;
            card->ItemPrice = d.price;
            card->canTry = d.canTry;
            card->specifications = d.specifications;
            card->specificationsplus = d.specificationsplus;
            // Comes after the fields are filled: a copy of the hidden template wakes here, and its
            // OnEnable draws the name, price and marks from them.
            made->SetActive(true);
        }
        // The loop above did not run for an empty category, so its trial key is cleared here.
        if (s.shopItemPrefebs.empty()) Settings().SetInt(TempKey(s.shopCategory), -1);
        // At the scene's first enabling the player manager has not placed its
        // hero yet and places the selected one itself.
        if (built_ && trialRan && s.shopCategory == ShopCategories::Hero) SwitchHero(Selected(s.shopCategory));
        Show(s.notEnoughMoneyPanel, false);
        Show(s.item3D, true);
        Show(s.temporaryUnlockPanel, false);
    }
    built_ = true;
    // Redraws the marks from the card currently shown. The cards' own OnEnable took the selected
    // mark from the stored selection.
    SetupStoreItems();
}

void Shop::Update() {
    RefreshCurrency();
    RunTrialTimer();
}

void Shop::RefreshCurrency() {
    const int32_t shown = Settings().GetInt(currencyPref, 0);
    // `currencyValue` starts at INT32_MIN, so the first pass writes the text even when the money
    // is 0. After that the text is formatted again just when the stored value changes.
    if (shown == currencyValue) return;
    currencyValue = shown;
    SetText(currencyText, engine::Format("{0:n0}", shown));
}

void Shop::RunTrialTimer() {
    if (shopItems.empty()) return;
    ShopItems& s = shopItems.front();  // only the heroes' trial counts
    if (Trial(s.shopCategory) == -1) {
        // Covers a trial that ended elsewhere, such as a stored index Trial has just rejected: the
        // panel still showing is hidden on the next update.
        if (engine::GameObject* p = s.temporaryUnlockPanel.get(); p && p->activeSelf()) p->SetActive(false);
        return;
    }
    if (s.currentItemTimer > 0.f) {
        if (engine::GameObject* p = s.temporaryUnlockPanel.get(); p && !p->activeSelf()) p->SetActive(true);
        // The text is set before the frame time comes off, so a fresh trial of 300 s starts at
        // "05:00". With 0.01 s left and a frame of 0.016 s the timer drops below 0, and the next
        // update falls through to CancelTrial.
        SetText(s.temporaryUnlockText, TrialText(s.currentItemTimer));
        s.currentItemTimer -= engine::Time::deltaTime();
        return;
    }
    CancelTrial(s.shopCategory);
    SetupStoreItems();
}

// ---- opening and closing ----

void Shop::ShowShopPanel(int32_t index) {
    // Every category panel is hidden first. The close path is then done with them, and the open
    // path shows just the chosen one.
    for (ShopItems& s : shopItems) Show(s.shopCategoryPanel, false);
    auto* players = Character::PlayerManager::TryInstance();
    if (index < 0 || index >= static_cast<int32_t>(shopItems.size())) {
        if (index >= 0) engine::Log::Warning("Shop: no category panel {}; the shop closes", index);
        SetOpen(false);
        if (players) Show(players->trafficAI, true);
        if (auto* music = GlobalComponent::BackgroundMusic::instance())
            if (engine::AudioSource* src = music->GetAudioSource()) src->Play();
        if (TutorialManager* t = TutorialManager::instance(); t && t->tutorialNo == 3) {
            Settings().SetInt(kTutorialDoneKey, 1);
            t->LoadTutorial();
        }
        if (engine::Canvas* c = canvas.get()) c->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
        return;
    }
    // Has to be tested before SetOpen(true) below sets `open_`. Moving between categories while
    // open keeps a running trial.
    if (!open_) {
        // Opening from closed ends every trial, as enabling the shop does.
        for (ShopItems& s : shopItems) CancelTrial(s.shopCategory);
    }
    SetOpen(true);
    if (players) Show(players->trafficAI, false);
    if (auto* music = GlobalComponent::BackgroundMusic::instance())
        if (engine::AudioSource* src = music->GetAudioSource()) src->Stop();
    if (TutorialManager* t = TutorialManager::instance()) {
        if (t->tutorialNo != -1) t->tutorialNo = 1;
        t->LoadTutorial();
    }
    // Hides the models of the other categories. The chosen category's model is left to ShowItem,
    // which swaps it if the card has another.
    for (size_t k = 0; k < shopItems.size(); ++k)
        if (k != static_cast<size_t>(index)) Show(shopItems[k].shopCategoryModel, false);
    ShopItems& s = shopItems[static_cast<size_t>(index)];
    Show(s.shopCategoryPanel, true);
    const int32_t trial = Trial(s.shopCategory);
    // A running trial's card is shown in preference to the selected one, except in tutorial step
    // 1, which shows the selected card.
    const int32_t shown = trial != -1 && TutorialStep() != 1 ? trial : Selected(s.shopCategory);
    if (ShopItemCard* card = Card(s.shopCategory, shown)) ShowItem(*card);
    if (engine::Canvas* c = canvas.get()) c->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
}

void Shop::SetOpen(bool open) {
    // ShowShopPanel calls this on each category change too. A second opening pass would save the
    // already faded alpha of 0 as the original, and closing would leave the overlays invisible.
    if (open == open_) return;
    open_ = open;
    if (open) {
        faded_.clear();
        engine::EventSystem* es = engine::EventSystem::Current();
        for (engine::Canvas* c : es ? es->SortedCanvases() : std::vector<engine::Canvas*>()) {
            // The shop's own canvas is still an overlay at this point, since ShowShopPanel changes
            // its mode after this call, so it has to be left out by identity.
            if (c == canvas.get() || c->renderMode() != engine::RenderMode::ScreenSpaceOverlay) continue;
            engine::CanvasGroup* g = c->GetComponent<engine::CanvasGroup>();
            if (!g) g = c->gameObject().AddComponent<engine::CanvasGroup>();
            // The values are saved before the three lines below overwrite them. A group added just
            // now is saved with its initial values and stays on the canvas after closing.
            faded_.push_back({engine::Ref<engine::CanvasGroup>(g), g->alpha, g->blocksRaycasts, g->interactable});
            g->alpha = 0.f;
            g->blocksRaycasts = false;
            g->interactable = false;
        }
    } else {
        for (const Faded& f : faded_)
            if (engine::CanvasGroup* g = f.group.get()) {
                g->alpha = f.alpha;
                g->blocksRaycasts = f.blocksRaycasts;
                g->interactable = f.interactable;
            }
        faded_.clear();
    }
    Show(previewStage, open);
}

// ---- showing a card ----

void Shop::ShowItem(ShopItemCard& card) {
    // Uses the card passed in, as the current card is set further down. An owned card reloads the
    // tutorial without moving its step.
    if (!card.IsOwned()) {
        MoveTutorial(1, 2);
    } else if (TutorialManager* t = TutorialManager::instance()) {
        t->LoadTutorial();
    }
    currentItemCategory = card.shopCategory;
    currentItemIndex = card.itemIndex;
    for (size_t k = 0; k < shopItems.size(); ++k)
        if (shopItems[k].shopCategory == card.shopCategory) currentItemCategoryIndex = static_cast<int32_t>(k);
    ShopItems* s = Category(card.shopCategory);
    const ShopItemDetails* d = Item(card.shopCategory, card.itemIndex);
    if (!s || !d) {
        engine::Log::Warning("Shop: card {} of {} has no entry", card.itemIndex, CategoryName(card.shopCategory));
        return;
    }
    if (engine::GameObject* model = d->itemObject.get()) {
        // The old model is hidden just when it differs from the new one. A card without a model
        // leaves the previous one standing.
        if (engine::GameObject* old = s->shopCategoryModel.get(); old && old != model) old->SetActive(false);
        s->shopCategoryModel = d->itemObject;
        model->SetActive(true);
    }
    if (d->itemRenderFull)
        if (engine::Image* img = s->shopCategoryRender.get()) img->sprite = d->itemRenderFull;

    const bool owned = card.IsOwned();
    const int32_t trial = Trial(card.shopCategory);
    Show(s->shopCategoryBuy, card.ItemPrice >= 0 && !owned);
    SetText(s->shopCategoryBuyPrice, engine::Format("{0:n0}", card.ItemPrice));
    Show(s->shopCategoryUnlockWithAd, card.ItemPrice < 0 && !owned);
    SetText(s->shopCategoryAdPrice, AdPriceText(card.ItemPrice, AdsWatched(card.shopCategory, card.itemIndex)));
    // The try button disappears for the card already on trial but stays for the category's other
    // cards, so a trial can be changed for another.
    Show(s->shopCategoryUnlockWithAdTemporary, !owned && card.canTry && trial != card.itemIndex);
    Show(s->shopCategoryEquip, owned);
    // A running trial hides the "equiped" part even on the selected card, since another card may
    // be in use.
    Show(s->shopCategoryEquiped, Selected(card.shopCategory) == card.itemIndex && trial == -1);

    SetText(s->shopItemName, card.ItemName);
    SetText(s->shopItemDescription, card.ItemDescription);
    SetText(s->shopSpecs1Text, SpecText(card.specificationsplus.x, card.specifications.x));
    SetText(s->shopSpecs2Text, SpecText(card.specificationsplus.y, card.specifications.y));
    SetText(s->shopSpecs3Text, SpecText(card.specificationsplus.z, card.specifications.z));
    // Runs after the current category and index have changed, so the selected mark moves from the
    // previous card to this one.
    SetupStoreItems();
}

void Shop::SetupStoreItems() {
    for (ShopItems& s : shopItems)
        for (engine::Ref<ShopItemCard>& r : s.shopItemCards)
            if (ShopItemCard* card = r.get()) card->SetupStoreItem();
}

// ---- buying and trying ----

void Shop::SelectItem() {
    if (ShopItemCard* card = CurrentCard()) {
        card->SelectItem();
    } else {
        engine::Log::Warning("Shop: no card shown to buy");
    }
    SetupStoreItems();
}

void Shop::SelectItemTemporary() {
    if (ShopItemCard* card = CurrentCard()) {
        card->SelectItemTemporary();
    } else {
        engine::Log::Warning("Shop: no card shown to try");
    }
}

void Shop::HideNotEnoughMoneyPanel() {
    if (ShopItems* s = Category(currentItemCategory)) {
        Show(s->notEnoughMoneyPanel, false);
        Show(s->item3D, true);
    }
}

// The reward arrives after the ad, so it goes to the card that is current then. SelectItem on the
// card sets that before asking for the ad.
void Shop::GiveItem() {
    ShopItemCard* card = CurrentCard();
    if (!card) {
        engine::Log::Warning("Shop: a purchase reward with no card current; nothing paid");
        return;
    }
    card->ItemPurchased();
}

void Shop::GiveItemTemporary() {
    ShopItemCard* card = CurrentCard();
    if (!card) {
        engine::Log::Warning("Shop: a trial reward with no card current; nothing paid");
        return;
    }
    // The trial starts before the shop closes. Closing leaves trials alone, while the next opening
    // from closed ends them.
    card->ItemPurchasedTemporary();
    HideNotEnoughMoneyPanel();
    if (auto* hud = UI::UIGame::Instance()) hud->Resume();
    ShowShopPanel(-1);
}

void Shop::FreeCashPaid() {
    if (engine::AudioSource* a = audioSource.get()) a->Play();
    HideNotEnoughMoneyPanel();
}

// ---- the card ----

void ShopItemCard::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("ShowItem", &ShopItemCard::ShowItem);
}

bool ShopItemCard::IsOwned() const {
    return engine::StoredSettings::Current().GetInt(Shop::OwnKey(shopCategory, itemIndex), 0) == ItemPrice;
}

// Takes the selected mark from the stored selection, which is valid before a card has been shown.
void ShopItemCard::OnEnable() { SetupStoreItem(true); }

void ShopItemCard::ShowItem() {
    if (Shop* s = shop()) s->ShowItem(*this);
}

// Redraws the card from the stored values and changes none itself, apart from Trial clearing a
// damaged index. A card priced 0 shows neither the buy nor the free part. Without a shop the card
// counts as neither on trial nor selected.
void ShopItemCard::SetupStoreItem(bool selectedFollowsStore) {
    Shop* s = shop();
    const bool owned = IsOwned();
    const int32_t trial = s ? s->Trial(shopCategory) : -1;
    const bool onTrial = trial == itemIndex;
    SetText(ItemNameText, ItemName);
    if (engine::Image* img = itemRenderImage.get()) img->sprite = itemRender;
    SetText(ItemPriceText, std::to_string(ItemPrice));
    Show(PurchaseItem, !owned && ItemPrice > 0 && !onTrial);
    Show(GetFreeItem, !owned && ItemPrice < 0 && !onTrial);
    Show(PurchasedItem, owned);
    bool selected = false;
    if (s) {
        selected = selectedFollowsStore ? s->Selected(shopCategory) == itemIndex
                                        : s->currentItemCategory == shopCategory && s->currentItemIndex == itemIndex;
    }
    Show(SelectedItem, selected);
}

void ShopItemCard::SelectItem() {
    Shop* s = shop();
    if (!s) return;
    if (IsOwned()) {
        ItemSelected();
        return;
    }
    MoveTutorial(2, 3);
    // Ad cards stop here: each press asks for one ad, and the count moves later in ItemPurchased
    // when the reward comes. The card is made current first so that GiveItem finds it.
    if (ItemPrice <= 0) {
        s->currentItemCategory = shopCategory;
        s->currentItemIndex = itemIndex;
        RequestRewarded(Shop::kBuyReward, Shop::Placement(shopCategory) + std::to_string(itemIndex));
        return;
    }
    // Exactly enough money passes: 500 held buys a card priced 500. The panel and the 3D view
    // change places here, and HideNotEnoughMoneyPanel swaps them back.
    if (PlayerInfoManager::Money() < ItemPrice) {
        if (ShopItems* c = s->Category(s->currentItemCategory)) {
            Show(c->notEnoughMoneyPanel, true);
            Show(c->item3D, false);
        }
        return;
    }
    // One charge, through the player info (which rewrites the mirror).
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, -ItemPrice, false);
    ItemPurchased();
}

void ShopItemCard::ItemPurchased() {
    Shop* s = shop();
    if (!s) return;
    engine::StoredSettings& store = engine::StoredSettings::Current();
    const std::string key = Shop::OwnKey(shopCategory, itemIndex);
    if (ItemPrice <= 0) {
        // Counts one more ad, stored as a negative. At a price of -3 the key goes 0, -1, -2, -3,
        // and the third step makes it equal to the price, so IsOwned below turns true.
        store.SetInt(key, -s->AdsWatched(shopCategory, itemIndex) - 1);
    } else {
        store.SetInt(key, ItemPrice);
    }
    if (IsOwned()) {
        ItemSelected();
        if (shopCategory != ShopCategories::Hero) return;
        UI::UIGame* hud = UI::UIGame::Instance();
        engine::GameObject* timer = hud ? hud->characterTimer.get() : nullptr;
        auto* offer = timer ? timer->GetComponent<UI::CharacterButtonTimer>() : nullptr;
        if (offer && offer->CheckUnlockedCharacter(itemIndex)) {
            timer->SetActive(false);  // restarts with the next hero not owned
            timer->SetActive(true);
        }
        return;
    }
    // Ads are still missing: the card is redrawn with its new count and nothing is selected or
    // swapped.
    s->SetupStoreItems();
    s->ShowItem(*this);
}

void ShopItemCard::ItemSelected() {
    Shop* s = shop();
    if (!s) return;
    ShopItems* c = s->Category(shopCategory);
    if (c) c->currentItemTimer = 0.f;
    engine::StoredSettings& store = engine::StoredSettings::Current();
    // The trial is cleared before the redraw below, as ShowItem shows the "equiped" part just when
    // no trial runs.
    store.SetInt(Shop::TempKey(shopCategory), -1);
    store.SetInt(Shop::SelectedKey(shopCategory), itemIndex);
    // Goes through Selected rather than `itemIndex`, so the hero swapped in has passed the range
    // check.
    if (shopCategory == ShopCategories::Hero) s->SwitchHero(s->Selected(shopCategory));
    s->SetupStoreItems();
    s->ShowItem(*this);
}

void ShopItemCard::SelectItemTemporary() {
    Shop* s = shop();
    if (!s) return;
    s->currentItemCategory = shopCategory;
    s->currentItemIndex = itemIndex;
    RequestRewarded(Shop::kTrialReward, Shop::TrialPlacement(shopCategory) + std::to_string(itemIndex));
}

void ShopItemCard::ItemPurchasedTemporary() {
    Shop* s = shop();
    if (!s) return;
    engine::StoredSettings::Current().SetInt(Shop::TempKey(shopCategory), itemIndex);
    // Set along with the key: RunTrialTimer ends a hero trial whose timer is 0 on its next update.
    if (ShopItems* c = s->Category(shopCategory)) c->currentItemTimer = Shop::kTrialTime;
    ItemSelectedTemporary();
}

// The selected key stays untouched throughout a trial, which is what lets CancelTrial bring the
// selected hero back.
void ShopItemCard::ItemSelectedTemporary() {
    Shop* s = shop();
    if (!s) return;
    if (shopCategory == ShopCategories::Hero) s->SwitchHero(s->Trial(shopCategory));
    s->SetupStoreItems();
    s->ShowItem(*this);
}

}  // namespace Game::Shop::New
