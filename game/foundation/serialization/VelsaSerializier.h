// The game's single entry to its tagged JSON: every stored profile value, road
// map, quest list, dialog and camera configuration is written and read here.
//
// Text written: compact; plain values at the top level wrapped as
// {"$content":7,"$type":"System.Int32"}; records as objects of their members (own
// before inherited) followed by "$type" where the declared type is open and differs;
// enumerations by member name; text-keyed tables as objects, other tables as
// [{"Key":…,"Value":…}]; an instance met twice written once with "$id" after its
// members and then as {"$ref":"n"}. Types come from the closed registry (TypeOf.h
// explains how a record or enumeration describes itself); a "$type" naming no
// known type reads as nothing.
//
// Choices made so that no stored value is silently lost:
// - NaN and the infinities are written as the bare tokens NaN, Infinity and
//   -Infinity (the reader's form), never with ".0" appended.
// - A float beyond the exact-decimal range (about 7.9e28) is widened to double,
//   as the float maximum is; a float too small for that range keeps its 7 digits.
// - Keys of text-keyed tables are escaped like any text, so a key holding a quote
//   cannot break the stored text.
// - Nesting is handled with explicit stacks; texts and graphs nested deeper than
//   MaxDepth() are refused with a clear error instead of exhausting the stack.
//
// Decisions where the stored forms leave a choice:
// - Every class instance (std::shared_ptr, std::weak_ptr, a box made from one) is
//   numbered when first met; only those met again write their "$id". Records,
//   lists, tables and text held by value are never shared.
// - A list of std::shared_ptr numbers its elements not met yet before writing
//   the first, and writes each in full in its own slot: links from an element
//   to a later one are references to a definition further on (the reader
//   resolves those), so a long chain of linked elements, such as a road of
//   points, nests no deeper than one element.
// - Tags of containers: "T[]" for std::vector<T> (lists and arrays alike),
//   "System.Collections.Generic.Dictionary`2[[K],[V]]" for engine::OrderedMap<K, V>.
//   An empty table is an object whatever its key type.
// - std::weak_ptr members write and read like std::shared_ptr ones but own nothing:
//   graphs with cycles keep their nodes in an owning list and link them weakly.
// - Instances the reader makes are freed without recursion (Serialization::MakeInstance),
//   so a long chain read from text is safe to drop.
// - Main thread only, like the rest of the foundation; every call has its own state.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "game/foundation/serialization/Boxed.h"
#include "game/foundation/serialization/JsonGraph.h"
#include "game/foundation/serialization/SerializationErrors.h"
#include "game/foundation/serialization/TypeOf.h"

namespace Game::GlobalComponent {

class VelsaSerializier {
public:
    // Arrays and objects nested deeper than this are refused by both the writer
    // (SerializationException) and the reader (JsonParseException).
    static constexpr int kDefaultMaxDepth = 20000;

    // The text of `obj` declared as the most general object type: it carries "$type"
    // unless it is "null" (an empty pointer, box or optional). Every call starts afresh:
    // instance numbers begin at 0. A value that would nest deeper than the limit with
    // its "$content" wrappers is written without the tags the reader does not need
    // (lists of objects anywhere; 64-bit integers, doubles, booleans and texts below
    // the top, in object slots): whatever the reader accepted writes back.
    template <class T>
    static std::string JSONSerialize(const T& obj) {
        if constexpr (std::is_array_v<T> || std::is_same_v<T, const char*> || std::is_same_v<T, char*> ||
                      std::is_same_v<T, std::string_view>) {
            return JSONSerialize(Boxed(obj));
        } else {
            return Serialization::WriteJson(Serialization::TypeOf<T>(), &obj, MaxDepth());
        }
    }
    static std::string JSONSerialize(std::nullptr_t) { return "null"; }

    // JSONDeserialize<Boxed>: the value with whatever type its "$type" names (plain
    // values as themselves, records as instances); untagged numbers read as
    // System.Int64 or System.Double, untagged arrays and objects as object lists and
    // text-keyed tables of objects. Null for "null" or an unknown "$type".
    static Boxed JSONDeserialize(std::string_view str);
    // The same, handing back what went wrong while building instead of logging it.
    static Boxed JSONDeserialize(std::string_view str, Serialization::ReadProblems& problems);

    // Parses `str` and builds a T from it, starting from T's default. An empty text
    // raises JsonParseException("No input"), malformed text a JsonParseException with
    // the parser's message; nothing else raises: a part that cannot be built keeps
    // its default, and an unknown "$type" at the top gives the default T.
    template <class T>
    static T JSONDeserialize(std::string_view str) {
        T result{};
        Serialization::ReadJson(Serialization::TypeOf<T>(), &result, str, MaxDepth());
        return result;
    }

    static int MaxDepth() { return maxDepth_.load(std::memory_order_relaxed); }
    static void SetMaxDepth(int levels);

private:
    static inline std::atomic<int> maxDepth_{kDefaultMaxDepth};
};

}  // namespace Game::GlobalComponent
