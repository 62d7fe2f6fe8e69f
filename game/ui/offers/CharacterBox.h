// A hero box standing in the street (tagged "CharacterGift"): it shows the
// name and stats of its hero, and the player walking into it gets the HUD's
// open-box button, which offers that hero for a while for a watched ad. A box
// of the hero in use (the trial hero, else the selected one) is closed: its
// collider and its first child are off, checked every 0.1 s of real time.
//
// Decision: the box itself shows and hides the HUD's open-box button when
// the player enters and leaves it (storing the box and its hero on the HUD),
// so a hero box works whatever body the player has.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/ui/widgets/Text.h"

class CharacterBox : public engine::Behaviour {
public:
    static constexpr const char* kTag = "CharacterGift";
    static constexpr float kTextDelay = 1.f;     // s after enabling
    static constexpr float kCheckPeriod = 0.1f;  // s of real time

    int32_t itemIndex = 0;  // the hero
    engine::Ref<engine::Text> nameText, shopSpecs1Text, shopSpecs2Text, shopSpecs3Text;
    engine::Vec3 specs, specsPlus;

    // The texts from the hero's card.
    void FillTexts();
    // Open unless its hero is in use.
    void CheckHero();
    bool IsOpen() const { return open_; }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine Check();
    void SetOpen(bool open);

    engine::RoutineHandle routine_;
    bool open_ = false;
};
