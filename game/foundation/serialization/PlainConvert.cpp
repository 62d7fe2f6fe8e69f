/*
 * Moves numbers between typed storage behind a void pointer and the general NumberValue,
 * converting to the target kind on the way. LoadNumber reads a value, and StoreNumber passes it by
 * its kind to StoreInteger, StoreUnsigned or StoreDouble, which pick the concrete type and check
 * the range before writing. The pointer must refer to an object of exactly the type the kind
 * names. On any status but Ok the target is left unchanged.
 */
#include "game/foundation/serialization/PlainConvert.h"

#include <cmath>
#include <limits>

namespace Game::GlobalComponent::Serialization {

namespace {

template <class I>
ConvertStatus PutSigned(int64_t v, void* out) {
    // The limits are widened to 64 bits and compared before the cast, which would otherwise wrap:
    // 200 for int8_t is above 127 and gives Overflow, not -56.
    if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<I>::max()))
        return ConvertStatus::Overflow;
    *static_cast<I*>(out) = static_cast<I>(v);
    return ConvertStatus::Ok;
}

template <class I>
ConvertStatus PutUnsigned(uint64_t v, void* out) {
    // One comparison is enough, as an unsigned value has no lower bound to break: 256 for uint8_t
    // exceeds 255.
    if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return ConvertStatus::Overflow;
    *static_cast<I*>(out) = static_cast<I>(v);
    return ConvertStatus::Ok;
}

template <class I>
ConvertStatus PutRounded(double v, void* out) {
    // NaN has no integer value. Infinities need no test of their own, as they pass through the
    // rounding and fail the range check.
    if (std::isnan(v)) return ConvertStatus::Overflow;
    // Rounding comes before the range check, so the rounded value decides. For uint8_t, 255.4
    // becomes 255 and fits, but 255.5 becomes 256 and overflows; -0.5 becomes 0 and fits.
    const double r = RoundHalfEven(v);
    // A power of two is exact as a double, while the largest int64 is not and would round up to
    // 2^63. Hence the upper bound is exclusive and the lower one, itself a valid value, inclusive.
    const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);  // 2^31 for int32, 2^32 for uint32
    const double low = std::is_signed_v<I> ? -limit : 0.0;
    if (!(r >= low && r < limit)) return ConvertStatus::Overflow;
    *static_cast<I*>(out) = static_cast<I>(r);
    return ConvertStatus::Ok;
}

}  // namespace

// Rounds to the nearest whole number and sends ties to the even neighbour: 2.5 gives 2, 3.5 gives
// 4 and -1.5 gives -2. The result does not depend on the floating-point rounding mode. NaN and
// infinities are returned as they came.
double RoundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    const double diff = v - f;
    // f is the lower neighbour. At a tie it stays if even and moves up if odd; fmod gives -1 for
    // negative odd values, so the test is against zero, not against 1.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
    return f;
}

ConvertStatus StoreInteger(TypeKind target, int64_t v, void* out) {
    switch (target) {
        case TypeKind::SByte: return PutSigned<int8_t>(v, out);
        case TypeKind::Int16: return PutSigned<int16_t>(v, out);
        case TypeKind::Int32: return PutSigned<int32_t>(v, out);
        case TypeKind::Int64: return PutSigned<int64_t>(v, out);
        case TypeKind::Byte:
            return v < 0 ? ConvertStatus::Overflow : PutUnsigned<uint8_t>(static_cast<uint64_t>(v), out);
        case TypeKind::UInt16:
            return v < 0 ? ConvertStatus::Overflow : PutUnsigned<uint16_t>(static_cast<uint64_t>(v), out);
        case TypeKind::UInt32:
            return v < 0 ? ConvertStatus::Overflow : PutUnsigned<uint32_t>(static_cast<uint64_t>(v), out);
        case TypeKind::UInt64:
            // The sign must be tested before the cast: -1 would turn into 2^64 - 1, which uint64_t
            // would accept.
            return v < 0 ? ConvertStatus::Overflow : PutUnsigned<uint64_t>(static_cast<uint64_t>(v), out);
        // Floating targets report no overflow here, but large values lose digits: 16777217 is
        // stored in a float as 16777216.
        case TypeKind::Single: *static_cast<float*>(out) = static_cast<float>(v); return ConvertStatus::Ok;
        case TypeKind::Double: *static_cast<double*>(out) = static_cast<double>(v); return ConvertStatus::Ok;
        default: return ConvertStatus::InvalidCast;
    }
}

