// One stat row of the shop's info panels: icon, name (upper case) and value
// ("F2", with "+" above 0).
#pragma once

#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

class StatView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_NameStat;
    engine::Ref<engine::Text> m_Value;

    void SetIcon(std::shared_ptr<const engine::UiSprite> icon);
    void SetNameStat(const std::string& name);
    void SetValue(float value);
};
