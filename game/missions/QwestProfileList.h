// The profile keys of the quest state: the resolved-quest record and the quest
// arrow switch. The member names are the keys, so they must not change.
#pragma once

#include <cstdint>
#include <string>

#include "game/foundation/serialization/TypeOf.h"

namespace Game::GlobalComponent::Qwest {

enum class QwestProfileList : int32_t {
    QwestStatus = 0,
    QwestArrow = 1,
};

inline auto DescribeType(Serialization::TypeTag<QwestProfileList>) {
    using E = QwestProfileList;
    return Serialization::Enum<E>("Game.GlobalComponent.Qwest.QwestProfileList",
                                  {{"QwestStatus", E::QwestStatus}, {"QwestArrow", E::QwestArrow}});
}

inline std::string ToString(QwestProfileList key) { return Serialization::EnumName(key); }

// Makes the keys known to the profile's serializer; the game's start-up calls it.
inline void RegisterStoredTypes() { Serialization::TypeRegistry::Register<QwestProfileList>(); }

}  // namespace Game::GlobalComponent::Qwest
