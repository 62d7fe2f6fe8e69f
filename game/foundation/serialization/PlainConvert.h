// Range-checked stores of numbers into numeric slots, shared by the reader
// (a JSON number into a declared member) and by Boxed's plain conversions.
#pragma once

#include <cstdint>

#include "game/foundation/serialization/TypeInfo.h"

namespace Game::GlobalComponent::Serialization {

enum class ConvertStatus { Ok, InvalidCast, Format, Overflow };

// Store `v` into a slot of numeric kind `target`. Fractions become whole numbers by
// rounding to nearest, ties to even; a value outside the slot's range (or NaN into a
// whole number) gives Overflow and leaves the slot alone. Non-numeric kinds give InvalidCast.
ConvertStatus StoreInteger(TypeKind target, int64_t v, void* out);
ConvertStatus StoreUnsigned(TypeKind target, uint64_t v, void* out);
ConvertStatus StoreDouble(TypeKind target, double v, void* out);

// The number held by a numeric slot.
struct NumberValue {
    enum class Kind { Signed, Unsigned, Floating };
    Kind kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
};
NumberValue LoadNumber(TypeKind kind, const void* p);
ConvertStatus StoreNumber(TypeKind target, const NumberValue& v, void* out);

double RoundHalfEven(double v);

}  // namespace Game::GlobalComponent::Serialization
