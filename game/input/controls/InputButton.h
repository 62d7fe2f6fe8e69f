// Lets a named virtual button press a UI button: each frame the button went
// down, the UI button's click runs (the UI button on this object, found on
// first use, unless set).
#pragma once

#include <string>

#include "engine/ui/widgets/Button.h"

class InputButton : public engine::Behaviour {
public:
    std::string InputButtonName;
    engine::Ref<engine::Button> button;

protected:
    void Update() override;
};
