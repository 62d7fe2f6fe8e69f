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

// Parses `text` (JsonParseException on empty or malformed text) and builds the
// value into `dest`, an object of `type` holding its default. Failures while
// building leave the parts concerned at their defaults and are not raised.
void ReadJson(const TypeInfo& type, void* dest, std::string_view text, int maxDepth);

// Appends `text` as a JSON string: only '"', '\\', bell, backspace, form feed, line
// feed, carriage return, tab and NUL are escaped (\a and \0 included); every
// character above 127 is written \uXXXX in lower-case hex, UTF-16 units. A byte
// that is not part of valid UTF-8 is written as the lone surrogate \udc80..\udcff
// (0xdc00 + the byte), which the reader turns back into that byte: any byte
// string comes back unchanged, and keys differing in such bytes stay apart.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace Game::GlobalComponent::Serialization
