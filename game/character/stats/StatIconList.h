// The list asset of stat icons and shown names, read by the shop's info panels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/widgets/Image.h"
#include "game/character/stats/StatsList.h"
#include "game/foundation/BaseListScriptable.h"

namespace Game::Character::Stats {

struct StatIcon {
    std::shared_ptr<const engine::UiSprite> icon;
    StatsList statType = static_cast<StatsList>(0);
    std::string statShowName;
};

class StatIconList : public BaseListScriptable<StatIcon> {
public:
    // The first record of `type`, or an empty record (no icon, type 0, no name).
    StatIcon GetDefinition(StatsList type) const {
        if (m_Details)
            for (const StatIcon& i : *m_Details)
                if (i.statType == type) return i;
        return {};
    }
};

}  // namespace Game::Character::Stats
