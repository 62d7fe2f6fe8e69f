// The actions the power buttons bind to, and the buttons the props
// controller hides and shows while the hero rides a prop.
//   FrypanPower          only on the ground: the hero's animator off, the
//                        props rig animator on, the frying-pan power
//   DoPowerMove(i), DoPowerMoveNoObjects(i), DoThrow(i)   the robot's powers
//   SetDirection         turn the hero toward the aim point
// The hero is the player manager's current one; the robot powers and the
// props controller are found on it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"

class PlayerControlsSetup : public engine::Behaviour {
public:
    // The control objects hidden while riding one prop.
    struct Prop {
        std::string name;
        std::vector<engine::Ref<engine::GameObject>> BtnOnOff;
    };

    static PlayerControlsSetup& Instance() { return engine::Instance<PlayerControlsSetup>::Get(); }

    engine::Ref<engine::GameObject> SkateboardOut;  // the get-off button
    std::vector<Prop> props;

    void FrypanPower();
    void DoPowerMove(int index);
    void DoPowerMoveNoObjects(int index);
    void DoThrow(int index);
    void SetDirection();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override { engine::Instance<PlayerControlsSetup>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerControlsSetup>::Clear(this); }
};
