/*
 * Turns quest list text into linked quest objects and back. Reading first scans the raw JSON for
 * dangling references, then deserializes it and checks the finished object graph; the first broken
 * rule throws, so no partly valid list gets out. The order of the checks matters, because later
 * ones dereference pointers and follow links that earlier ones have proved sound.
 * ReadQwestListOrEmpty wraps this for callers that prefer a log line and an empty list to an
 * exception.
 */
#include "game/missions/QwestList.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/foundation/serialization/VelsaSerializier.h"
#include "game/foundation/serialization/JsonDocument.h"

namespace Game::GlobalComponent::Qwest {

namespace {

// Does not return, so the code after a failed test may rely on the tested condition.
[[noreturn]] void Refuse(const std::string& why) { throw QwestListException("quest list refused: " + why); }

// Brings string and integer ids to one text form, so an "$id" of 7 matches a "$ref" of "7". Other
// node kinds give an empty text.
std::string IdOf(const Serialization::JsonDocument& doc, const Serialization::JsonNode& n) {
    using Serialization::JsonType;
    if (n.type == JsonType::String) return std::string(doc.Text(n));
    if (n.type == JsonType::Integer) return std::to_string(n.i);
    if (n.type == JsonType::Unsigned) return std::to_string(n.u);
    return {};
}

// Every "$ref" must name an "$id" of the same text.
void CheckReferences(std::string_view text) {
    using namespace Serialization;
    const JsonDocument doc = JsonDocument::Parse(text, kMaxQwestListDepth);
    std::unordered_set<std::string> ids;
    // References are compared only after the whole scan, so a "$ref" may stand before the "$id" it
    // names.
    std::vector<std::string> refs;
    for (uint32_t i = 0; i < doc.NodeCount(); ++i) {
        const JsonNode& n = doc.Node(i);
        if (n.type != JsonType::Object) continue;
        for (uint32_t k = 0; k < n.count; ++k) {
            const std::string_view key = doc.Key(n, k);
            if (key == "$id") ids.insert(IdOf(doc, doc.Node(doc.Child(n, k))));
            if (key == "$ref") refs.push_back(IdOf(doc, doc.Node(doc.Child(n, k))));
        }
    }
    for (const std::string& ref : refs) {
        if (!ids.contains(ref)) Refuse(engine::Format("\"$ref\" \"{}\" names no \"$id\"", ref));
    }
}

void CheckQuest(const Qwest& q, size_t index, const std::unordered_set<const Qwest*>& quests) {
    if (q.TasksList.empty()) Refuse(engine::Format("quest {} ('{}') has no tasks", index, q.Name));
    // Filled completely before the links are looked at, since NextTask can point at a task later
    // in the list.
    std::unordered_set<const BaseTask*> own;
    for (const auto& t : q.TasksList) {
        if (!t) Refuse(engine::Format("quest {} ('{}') has a missing task (an unknown kind?)", index, q.Name));
        own.insert(t.get());
    }
    for (const auto& t : q.TasksList) {
        for (const auto* link : {&t->NextTask, &t->PrevTask}) {
            // lock() gives null both for a link that was never set and for one whose task is gone.
            // Comparing owners with an empty weak_ptr tells them apart: a never-set link is
            // equivalent to it and is skipped, while an expired one goes on and is refused.
            const std::weak_ptr<BaseTask> none;
            const bool assigned = link->owner_before(none) || none.owner_before(*link);
            if (!assigned) continue;  // no link
            const auto target = link->lock();
            if (!target || !own.contains(target.get())) {
                Refuse(engine::Format("quest {} ('{}') links a task outside its own tasks", index, q.Name));
            }
        }
    }
    const auto parent = q.ParentQwest.lock();
    if (parent && !quests.contains(parent.get())) {
        Refuse(engine::Format("quest {} has a parent outside the list", index));
    }
    // Having no parent is fine, but an empty follow-up entry is refused.
    for (const auto& next : q.QwestTree) {
        const auto child = next.lock();
        if (!child || !quests.contains(child.get())) {
            Refuse(engine::Format("quest {} ('{}') has a follow-up outside the list", index, q.Name));
        }
    }
}

// A task belongs to one quest and is listed there once: a quest's run sets
// the task's quest, so a task two quests shared would answer to the wrong one.
void CheckTasksHaveOneQuest(const QwestList& quests) {
    std::unordered_map<const BaseTask*, size_t> owner;
    for (size_t i = 0; i < quests.size(); ++i) {
        for (const auto& t : quests[i]->TasksList) {
            if (!t) continue;  // a missing task is refused with its quest
            // try_emplace keeps the first owner. For a task listed by quests 0 and 2, the second
            // insert fails at i = 2 with it->second still 0, and the message names both quests.
            const auto [it, added] = owner.try_emplace(t.get(), i);
            if (added) continue;
            if (it->second == i) Refuse(engine::Format("quest {} ('{}') lists one task twice", i, quests[i]->Name));
            Refuse(engine::Format("quest {} ('{}') lists a task of quest {} ('{}')", i, quests[i]->Name, it->second,
                                  quests[it->second]->Name));
        }
    }
}

// Following the parents from any quest ends at a quest without one: a quest
// that is its own parent, or its own parent's ancestor, would never be offered.
void CheckParentsEndAtARoot(const QwestList& quests) {
    // InWalk marks quests on the chain being followed, Done those already known to reach a root. A
    // walk stops at either mark, so each quest is stepped through once.
    enum class Mark : uint8_t { InWalk, Done };
    std::unordered_map<const Qwest*, Mark> marks;
    std::unordered_map<const Qwest*, size_t> index;
    for (size_t i = 0; i < quests.size(); ++i) index.emplace(quests[i].get(), i);
    std::vector<const Qwest*> walk;
    for (const auto& start : quests) {
        walk.clear();
        const Qwest* q = start.get();
        while (q && !marks.contains(q)) {
            marks.emplace(q, Mark::InWalk);
            walk.push_back(q);
            // The raw pointer outlives the temporary shared_ptr because CheckQuest has shown that
            // the parent is in the list, which owns it.
            q = q->ParentQwest.lock().get();
        }
        // Meeting an InWalk quest means the chain closed on itself: with 0 -> 1 -> 0 the walk
        // marks 0 and 1, then returns to 0 and refuses. Stopping at null or a Done quest is a good
        // end.
        if (q && marks.at(q) == Mark::InWalk) {
            const size_t i = index.at(q);
            Refuse(q->ParentQwest.lock().get() == q
                       ? engine::Format("quest {} ('{}') is its own parent", i, q->Name)
                       : engine::Format("quest {} ('{}') is its own parent's ancestor", i, q->Name));
        }
        for (const Qwest* w : walk) marks[w] = Mark::Done;
    }
}

}  // namespace

QwestList ReadQwestList(std::string_view text) {
    // Registered before the text is read, so the list type is known by then; the root's type is
    // later compared with this entry by address.
    const auto& listType = Serialization::TypeRegistry::Register<QwestList>();
    Boxed root;
    Serialization::ReadProblems problems;
    try {
        CheckReferences(text);
        root = VelsaSerializier::JSONDeserialize(text, problems);
    } catch (const QwestListException&) {
        // Passed on unchanged; the handler below would put the "quest list refused" prefix on it a
        // second time.
        throw;
    } catch (const std::exception& e) {
        Refuse(e.what());
    }
    if (problems.cyclesRefused > 0) Refuse("a \"$ref\" would make a quest or task own itself");
    if (!problems.stopped.empty()) Refuse(problems.stopped);
    if (root.IsNull()) Refuse("the text holds nothing (null or an unknown type)");
    if (root.Type() != &listType) Refuse(engine::Format("the text holds {}, not {}", root.TypeName(), listType.name));
    // Copies the list of shared pointers, not the quests, so they stay alive after `root` is gone.
    QwestList quests = *root.Get<QwestList>();
    // Must hold every quest before CheckQuest runs, as a parent or follow-up may come later in the
    // list. The null test in this loop lets the checks below dereference freely.
    std::unordered_set<const Qwest*> members;
    for (size_t i = 0; i < quests.size(); ++i) {
        if (!quests[i]) Refuse(engine::Format("quest {} is missing", i));
        members.insert(quests[i].get());
    }
    CheckTasksHaveOneQuest(quests);
    for (size_t i = 0; i < quests.size(); ++i) CheckQuest(*quests[i], i, members);
    CheckParentsEndAtARoot(quests);
    return quests;
}

QwestList ReadQwestListOrEmpty(std::string_view text, std::string_view source) {
    // Blank text counts as no quests and is not logged as a refusal.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    try {
        return ReadQwestList(text);
    } catch (const QwestListException& e) {
        engine::Log::Error("{}: {}", source, e.what());
        return {};
    }
}

std::string WriteQwestList(const QwestList& quests) { return VelsaSerializier::JSONSerialize(quests); }

}  // namespace Game::GlobalComponent::Qwest
