// The errors the game's JSON serializer and its value conversions raise.
#pragma once

#include <stdexcept>
#include <string>

namespace Game::GlobalComponent {

// Text that cannot be read as JSON: "No input" for an empty text, otherwise the
// parser's message with the line and column where reading stopped.
class JsonParseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value graph that cannot be written (nested deeper than the configured limit,
// which the reader would refuse).
class SerializationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value asked for as a type it is not and does not convert to.
class InvalidCastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that does not parse as the number or boolean asked for.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number outside the range of the type asked for.
class OverflowException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Game::GlobalComponent
