// The quest state kept in the profile: the resolved-quest record (quest Name
// to true) and the quest arrow switch, under the keys named by QwestProfileList.
#pragma once

#include <string>

#include "engine/core/OrderedMap.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/QwestProfileList.h"

namespace Game::GlobalComponent::Qwest {

struct QwestProfile {
    using StatusRecord = engine::OrderedMap<std::string, bool>;

    static StatusRecord QwestStatus() {
        return BaseProfile::ResolveValue(ToString(QwestProfileList::QwestStatus), StatusRecord{});
    }
    static void SetQwestStatus(const StatusRecord& record) {
        BaseProfile::StoreValue(record, ToString(QwestProfileList::QwestStatus));
    }
    static bool QwestArrow() { return BaseProfile::ResolveValue(ToString(QwestProfileList::QwestArrow), true); }
    static void SetQwestArrow(bool on) { BaseProfile::StoreValue(on, ToString(QwestProfileList::QwestArrow)); }
};

}  // namespace Game::GlobalComponent::Qwest
