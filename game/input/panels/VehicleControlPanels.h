// The panels of the vehicles whose get-out button appears only once the
// get-in animation has played: bike (motorbike and bicycle), tank, mech and
// helicopter. The tank, mech and helicopter panels are single instances the
// gun controllers read for the reload indicator.
//
// The delayed show of the get-out button is cancelled when the panel closes:
// an in-out-in within the delay would otherwise show the button early.
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Image.h"
#include "game/input/panels/ControlPanel.h"

class ControlButtonManager;

// The get-out button shown after a delay, shared by the kinds below.
class GetOutButtonPanel : public ControlPanel {
public:
    engine::Ref<engine::GameObject> GetOutButton;

    // Shows the get-out button (called by name after the get-in delay).
    void DefferedGetOutButtonActivate();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void ShowGetOutAfter(float seconds);
    // Hides the button and cancels a pending show.
    void HideGetOut();
};

class BikeControlPanel : public GetOutButtonPanel {
public:
    std::vector<engine::Ref<Joystick>> Joysticks;
    engine::Ref<ControlButtonManager> ButtonManager;
    float GetInAnimationLength = 0.f;  // s

    void OnOpen() override;
    void OnClose() override;

private:
    void SetControls(bool on);
};

class TankControlPanel : public BikeControlPanel {
public:
    static constexpr const char* kInstanceMissing = "TankControlPanel is not initialized";
    static TankControlPanel& Instance() { return engine::Instance<TankControlPanel>::Get(); }

    engine::Ref<engine::Image> ReloadIndicator;  // its fill is the gun's reload

protected:
    void Awake() override { engine::Instance<TankControlPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<TankControlPanel>::Clear(this); }
};

class MechControlPanel : public WithCharacterControls<GetOutButtonPanel> {
public:
    static constexpr const char* kInstanceMissing = "MechControlPanel is not initialized";
    static MechControlPanel& Instance() { return engine::Instance<MechControlPanel>::Get(); }
    engine::Ref<engine::Image> ReloadIndicator;
    engine::Ref<engine::GameObject> RotateRight;
    engine::Ref<engine::GameObject> RotateLeft;
    float GetInAnimationLength = 0.f;  // s

    void OnOpen() override;
    void OnClose() override;
    // Shows the turn buttons (the big-foot mech, when it takes control).
    void EnableToSideRotationButtons();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override { engine::Instance<MechControlPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<MechControlPanel>::Clear(this); }
};

class HelicopterControlPanel : public WithCharacterControls<GetOutButtonPanel> {
public:
    static constexpr float kGetInAnimationLength = 5.f;  // s
    // Raises "HelicopterControlPanel is not initialized" before one exists.
    static HelicopterControlPanel& Instance() { return engine::Instance<HelicopterControlPanel>::Get(); }
    engine::Ref<engine::Image> ReloadIndicator;

    void OnOpen() override;
    void OnClose() override;

protected:
    void Awake() override { engine::Instance<HelicopterControlPanel>::Set(this); }
    void OnDestroy() override { engine::Instance<HelicopterControlPanel>::Clear(this); }
};
