// Reports a screen view each time its object is enabled: the game-analytics
// progression start "UI_Panal " + name, the main service's "Screen_" + name
// and the game-data event "UI_Panal" + name. The name is `customName`, or
// the object's own name when that is empty.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"

class SendCustomScreenEvent : public engine::Behaviour {
public:
    std::string customName;

    std::string ScreenName() const;

protected:
    void OnEnable() override;
};