ConvertStatus StoreUnsigned(TypeKind target, uint64_t v, void* out) {
    switch (target) {
        case TypeKind::SByte:
        case TypeKind::Int16:
        case TypeKind::Int32:
        case TypeKind::Int64:
            // Makes the cast to int64_t keep its value; the narrower limit is then applied by
            // StoreInteger. 200 for SByte passes here and overflows there.
            if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return ConvertStatus::Overflow;
            return StoreInteger(target, static_cast<int64_t>(v), out);
        case TypeKind::Byte: return PutUnsigned<uint8_t>(v, out);
        case TypeKind::UInt16: return PutUnsigned<uint16_t>(v, out);
        case TypeKind::UInt32: return PutUnsigned<uint32_t>(v, out);
        case TypeKind::UInt64: return PutUnsigned<uint64_t>(v, out);
        case TypeKind::Single: *static_cast<float*>(out) = static_cast<float>(v); return ConvertStatus::Ok;
        case TypeKind::Double: *static_cast<double*>(out) = static_cast<double>(v); return ConvertStatus::Ok;
        default: return ConvertStatus::InvalidCast;
    }
}

// Integer targets get the value rounded, not cut off: 2.7 is stored as 3.
ConvertStatus StoreDouble(TypeKind target, double v, void* out) {
    switch (target) {
        case TypeKind::SByte: return PutRounded<int8_t>(v, out);
        case TypeKind::Int16: return PutRounded<int16_t>(v, out);
        case TypeKind::Int32: return PutRounded<int32_t>(v, out);
        case TypeKind::Int64: return PutRounded<int64_t>(v, out);
        case TypeKind::Byte: return PutRounded<uint8_t>(v, out);
        case TypeKind::UInt16: return PutRounded<uint16_t>(v, out);
        case TypeKind::UInt32: return PutRounded<uint32_t>(v, out);
        case TypeKind::UInt64: return PutRounded<uint64_t>(v, out);
        case TypeKind::Single: *static_cast<float*>(out) = static_cast<float>(v); return ConvertStatus::Ok;
        case TypeKind::Double: *static_cast<double*>(out) = v; return ConvertStatus::Ok;
        default: return ConvertStatus::InvalidCast;
    }
}

// Signed kinds fill only `i` and leave `kind` as constructed; the other kinds set `kind` together
// with the field that belongs to it. A kind that is no number returns the value as constructed,
// without reading p.
NumberValue LoadNumber(TypeKind kind, const void* p) {
    NumberValue n;
    using K = NumberValue::Kind;
    switch (kind) {
        case TypeKind::SByte: n.i = *static_cast<const int8_t*>(p); break;
        case TypeKind::Int16: n.i = *static_cast<const int16_t*>(p); break;
        case TypeKind::Int32: n.i = *static_cast<const int32_t*>(p); break;
        case TypeKind::Int64: n.i = *static_cast<const int64_t*>(p); break;
        case TypeKind::Byte:
            n.kind = K::Unsigned;
            n.u = *static_cast<const uint8_t*>(p);
            break;
        case TypeKind::UInt16:
            n.kind = K::Unsigned;
            n.u = *static_cast<const uint16_t*>(p);
            break;
        case TypeKind::UInt32:
            n.kind = K::Unsigned;
            n.u = *static_cast<const uint32_t*>(p);
            break;
        case TypeKind::UInt64:
            n.kind = K::Unsigned;
            n.u = *static_cast<const uint64_t*>(p);
            break;
        case TypeKind::Single:
            n.kind = K::Floating;
            n.d = *static_cast<const float*>(p);
            break;
        case TypeKind::Double:
            n.kind = K::Floating;
            n.d = *static_cast<const double*>(p);
            break;
        default: break;
    }
    return n;
}

ConvertStatus StoreNumber(TypeKind target, const NumberValue& v, void* out) {
    switch (v.kind) {
        case NumberValue::Kind::Signed: return StoreInteger(target, v.i, out);
        case NumberValue::Kind::Unsigned: return StoreUnsigned(target, v.u, out);
        case NumberValue::Kind::Floating: return StoreDouble(target, v.d, out);
    }
    // Reached only if `kind` holds a value outside its three names.
    return ConvertStatus::InvalidCast;
}

}  // namespace Game::GlobalComponent::Serialization
