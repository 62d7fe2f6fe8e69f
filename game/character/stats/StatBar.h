// The HUD bar of a character stat (the hero's health and stamina): a slider
// at fillAmountPercent x current / max, a blink on every change, and for the
// two HUD bars a rewarded-ad refill offer when the stat runs low.
//
// The offers' rules read the slider value, not the stat (so a bar drawn at
// part length offers earlier): "StaminaStatBar" shows its offer at 0.2 or
// less, "HPStatBar" at 0.15 or less, each unless declined (`noThanks`); an
// offer hides above 0.3 and a decline is forgotten above 0.5. An offer holds
// its own pause request while shown (PauseWhileShown), so declining it under
// the open pause panel leaves the game paused. No health offer shows while
// the player is dead (it would freeze the death flow), and one already shown
// is hidden at death.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "game/character/stats/CharacterStatDisplay.h"

namespace Game::Character::Stats {

class StatBar : public CharacterStatDisplay {
public:
    static constexpr const char* kStaminaBarName = "StaminaStatBar";
    static constexpr const char* kHealthBarName = "HPStatBar";
    static constexpr float kStaminaOfferAt = 0.2f;   // slider value
    static constexpr float kHealthOfferAt = 0.15f;   // slider value
    static constexpr float kOfferHiddenAbove = 0.3f;
    static constexpr float kNoThanksClearedAbove = 0.5f;
    static constexpr const char* kBlinkTrigger = "Blink";

    bool DoSetColor = false;
    engine::Color BarColor = engine::Color::white();
    float fillAmountPercent = 1.f;
    bool DoBlink = true;
    engine::Ref<engine::Animator> BlinkingAnimator;  // the first among the children when not set
    engine::Ref<engine::Image> fillImage;  // the slider's fill rectangle's image when not set
    engine::Ref<engine::Image> blinkingImage;
    bool delayedBlink = false;
    float dx = 0.f;
    engine::Ref<engine::GameObject> staminaIncreaseVideo;
    engine::Ref<engine::GameObject> healthIncreaseVideo;
    bool noThanks = false;

    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;

    void Blink(engine::Color color);
    void BlinkRed() { Blink({1.f, 0.f, 0.f, 1.f}); }
    void BlinkGreen() { Blink({0.f, 1.f, 0.f, 1.f}); }
    // Rewarded-ad requests: ids 4, 8 and 9.
    void StaminaRefill();
    void HealthRefill();
    void BulletRefill();
    // The offers' decline buttons.
    void ExitHealthPanel();
    void ExitStaminaPanel();

    engine::Slider* slider() const { return slider_.get(); }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    enum class Offer { None, Stamina, Health };
    void CheckOffer();
    static bool PlayerDead();

    engine::Ref<engine::Slider> slider_;
    Offer offer_ = Offer::None;
};

}  // namespace Game::Character::Stats
