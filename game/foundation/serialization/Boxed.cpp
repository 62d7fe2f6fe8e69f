/*
 * Turns boxed values into text and into other plain types, and raises the matching exception when
 * that fails. ConvertTo does most of the work behind Boxed::To: it settles enumeration and text
 * targets first, then reduces the source to either a number or a pointer to text. Boolean targets
 * are decided from that directly, while numeric targets go through StoreNumber, where the final
 * range check happens. A null box has no type, so type_ is tested before anything reads the data.
 */
#include "game/foundation/serialization/Boxed.h"

#include "game/foundation/serialization/NumberText.h"
#include "game/foundation/serialization/PlainConvert.h"

namespace Game::GlobalComponent {

using namespace Serialization;

namespace {

// TypeName returns a reference, so the null box needs a string that outlives the call.
const std::string kNoName;

// Folds ASCII letters only, which keeps the result independent of the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The result is a view into the argument's characters and is valid only as long as they are.
std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Raise(ConvertStatus status, const TypeInfo& from, const TypeInfo& to) {
    switch (status) {
        case ConvertStatus::Format: throw FormatException("Input string was not in a correct format.");
        case ConvertStatus::Overflow:
            throw OverflowException("Value was either too large or too small for " + to.name + ".");
        default: throw InvalidCastException("Invalid cast from '" + from.name + "' to '" + to.name + "'.");
    }
}

}  // namespace

Boxed Boxed::FromHeap(const TypeInfo& type, std::shared_ptr<void> data, bool instance) {
    Boxed b;
    // Returning before type_ is set keeps the rule that a box with a type also has data. The type
    // is kept by address, so it must outlive the box.
    if (!data) return b;
    b.type_ = &type;
    b.data_ = std::move(data);
    b.instance_ = instance;
    return b;
}

const std::string& Boxed::TypeName() const { return type_ ? type_->name : kNoName; }

bool Boxed::IsPlain() const { return type_ && IsPlainKind(type_->kind); }

void Boxed::ThrowCast(const std::string& target) const {
    if (!type_) throw InvalidCastException("Null object cannot be converted to " + target + ".");
    throw InvalidCastException("Unable to cast object of type '" + type_->name + "' to type '" + target + "'.");
}

std::string Boxed::ToString() const {
    if (!type_) return {};
    const void* p = data_.get();
    switch (type_->kind) {
        case TypeKind::Boolean: return *static_cast<const bool*>(p) ? "True" : "False";
        case TypeKind::String: return *static_cast<const std::string*>(p);
        // Seven digits hide the float's rounding error: the float nearest 0.7 is about 0.699999988
        // and prints as 0.7.
        case TypeKind::Single: return FormatGeneral(*static_cast<const float*>(p), 7);
        case TypeKind::Double: return FormatGeneral(*static_cast<const double*>(p), 15);
        case TypeKind::Enum: return type_->EnumName(type_->enumGet(p));
        default: break;
    }
    if (IsIntegerKind(type_->kind)) {
        NumberValue n = LoadNumber(type_->kind, p);
        // Unsigned values need their own branch, or the largest 64-bit one would print as -1.
        return n.kind == NumberValue::Kind::Unsigned ? std::to_string(n.u) : std::to_string(n.i);
    }
    return type_->name;
}

void Boxed::ConvertTo(const TypeInfo& target, void* out) const {
    if (!type_) ThrowCast(target.name);
    const TypeKind from = type_->kind;
    const void* p = data_.get();
    if (!IsPlainKind(from) || !IsPlainKind(target.kind)) Raise(ConvertStatus::InvalidCast, *type_, target);

    if (target.kind == TypeKind::Enum) {
        // An enumeration comes back only as itself.
        if (type_ != &target) Raise(ConvertStatus::InvalidCast, *type_, target);
        target.enumSet(out, type_->enumGet(p));
        return;
    }
    // The output must already be a constructed std::string, because it is assigned to; To() passes
    // a default-constructed one.
    if (target.kind == TypeKind::String) {
        *static_cast<std::string*>(out) = ToString();
        return;
    }

    // The source as a number (booleans as 0/1, enumerations as their value) or as text.
    NumberValue n;
    // Stays null for a numeric source; the steps below use it to tell the two cases apart.
    const std::string* text = nullptr;
    switch (from) {
        case TypeKind::Boolean: n.i = *static_cast<const bool*>(p) ? 1 : 0; break;
        case TypeKind::String: text = static_cast<const std::string*>(p); break;
        case TypeKind::Enum:
            if (type_->enumUnsigned) {
                n.kind = NumberValue::Kind::Unsigned;
                // The cast makes a value with the top bit set count as a large positive number,
                // not as a negative one.
                n.u = static_cast<uint64_t>(type_->enumGet(p));
            } else {
                n.i = type_->enumGet(p);
            }
            break;
        default: n = LoadNumber(from, p); break;
    }

    if (target.kind == TypeKind::Boolean) {
        bool b = false;
        if (text) {
            // Text must spell the word, so " TRUE " gives true while "1" raises FormatException,
            // although the number 1 converts to true.
            std::string_view t = TrimBlanks(*text);
            if (EqualsIgnoreCase(t, "true")) {
                b = true;
            } else if (!EqualsIgnoreCase(t, "false")) {
                Raise(ConvertStatus::Format, *type_, target);
            }
        } else {
            switch (n.kind) {
                case NumberValue::Kind::Signed: b = n.i != 0; break;
                case NumberValue::Kind::Unsigned: b = n.u != 0; break;
                case NumberValue::Kind::Floating: b = n.d != 0.0; break;  // NaN is true
            }
        }
        *static_cast<bool*>(out) = b;
        return;
    }

    if (text) {
        if (target.kind == TypeKind::Single || target.kind == TypeKind::Double) {
            double d = 0.0;
            if (!ParseDoubleText(*text, d)) Raise(ConvertStatus::Format, *type_, target);
            n.kind = NumberValue::Kind::Floating;
            n.d = d;
        } else {
            IntegerParse parsed;
            // The target's signedness picks the parser, so text such as "18446744073709551615" can
            // reach a UInt64 although it exceeds the signed range.
            if (target.kind == TypeKind::Byte || target.kind == TypeKind::UInt16 || target.kind == TypeKind::UInt32 ||
                target.kind == TypeKind::UInt64) {
                n.kind = NumberValue::Kind::Unsigned;
                parsed = ParseUnsignedText(*text, n.u);
            } else {
                n.kind = NumberValue::Kind::Signed;
                parsed = ParseIntegerText(*text, n.i);
            }
            if (parsed == IntegerParse::Format) Raise(ConvertStatus::Format, *type_, target);
            if (parsed == IntegerParse::Overflow) Raise(ConvertStatus::Overflow, *type_, target);
        }
    }
    // Parsing above checks only the 64-bit range; the narrower limit is applied here. "300" for a
    // Byte parses as 300 and then raises OverflowException, and a double 3.5 stored as an integer
    // becomes 4.
    ConvertStatus status = StoreNumber(target.kind, n, out);
    if (status != ConvertStatus::Ok) Raise(status, *type_, target);
}

}  // namespace Game::GlobalComponent
