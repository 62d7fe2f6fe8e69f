/*
 * Keeps a hero box open or closed according to the hero in use, and tells the HUD when the player
 * steps in or out. Enabling it schedules the texts, checks the hero at once and starts a polling
 * routine; disabling it closes the box and stops that routine. State changes pass through SetOpen,
 * and the trigger reads the result.
 */
#include "game/ui/offers/CharacterBox.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/GiftDrops.h"
#include "game/ui/shop/Shop.h"

void CharacterBox::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("FillTexts", &CharacterBox::FillTexts);
}

void CharacterBox::OnEnable() {
    Invoke("FillTexts", kTextDelay);
    CheckHero();
    routine_ = StartRoutine(Check());
}

void CharacterBox::OnDisable() {
    SetOpen(false);
    StopRoutine(routine_);
    routine_ = {};
}

void CharacterBox::FillTexts() {
    using CardShop = Game::Shop::New::Shop;
    CardShop* shop = CardShop::instance();
    const Game::Shop::New::ShopItemDetails* card =
        shop ? shop->Item(Game::Shop::New::ShopCategories::Hero, itemIndex) : nullptr;
    // Without a shop or a card, the stats already held in the fields are shown; the name is filled
    // in either way.
    if (card) {
        specs = card->specifications;
        specsPlus = card->specificationsplus;
    }
    if (engine::Text* t = nameText.get()) t->text = Game::UI::HeroCardName(itemIndex);
    const engine::Ref<engine::Text>* texts[] = {&shopSpecs1Text, &shopSpecs2Text, &shopSpecs3Text};
    for (int k = 0; k < 3; ++k)
        if (engine::Text* t = texts[k]->get()) t->text = CardShop::SpecText(specsPlus[k], specs[k]);
}

void CharacterBox::CheckHero() { SetOpen(Game::UI::HeroInUse() != itemIndex); }

engine::Routine CharacterBox::Check() {
    while (true) {
        // Waits in real time, so a change of hero is noticed even while game time stands still.
        co_await engine::RealSeconds(kCheckPeriod);
        CheckHero();
    }
}

void CharacterBox::SetOpen(bool open) {
    open_ = open;
    // The routine comes here about ten times a second, so the collider and the child are written
    // only when their state differs.
    if (auto* c = GetComponent<engine::Collider>(); c && c->enabled() != open) c->SetEnabled(open);
    engine::Transform& t = transform();
    if (t.childCount() > 0) {
        engine::GameObject& child = t.GetChild(0)->gameObject();
        if (child.activeSelf() != open) child.SetActive(open);
    }
}

void CharacterBox::OnTriggerEnter(engine::Collider& other) {
    if (!open_ || !IsPlayerCollider(other)) return;
    if (Game::UI::UIGame* hud = Game::UI::UIGame::Instance()) {
        hud->currentCharacterBox = engine::Ref<engine::GameObject>(&gameObject());
        hud->currentCharacterIndex = itemIndex;
        hud->ShowOpenCharacterBoxButton(true);
    }
}

// Does not test `open_`: the box may have closed since the player entered, and an exit must still
// take the button away.
void CharacterBox::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayerCollider(other)) return;
    if (Game::UI::UIGame* hud = Game::UI::UIGame::Instance()) hud->ShowOpenCharacterBoxButton(false);
}
