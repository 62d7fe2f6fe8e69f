// The graph writer and reader behind VelsaSerializier: value graphs of registered
// types to the game's tagged JSON and back, with explicit stacks (no recursion).
#pragma once

#include <string>
#include <string_view>

#include "game/foundation/serialization/TypeInfo.h"

namespace Game::GlobalComponent::Serialization {

// The text of `value` (a C++ object of `type`) declared as the most general
// object type. Throws SerializationException when nesting exceeds `maxDepth`
// even with the tags the reader can do without left out.
std::string WriteJson(const TypeInfo& type, const void* value, int maxDepth);

// What went wrong while building a value that parsed.
struct ReadProblems {
    int cyclesRefused = 0;  // owning references back to an instance that owns them, left empty
    std::string stopped;    // why building stopped part-way; empty when it did not
    bool any() const { return cyclesRefused > 0 || !stopped.empty(); }
};

// Parses `text` (JsonParseException on empty or malformed text) and builds the
// value into `dest`, an object of `type` holding its default. Failures while
// building leave the parts concerned at their defaults and are not raised:
// they are logged, or, given `problems`, handed back there instead, for a
// caller that refuses such a text with a line of its own.
void ReadJson(const TypeInfo& type, void* dest, std::string_view text, int maxDepth,
              ReadProblems* problems = nullptr);

// Appends `text` as a JSON string: only '"', '\\', bell, backspace, form feed, line
// feed, carriage return, tab and NUL are escaped (\a and \0 included); every
// character above 127 is written \uXXXX in lower-case hex, UTF-16 units. A byte
// that is not part of valid UTF-8 is written as the lone surrogate \udc80..\udcff
// (0xdc00 + the byte), which the reader turns back into that byte: any byte
// string comes back unchanged, and keys differing in such bytes stay apart.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace Game::GlobalComponent::Serialization
