// A value of any registered type, held where the game declares "object": the
// untyped read of the serializer gives one, and object slots of records, lists
// and tables ("System.Object[]", text-keyed tables of objects) hold them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/foundation/serialization/SerializationErrors.h"
#include "game/foundation/serialization/TypeInfo.h"

namespace Game::GlobalComponent {

namespace Serialization::detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsWeakPtr : std::false_type {};
template <class T>
struct IsWeakPtr<std::weak_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace Serialization::detail

// Copies share the held value, as references to one boxed value do. A box made from
// a std::shared_ptr holds that very instance (and writes as it, "$id"/"$ref"
// included); a box made from a value holds its own copy.
//
// Reading plain values back (what the profile store does):
//   Boxed v = VelsaSerializier::JSONDeserialize(text);
//   if (v.IsPlain()) return v.To<int32_t>();   // "System.Boolean" true gives 1, "System.Double" 2.5 gives 2
//   v.TypeName();                              // "System.Int32", "Game.GlobalComponent.SystemSettingsList"
//   v.Cast<std::shared_ptr<Record>>();         // a stored record, or InvalidCastException
class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullptr_t) {}
    // Boxes a value of a registered type. Text literals box as text; an empty
    // pointer or optional gives the null box.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Boxed>) explicit Boxed(T&& value);

    // A box over an existing heap value of `type` (for the serializer itself).
    static Boxed FromHeap(const Serialization::TypeInfo& type, std::shared_ptr<void> data, bool instance);

    bool IsNull() const { return type_ == nullptr; }
    explicit operator bool() const { return type_ != nullptr; }
    const Serialization::TypeInfo* Type() const { return type_; }
    // The full type name ("System.Int32"); empty for null.
    const std::string& TypeName() const;
    // A number, boolean, text or enumeration value.
    bool IsPlain() const;
    // Holds a class instance (from a std::shared_ptr, or a record read from text).
    bool IsInstance() const { return instance_; }
    const void* Data() const { return data_.get(); }
    void* Data() { return data_.get(); }
    const std::shared_ptr<void>& Holder() const { return data_; }

    // The held value when it is exactly a T (a record, list, table or plain value).
    template <class T>
    const T* Get() const;
    template <class T>
    T* Get();
    // Whether Cast<T>() succeeds.
    template <class T>
    bool Is() const;
    // The held value as T: exactly that type for values; for std::shared_ptr<B> an
    // instance of B or a type derived from it; std::optional<T> and Boxed accept null.
    // Anything else raises InvalidCastException.
    template <class T>
    T Cast() const;
    // Converts a plain value: numbers both ways (a fraction rounds to nearest, ties to
    // even), booleans and numbers both ways, text parsed ("True"/"False" in any case),
    // an enumeration to its number or name, anything plain to text. Raises
    // InvalidCastException for other pairings or null, FormatException for text that
    // does not parse and OverflowException outside the target's range.
    template <class T>
    T To() const;
    // The ordinary text of a plain value ("5", "True", "0.7", the member name).
    std::string ToString() const;

    // Untyped conversion of a plain value into `target` (a plain type) at `out`.
    void ConvertTo(const Serialization::TypeInfo& target, void* out) const;

private:
    [[noreturn]] void ThrowCast(const std::string& target) const;

    const Serialization::TypeInfo* type_ = nullptr;
    std::shared_ptr<void> data_;
    bool instance_ = false;
};

}  // namespace Game::GlobalComponent

#include "game/foundation/serialization/TypeOf.h"

namespace Game::GlobalComponent {

template <class T>
requires(!std::is_same_v<std::remove_cvref_t<T>, Boxed>) Boxed::Boxed(T&& value) {
    using D = std::remove_cvref_t<T>;
    namespace S = Serialization;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        if (value) {
            type_ = &S::TypeOf<std::string>();
            data_ = S::MakeInstance<std::string>(value);
        }
    } else if constexpr (std::is_array_v<std::remove_reference_t<T>>) {
        type_ = &S::TypeOf<std::string>();
        data_ = S::MakeInstance<std::string>(value);
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        type_ = &S::TypeOf<std::string>();
        data_ = S::MakeInstance<std::string>(value);
    } else if constexpr (S::detail::IsOptional<D>::value) {
        if (value) *this = Boxed(*std::forward<T>(value));
    } else if constexpr (S::detail::IsSharedPtr<D>::value || S::detail::IsWeakPtr<D>::value) {
        S::InstanceRef ref = S::TypeOf<D>().pointer->Get(&value);
        if (ref) {
            type_ = ref.type;
            data_ = std::shared_ptr<void>(ref.keep, ref.object);
            instance_ = true;
        }
    } else {
        type_ = &S::TypeOf<D>();
        data_ = S::MakeInstance<D>(std::forward<T>(value));
    }
}

template <class T>
const T* Boxed::Get() const {
    if (!type_ || type_ != &Serialization::TypeOf<T>()) return nullptr;
    return static_cast<const T*>(data_.get());
}

template <class T>
T* Boxed::Get() {
    if (!type_ || type_ != &Serialization::TypeOf<T>()) return nullptr;
    return static_cast<T*>(data_.get());
}

template <class T>
bool Boxed::Is() const {
    namespace S = Serialization;
    if constexpr (std::is_same_v<T, Boxed>) {
        return true;
    } else if constexpr (S::detail::IsOptional<T>::value) {
        return !type_ || Is<typename T::value_type>();
    } else if constexpr (S::detail::IsSharedPtr<T>::value) {
        return !type_ || (type_->IsRecord() && type_->IsAssignableTo(S::TypeOf<typename T::element_type>()));
    } else {
        return type_ && type_ == &S::TypeOf<T>();
    }
}

template <class T>
T Boxed::Cast() const {
    namespace S = Serialization;
    if constexpr (std::is_same_v<T, Boxed>) {
        return *this;
    } else if constexpr (S::detail::IsOptional<T>::value) {
        if (!type_) return std::nullopt;
        return T(Cast<typename T::value_type>());
    } else if constexpr (S::detail::IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if (!type_) return nullptr;
        const S::TypeInfo& target = S::TypeOf<E>();
        void* p = type_->IsRecord() ? type_->UpcastTo(data_.get(), target) : nullptr;
        if (!p) ThrowCast(target.name);
        return std::shared_ptr<E>(data_, static_cast<E*>(p));
    } else {
        const S::TypeInfo& target = S::TypeOf<T>();
        if (!type_ || type_ != &target) ThrowCast(target.name);
        return *static_cast<const T*>(data_.get());
    }
}

template <class T>
T Boxed::To() const {
    const Serialization::TypeInfo& target = Serialization::TypeOf<T>();
    static_assert(std::is_default_constructible_v<T>);
    if (!IsPlainKind(target.kind)) ThrowCast(target.name);
    T out{};
    ConvertTo(target, &out);
    return out;
}

}  // namespace Game::GlobalComponent
