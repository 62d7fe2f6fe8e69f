/*
 * Draws a stat on a slider, blinks on changes and runs the refill offers. Awake resolves the
 * widgets and picks the offer from the object's name; after that, redraws set the slider and
 * Update reads it back each frame in CheckOffer to show or hide the panel. The noThanks flag links
 * the decline buttons to that check, and delayedBlink carries a blink over to the next OnEnable.
 */
#include "game/character/stats/StatBar.h"

#include <algorithm>

#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"
#include "game/character/player/PlayerManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/PauseWhileShown.h"

namespace Game::Character::Stats {

namespace {

// Without an ads manager nothing happens and currentAdId keeps its old value; otherwise the id is
// set before the ad is requested.
void RequestRewarded(int32_t id, const char* placement) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    Data_Darnwick::currentAdId = id;
    ads->ShowRewarded(placement);
}

bool Shown(const engine::Ref<engine::GameObject>& r) {
    engine::GameObject* g = r.get();
    return g && g->activeSelf();
}

void ShowOffer(const engine::Ref<engine::GameObject>& r, bool on) { UI::PauseWhileShown::Show(r.get(), on); }

}  // namespace

void StatBar::DeclareReceivers(engine::ReceiverTable& t) {
    CharacterStatDisplay::DeclareReceivers(t);
    t.Add("BlinkRed", &StatBar::BlinkRed);
    t.Add("BlinkGreen", &StatBar::BlinkGreen);
    t.Add("StaminaRefill", &StatBar::StaminaRefill);
    t.Add("HealthRefill", &StatBar::HealthRefill);
    t.Add("BulletRefill", &StatBar::BulletRefill);
    t.Add("ExitHealthPanel", &StatBar::ExitHealthPanel);
    t.Add("ExitStaminaPanel", &StatBar::ExitStaminaPanel);
}

void StatBar::Awake() {
    slider_ = engine::Ref<engine::Slider>(GetComponent<engine::Slider>());
    engine::Slider* s = slider_.get();
    if (!s) {
        // offer_ stays None on this path, so CheckOffer has nothing to do.
        SetEnabled(false);
        return;
    }
    if (!fillImage.get())
        if (engine::RectTransform* fill = s->fillRect.get())
            fillImage = engine::Ref<engine::Image>(fill->GetComponent<engine::Image>());
    if (DoSetColor)
        if (engine::Image* img = fillImage.get()) img->color = BarColor;
    if (!BlinkingAnimator.get()) BlinkingAnimator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    // With an animator at hand, its own image replaces any blinkingImage set beforehand.
    if (engine::Animator* a = BlinkingAnimator.get())
        blinkingImage = engine::Ref<engine::Image>(a->GetComponent<engine::Image>());
    const std::string& name = gameObject().name;
    offer_ = name == kStaminaBarName ? Offer::Stamina : name == kHealthBarName ? Offer::Health : Offer::None;
}

void StatBar::OnEnable() {
    if (!delayedBlink) return;
    delayedBlink = false;
    // Blink stored the requested colour in the image when DoSetColor was on, so reading it back
    // replays the same colour.
    if (engine::Image* img = blinkingImage.get()) Blink(img->color);
}

void StatBar::UpdateDisplayValue() {
    dx = max > 0.f ? std::clamp(current / max, 0.f, 1.f) : 0.f;
    // With fillAmountPercent 0.8, 15 of 100 gives 0.8 x 0.15 = 0.12, which is low enough for the
    // health offer.
    if (engine::Slider* s = slider_.get()) s->SetValue(fillAmountPercent * dx);
}

void StatBar::OnChanged(float /*amount*/) {
    if (DoBlink) Blink(BarColor);
}

void StatBar::Blink(engine::Color color) {
    engine::Animator* a = BlinkingAnimator.get();
    engine::Image* img = blinkingImage.get();
    if (!a || !img) return;
    // Only the colour is taken; alpha is set to 0 whatever the caller passed.
    if (DoSetColor) img->color = {color.r, color.g, color.b, 0.f};
    if (isActiveAndEnabled() && a->isInitialized()) {
        a->SetTrigger(kBlinkTrigger);
    } else if (!isActiveAndEnabled()) {
        // The trigger can't be set on an inactive bar, so the blink waits for OnEnable. Several
        // blinks while inactive merge into one, with the last colour.
        delayedBlink = true;
    }
}

void StatBar::Update() {
    CharacterStatDisplay::Update();  // the slow redraw
    CheckOffer();
}

bool StatBar::PlayerDead() {
    // A missing manager or player counts as alive, so it does not block the offer.
    PlayerManager* players = PlayerManager::TryInstance();
    Character::Player* p = players ? players->Player.get() : nullptr;
    return p && p->Dead;
}

void StatBar::CheckOffer() {
    if (offer_ == Offer::None) return;
    engine::Slider* s = slider_.get();
    if (!s) return;
    const float v = s->value();
    const bool health = offer_ == Offer::Health;
    const engine::Ref<engine::GameObject>& panel = health ? healthIncreaseVideo : staminaIncreaseVideo;
    const float showAt = health ? kHealthOfferAt : kStaminaOfferAt;
    // The gap between the show and hide limits stops flicker: at 0.25 a shown health offer stays
    // and a hidden one stays hidden.
    const bool low = v <= showAt && !noThanks;
    const bool shown = Shown(panel);
    // The player is looked up only when it matters (a missing manager is searched for).
    const bool blocked = health && (low || shown) && PlayerDead();
    if (low && !blocked) {
        if (!shown) ShowOffer(panel, true);
    } else if ((v > kOfferHiddenAbove || blocked) && shown) {
        ShowOffer(panel, false);
    }
    if (v > kNoThanksClearedAbove) noThanks = false;
}

void StatBar::StaminaRefill() { RequestRewarded(4, "gameplay_stamina"); }
void StatBar::HealthRefill() { RequestRewarded(8, "gameplay_health"); }
void StatBar::BulletRefill() { RequestRewarded(9, "gameplay_bullet"); }

void StatBar::ExitHealthPanel() {
    // Must be set, or the next CheckOffer would reopen the panel while the bar is still low.
    noThanks = true;
    ShowOffer(healthIncreaseVideo, false);
    engine::Time::SetTimeScale(1.f);
}

void StatBar::ExitStaminaPanel() {
    noThanks = true;
    ShowOffer(staminaIncreaseVideo, false);
    // The interstitial is requested only after the offer is hidden; without an ads manager,
    // declining still completes.
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial("exit_stamina");
    engine::Time::SetTimeScale(1.f);
}

}  // namespace Game::Character::Stats
