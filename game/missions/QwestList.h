// The quest list text: the serializer's JSON of a list of quests, tasks and
// quests shared through "$id"/"$ref" so that after reading NextTask, PrevTask,
// ParentQwest and QwestTree point at the same objects again. Types come only
// from the serializer's closed registry (a task kind is known once it is
// registered, see RegisterTaskKind).
//
// A text is refused whole (QwestListException, message saying why) when it
// does not parse, nests deeper than kMaxQwestListDepth, holds no quest list (an
// unknown "$type" included), has a "$ref" naming no "$id", or holds a quest
// that is missing, has an empty TasksList or a task that is missing (an
// unknown kind), links a task outside its own quest, names a parent or
// follow-up outside the list, lists a task another quest lists (or one task
// twice), or is its own parent (or its parent's ancestor). A reference that
// would make an instance own itself refuses the text too. Every refusal is
// one log line (ReadQwestListOrEmpty).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/serialization/TypeOf.h"
#include "game/missions/Qwest.h"

namespace Game::GlobalComponent::Qwest {

using QwestList = std::vector<std::shared_ptr<Qwest>>;

inline constexpr int kMaxQwestListDepth = 512;

class QwestListException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QwestList ReadQwestList(std::string_view text);
// ReadQwestList that logs a refusal and gives an empty list; an empty text is an empty list.
QwestList ReadQwestListOrEmpty(std::string_view text, std::string_view source);
std::string WriteQwestList(const QwestList& quests);

// Makes a task kind known to the quest list reader.
template <class Kind>
void RegisterTaskKind() {
    static_assert(std::is_base_of_v<BaseTask, Kind>);
    Serialization::TypeRegistry::Register<Kind>();
}

}  // namespace Game::GlobalComponent::Qwest
