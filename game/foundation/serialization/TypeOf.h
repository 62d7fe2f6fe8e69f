// TypeOf<T>(): the serializer's description of a C++ type, made on first use.
// Plain types, std::string, std::vector, engine::OrderedMap, std::optional,
// std::shared_ptr / std::weak_ptr and Boxed are described here; records and
// enumerations describe themselves:
//
//   struct SaveLoadAchievmentStruct {
//       bool isDone = false;
//       int32_t achiveCounter = 0;
//       static auto DescribeType() {
//           return Record<SaveLoadAchievmentStruct>("Achievement+SaveLoadAchievmentStruct")
//               .Field("isDone", &SaveLoadAchievmentStruct::isDone)
//               .Field("achiveCounter", &SaveLoadAchievmentStruct::achiveCounter);
//       }
//   };
//   class Car : public Vehicle {            // polymorphic: Vehicle has a virtual destructor
//       static auto DescribeType() {
//           return Record<Car>("Game.Vehicle.Car").Field("doors", &Car::doors).Base<Vehicle>();
//       }
//   };
//   // Vehicle's description lists .Subtypes<Car, Bike>() so that reading a
//   // std::shared_ptr<Vehicle> can build any of them from its "$type".
//   enum class SystemSettingsList : int32_t { QualityLevel = 0, FarClipPlane = 1 };
//   inline auto DescribeType(TypeTag<SystemSettingsList>) {   // found by argument-dependent lookup
//       return Enum<SystemSettingsList>("Game.GlobalComponent.SystemSettingsList",
//           {{"QualityLevel", SystemSettingsList::QualityLevel}, {"FarClipPlane", SystemSettingsList::FarClipPlane}});
//   }
//
// Members are written in the order they are listed; list a record's properties
// first, then its fields, each in declaration order; inherited members follow
// through Base<B>(). A type outside the game's namespaces (an engine type) can be
// described by a DescribeType(TypeTag<T>) in this namespace.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "game/foundation/serialization/Boxed.h"
#include "game/foundation/serialization/TypeInfo.h"

namespace Game::GlobalComponent::Serialization {

// An empty carrier for a type, so DescribeType can be overloaded per type without a T value at
// hand. Argument-dependent lookup on TypeTag<T> also searches the namespace of T, which is how
// overloads written beside an enumeration are found.
template <class T>
struct TypeTag {
    using type = T;
};

namespace detail {

// False, but dependent on the template argument, so a static_assert on it fires only when its
// branch is instantiated for some T. A plain `false` could stop the build for all types.
template <class>
inline constexpr bool kUnsupported = false;

// Reaches a field through a member pointer. `owner` must point at a T itself, because the cast
// from void* adjusts nothing; a derived object's pointer is converted first by UpcastAccess in
// TypeRegistry.cpp.
template <class T, class M>
class FieldAccess final : public MemberAccess {
public:
    explicit FieldAccess(M T::*field) : field_(field) {}
    void* Address(void* owner) const override { return &(static_cast<T*>(owner)->*field_); }

private:
    M T::*field_;
};

// Reaches a member through two callables, which std::invoke lets be member functions, lambdas or
// plain functions. The null Address tells the caller that there is no storage to read or write
// directly and that Get and Set must be used.
template <class T, class M, class G, class S>
class PropertyAccess final : public MemberAccess {
public:
    PropertyAccess(G getter, S setter) : getter_(getter), setter_(setter) {}
    void* Address(void*) const override { return nullptr; }
    std::shared_ptr<void> Get(const void* owner) const override {
        // The result is built into a new heap M, so the caller holds its own value even when the
        // getter returns a reference into the owner.
        return MakeInstance<M>(std::invoke(getter_, *static_cast<const T*>(owner)));
    }
    void Set(void* owner, void* value) const override {
        // Leaves `value` moved from, so the caller must not read it afterwards. `value` must point
        // at an M, the same type that the member's TypeInfo describes.
        std::invoke(setter_, *static_cast<T*>(owner), std::move(*static_cast<M*>(value)));
    }

private:
    G getter_;
    S setter_;
};

}  // namespace detail

// The description of a record type: its full name, members, base and subtypes.
template <class T>
class Record {
public:
    explicit Record(std::string fullName) : name_(std::move(fullName)) {}

    template <class M>
    Record& Field(std::string name, M T::*field) {
        static_assert(!std::is_const_v<M>, "a serialized field cannot be const");
        // TypeOf<M>() runs while T is still being described, so M may lead back to T. It may then
        // return an entry that is only partly filled in; keeping its address is fine, but its name
        // and members must not be read here.
        members_.push_back({std::move(name), &TypeOf<M>(), std::make_shared<detail::FieldAccess<T, M>>(field)});
        return *this;
    }

    // A property: `getter` is called on a const T and returns the value (or a
    // reference to it), `setter` takes the new value.
    template <class G, class S>
    Record& Property(std::string name, G getter, S setter) {
        using M = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        static_assert(std::is_invocable_v<S, T&, M&&>, "the setter must accept the getter's type");
        // M is the getter's return type without const and reference, so a getter returning `const
        // std::string&` gives a String member. TypeOf, the heap copy in Get and the cast in Set
        // all rely on this same M.
        members_.push_back(
            {std::move(name), &TypeOf<M>(), std::make_shared<detail::PropertyAccess<T, M, G, S>>(getter, setter)});
        return *this;
    }

    // The members of B follow T's own (and B's base's follow B's).
    template <class B>
    Record& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        // There is one base slot, so a second Base call would replace the first. The description
        // of B is needed in the registry, where its members are later appended to T's.
        base_ = &TypeOf<B>();
        // Goes through T* so that the compiler applies the offset of B inside T, which need not be
        // zero with several bases. The lambda captures nothing, which is what lets it become a
        // plain function pointer.
        toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // Makes these subtypes known whenever T is, so a "$type" can name them.
    template <class... D>
    Record& Subtypes() {
        // The fold below calls TypeOf for each D and drops the results, since registering them is
        // the point. A subtype that names T as its Base gets T's entry still under construction,
        // and the whole family is published together.
        static_assert((std::is_base_of_v<T, D> && ...), "Subtypes<D...>() needs classes derived from T");
        (TypeOf<D>(), ...);
        return *this;
    }

    // Callable only on an rvalue because it moves the name and members out, leaving the
    // description spent. It fills `ownMembers` alone; the flattened `members` list is made when
    // the registry publishes the type.
    void ApplyTo(TypeInfo& info) && {
        info.kind = TypeKind::Record;
        info.name = std::move(name_);
        info.ownMembers = std::move(members_);
        info.base = base_;
        info.toBase = toBase_;
        // A final class has no subtypes, and without virtual functions the dynamic type cannot be
        // found at run time. In both cases the declared type is the only one a slot can report, so
        // it counts as sealed.
        info.sealed = std::is_final_v<T> || !std::is_polymorphic_v<T>;
    }

private:
    std::string name_;
    std::vector<MemberInfo> members_;
    const TypeInfo* base_ = nullptr;
    void* (*toBase_)(void*) = nullptr;
};

// The description of an enumeration: its full name and its members by name.
template <class E>
class Enum {
public:
    // Values are kept as int64_t whatever the underlying type. A uint64_t value above the signed
    // range keeps its bits but turns negative: 18446744073709551615 is held as -1, and
    // `enumUnsigned` tells the text conversions to read it as unsigned.
    Enum(std::string fullName, std::initializer_list<std::pair<std::string_view, E>> members)
        : name_(std::move(fullName)) {
        for (const auto& [n, v] : members) members_.push_back({std::string(n), static_cast<int64_t>(v)});
    }

    // Like Record's ApplyTo, this uses up the description. The getter and setter are captureless
    // lambdas, so the TypeInfo stores them as plain function pointers that know E.
    void ApplyTo(TypeInfo& info) && {
        using U = std::underlying_type_t<E>;
        info.kind = TypeKind::Enum;
        info.name = std::move(name_);
        info.enumMembers = std::move(members_);
        info.enumUnsigned = std::is_unsigned_v<U>;
        info.enumGet = [](const void* p) -> int64_t {
            return static_cast<int64_t>(static_cast<U>(*static_cast<const E*>(p)));
        };
        info.enumSet = [](void* p, int64_t v) {
            // Narrow underlying types are range-checked before the cast, which would otherwise
            // wrap: with uint8_t both 256 and -1 are refused, with int8_t so is -129. For 64-bit
            // types neither branch applies and the bits are taken as they are, which undoes the
            // widening done by the constructor and enumGet.
            if constexpr (sizeof(U) < sizeof(int64_t) && std::is_unsigned_v<U>) {
                if (v < 0 || v > static_cast<int64_t>(std::numeric_limits<U>::max())) return false;
            } else if constexpr (sizeof(U) < sizeof(int64_t)) {
                if (v < std::numeric_limits<U>::min() || v > std::numeric_limits<U>::max()) return false;
            }
            *static_cast<E*>(p) = static_cast<E>(static_cast<U>(v));
            return true;
        };
    }

private:
    std::string name_;
    std::vector<EnumMember> members_;
};

// The engine's small value types, written as objects of their components.
inline Record<engine::Vec2> DescribeType(TypeTag<engine::Vec2>) {
    // TypeTag belongs to this namespace, so lookup finds these overloads although the types they
    // describe come from the engine. The order of the Field calls is the order in which the
    // components are written.
    return Record<engine::Vec2>("engine.Vec2").Field("x", &engine::Vec2::x).Field("y", &engine::Vec2::y);
}
inline Record<engine::Vec3> DescribeType(TypeTag<engine::Vec3>) {
    return Record<engine::Vec3>("engine.Vec3")
        .Field("x", &engine::Vec3::x)
        .Field("y", &engine::Vec3::y)
        .Field("z", &engine::Vec3::z);
}
inline Record<engine::Vec4> DescribeType(TypeTag<engine::Vec4>) {
    return Record<engine::Vec4>("engine.Vec4")
        .Field("x", &engine::Vec4::x)
        .Field("y", &engine::Vec4::y)
        .Field("z", &engine::Vec4::z)
        .Field("w", &engine::Vec4::w);
}
inline Record<engine::Quat> DescribeType(TypeTag<engine::Quat>) {
    return Record<engine::Quat>("engine.Quat")
        .Field("x", &engine::Quat::x)
        .Field("y", &engine::Quat::y)
        .Field("z", &engine::Quat::z)
        .Field("w", &engine::Quat::w);
}
inline Record<engine::Color> DescribeType(TypeTag<engine::Color>) {
    return Record<engine::Color>("engine.Color")
        .Field("r", &engine::Color::r)
        .Field("g", &engine::Color::g)
        .Field("b", &engine::Color::b)
        .Field("a", &engine::Color::a);
}

namespace detail {

// Holds when T::DescribeType() can be called; nothing is run. A static function inherited from a
// base satisfies it too, so a subtype has to declare its own to be described under its own name
// and members.
template <class T>
concept HasOwnDescription = requires {
    T::DescribeType();
};
// Holds when an overload for TypeTag<T> can be found. The overload has to be declared before the
// first use of TypeOf<T>(), because the answer for a given T must not change later in the same
// translation unit.
template <class T>
concept HasFreeDescription = requires {
    DescribeType(TypeTag<T>{});
};

// Matches std::vector with whatever allocator, including std::vector<bool>, which Describe then
// gives its own operations.
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
// Matches the engine's map with its hash and equality types left open.
template <class T>
struct IsOrderedMap : std::false_type {};
template <class K, class V, class H, class Q>
struct IsOrderedMap<engine::OrderedMap<K, V, H, Q>> : std::true_type {};

// The void pointers must be of type std::vector<E>; nothing checks this at run time. At does no
// bounds check, so `i` must be below Size, and the addresses it returns stop being valid once
// Reset changes the vector.
template <class E>
class VectorOps final : public SequenceOps {
public:
    size_t Size(const void* s) const override { return static_cast<const std::vector<E>*>(s)->size(); }
    const void* At(const void* s, size_t i) const override { return &(*static_cast<const std::vector<E>*>(s))[i]; }
    void* At(void* s, size_t i) const override { return &(*static_cast<std::vector<E>*>(s))[i]; }
    void Reset(void* s, size_t n) const override {
        auto& v = *static_cast<std::vector<E>*>(s);
        // Clearing first makes all n elements new. With resize alone, {5, 6, 7} reset to 2 would
        // keep {5, 6} instead of giving {0, 0}.
        v.clear();
        v.resize(n);
    }
};

// std::vector<bool> packs its elements into bits, so an element has no address of its own. At
// returns nullptr to send the caller to GetBit and SetBit, whose index must be below Size.
class BitVectorOps final : public SequenceOps {
public:
    size_t Size(const void* s) const override { return static_cast<const std::vector<bool>*>(s)->size(); }
    const void* At(const void*, size_t) const override { return nullptr; }
    void* At(void*, size_t) const override { return nullptr; }
    void Reset(void* s, size_t n) const override {
        auto& v = *static_cast<std::vector<bool>*>(s);
        v.clear();
        v.resize(n);
    }
    bool GetBit(const void* s, size_t i) const override { return (*static_cast<const std::vector<bool>*>(s))[i]; }
    void SetBit(void* s, size_t i, bool b) const override { (*static_cast<std::vector<bool>*>(s))[i] = b; }
};

// Treats the map as a numbered list of entries, so callers can walk it by position without knowing
// K or V. Positions passed in must be below Size.
template <class M>
class OrderedMapOps final : public MapOps {
public:
    using K = typename M::key_type;
    size_t Size(const void* m) const override { return static_cast<const M*>(m)->size(); }
    const void* KeyAt(const void* m, size_t i) const override { return &static_cast<const M*>(m)->entry(i).first; }
    const void* ValueAt(const void* m, size_t i) const override { return &static_cast<const M*>(m)->entry(i).second; }
    void* ValueAt(void* m, size_t i) const override { return &static_cast<M*>(m)->entry(i).second; }
    void Clear(void* m) const override { static_cast<M*>(m)->clear(); }
    // Consumes `key`, which must be a K. When the key is already there, try_emplace keeps the old
    // entry with its value and the position of that entry is returned, so a caller storing through
    // ValueAt overwrites it.
    size_t Insert(void* m, void* key) const override {
        auto& map = *static_cast<M*>(m);
        auto [it, added] = map.try_emplace(std::move(*static_cast<K*>(key)));
        (void)added;
        return static_cast<size_t>(it - map.begin());
    }
};

// Emplace discards a value already held and builds a default one, so the caller always fills a
// fresh E. The address it returns lasts until the next Emplace or Reset.
template <class E>
class OptionalOpsOf final : public OptionalOps {
public:
    const void* Value(const void* o) const override {
        const auto& opt = *static_cast<const std::optional<E>*>(o);
        return opt ? &*opt : nullptr;
    }
    void* Emplace(void* o) const override { return &static_cast<std::optional<E>*>(o)->emplace(); }
    void Reset(void* o) const override { static_cast<std::optional<E>*>(o)->reset(); }
};

// The registered type of `object`'s dynamic type when it differs from `declared`
// (logged once and treated as `declared` when that subtype is not registered).
const TypeInfo* DynamicType(std::type_index dynamic, const TypeInfo& declared);

// Finds what a shared pointer really holds. A std::shared_ptr<Vehicle> to a registered Car gives
// the type of Car and the address of the whole Car; a null pointer gives an empty InstanceRef.
// `object` and `type` must always agree, since later casts from void* depend on it.
template <class E>
InstanceRef RefOf(const std::shared_ptr<E>& sp) {
    if (!sp) return {};
    const TypeInfo* type = &TypeOf<E>();
    void* object = static_cast<void*>(sp.get());
    if constexpr (std::is_polymorphic_v<E>) {
        const std::type_info& dyn = typeid(*sp);
        // Checking against E first spares the common case the locked lookup in the registry.
        if (dyn != typeid(E)) {
            const TypeInfo* found = DynamicType(dyn, *type);
            // An unregistered subtype comes back as the declared type. The pointer then has to
            // stay on the E part, because it will be read as an E.
            if (found != type) {
                type = found;
                // dynamic_cast to void* gives the start of the most derived object, which can
                // differ from the address of its E part.
                object = dynamic_cast<void*>(sp.get());
            }
        }
    }
    // The aliasing constructor shares the ownership of `sp` while pointing at `object`, so no
    // second owner is made and the instance lives as long as the reference.
    return {std::shared_ptr<void>(sp, object), object, type};
}

// Converts the instance to E along the registered bases, then points the slot at it. A Car fits a
// Vehicle slot, but a Vehicle does not fit a Car slot, because the walk only goes up. A missing
// type, a null object or an unrelated type gives false before the slot is touched.
template <class E>
bool SetShared(std::shared_ptr<E>& slot, const InstanceRef& instance) {
    void* p = instance.type ? instance.type->UpcastTo(instance.object, TypeOf<E>()) : nullptr;
    if (!p) return false;
    // Shares the control block of `instance.keep`, so slots filled from the same instance refer to
    // one object and count as its joint owners.
    slot = std::shared_ptr<E>(instance.keep, static_cast<E*>(p));
    return true;
}

template <class E>
class SharedOps final : public PointerOps {
public:
    InstanceRef Get(const void* s) const override { return RefOf(*static_cast<const std::shared_ptr<E>*>(s)); }
    bool Set(void* s, const InstanceRef& i) const override {
        return SetShared(*static_cast<std::shared_ptr<E>*>(s), i);
    }
    void Reset(void* s) const override { static_cast<std::shared_ptr<E>*>(s)->reset(); }
};

template <class E>
class WeakOps final : public PointerOps {
public:
    // The locked pointer keeps the target alive while it is examined, and the returned reference
    // then holds it. An expired weak pointer locks to null and so reads as empty.
    InstanceRef Get(const void* s) const override { return RefOf(static_cast<const std::weak_ptr<E>*>(s)->lock()); }
    bool Set(void* s, const InstanceRef& i) const override {
        std::shared_ptr<E> strong;
        // `strong` ends with this call and the slot owns nothing, so something else must keep the
        // instance alive or the slot expires.
        if (!SetShared(strong, i)) return false;
        *static_cast<std::weak_ptr<E>*>(s) = strong;
        return true;
    }
    void Reset(void* s) const override { static_cast<std::weak_ptr<E>*>(s)->reset(); }
};

// Chooses by size and sign, not by type name, so distinct C++ types such as long and long long
// share a kind wherever both have 8 bytes.
template <class T>
constexpr TypeKind IntegerKind() {
    constexpr bool s = std::is_signed_v<T>;
    if constexpr (sizeof(T) == 1)
        return s ? TypeKind::SByte : TypeKind::Byte;
    else if constexpr (sizeof(T) == 2)
        return s ? TypeKind::Int16 : TypeKind::UInt16;
    else if constexpr (sizeof(T) == 4)
        return s ? TypeKind::Int32 : TypeKind::UInt32;
    else
        return s ? TypeKind::Int64 : TypeKind::UInt64;
}

const char* PlainTypeName(TypeKind kind);

// Arithmetic types take in bool and the floating-point types as well as integers.
template <class K>
constexpr bool kMapKeyOk = std::is_same_v<K, std::string> || std::is_enum_v<K> || std::is_arithmetic_v<K>;

// Fills in one TypeInfo by testing T against the supported families. The order matters: characters
// and bool are integral types too, so they must be caught before the integer branch. int8_t is
// normally signed char, a different type from char, and passes as an SByte.
template <class T>
void Describe(TypeInfo& info) {
    info.cppType = typeid(T);
    // A type without an accessible default constructor can still be described, but its `create`
    // stays null, so callers must test it before use.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = []() -> std::shared_ptr<void> { return MakeInstance<T>(); };
    }
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                  std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, long double>) {
        static_assert(kUnsupported<T>, "characters and long double have no serialized form; use int or std::string");
    } else if constexpr (std::is_same_v<T, bool>) {
        info.kind = TypeKind::Boolean;
    } else if constexpr (std::is_integral_v<T>) {
        info.kind = IntegerKind<T>();
    } else if constexpr (std::is_same_v<T, float>) {
        info.kind = TypeKind::Single;
    } else if constexpr (std::is_same_v<T, double>) {
        info.kind = TypeKind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
        info.kind = TypeKind::String;
    } else if constexpr (std::is_same_v<T, Boxed>) {
        info.kind = TypeKind::Object;
        info.name = "System.Object";
        // The declared type says nothing about what a Boxed holds, so it is left open and its
        // value can carry a "$type".
        info.sealed = false;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasFreeDescription<T>, "describe this enumeration: DescribeType(TypeTag<E>) returning Enum<E>");
        DescribeType(TypeTag<T>{}).ApplyTo(info);
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        info.kind = TypeKind::Array;
        info.element = &TypeOf<E>();
        // Decided on E here because VectorOps<bool> would not compile: it takes the address of an
        // element.
        if constexpr (std::is_same_v<E, bool>) {
            info.sequence = std::make_unique<BitVectorOps>();
        } else {
            info.sequence = std::make_unique<VectorOps<E>>();
        }
    } else if constexpr (IsOrderedMap<T>::value) {
        using K = typename T::key_type;
        static_assert(kMapKeyOk<K>, "table keys must be text, enumeration values or numbers");
        info.kind = TypeKind::Map;
        info.key = &TypeOf<K>();
        info.element = &TypeOf<typename T::mapped_type>();
        info.textKeys = std::is_same_v<K, std::string> || std::is_enum_v<K>;
        info.map = std::make_unique<OrderedMapOps<T>>();
    } else if constexpr (IsOptional<T>::value) {
        using E = typename T::value_type;
        info.kind = TypeKind::Optional;
        info.element = &TypeOf<E>();
        info.optional = std::make_unique<OptionalOpsOf<E>>();
    } else if constexpr (IsSharedPtr<T>::value || IsWeakPtr<T>::value) {
        using E = typename T::element_type;
        static_assert(!std::is_const_v<E>, "point at a mutable record");
        static_assert(HasOwnDescription<E> || HasFreeDescription<E>, "shared instances must be records");
        info.kind = IsSharedPtr<T>::value ? TypeKind::Shared : TypeKind::Weak;
        info.element = &TypeOf<E>();
        if constexpr (IsSharedPtr<T>::value) {
            info.pointer = std::make_unique<SharedOps<E>>();
        } else {
            info.pointer = std::make_unique<WeakOps<E>>();
        }
    } else if constexpr (HasOwnDescription<T>) {
        static_assert(std::is_class_v<T>);
        T::DescribeType().ApplyTo(info);
    } else if constexpr (HasFreeDescription<T>) {
        DescribeType(TypeTag<T>{}).ApplyTo(info);
    } else {
        static_assert(kUnsupported<T>,
                      "this type is not serializable: give it a static DescribeType() returning Record<T>");
    }
    // Plain types take their fixed names here, and records and enumerations already got theirs
    // from ApplyTo. Containers and pointers stay unnamed for now, since their names are made from
    // the element's name, which may not be known yet.
    if (IsPlainKind(info.kind) && info.kind != TypeKind::Enum) info.name = PlainTypeName(info.kind);
}

// The slow path of TypeOf. `scope` holds the registry's lock until return, and the outermost scope
// publishes what was added under it.
template <class T>
const TypeInfo& Build(std::atomic<const TypeInfo*>& cache) {
    TypeRegistry::BuildScope scope;
    // Finds T already entered in two cases: another thread finished it between the cache test and
    // the lock, or T is being described further up this call stack. The second lets a Node with a
    // std::shared_ptr<Node> field refer to itself without endless recursion.
    if (TypeInfo* known = TypeRegistry::Known(typeid(T))) return *known;
    // The entry must exist before Describe runs, or a nested request for T would start over.
    TypeInfo& info = TypeRegistry::Add(typeid(T), &cache);
    Describe<T>(info);
    return info;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    // Reduces `const T&` and the like to the bare type, so all spellings share one cache and one
    // description.
    if constexpr (!std::is_same_v<U, T>) {
        return TypeOf<U>();
    } else {
        static std::atomic<const TypeInfo*> cache{nullptr};
        // The acquire load pairs with the release store in Registry::Publish: a thread that sees
        // the pointer also sees the finished description and needs no lock. The cache stays empty
        // while T is being built, so nested requests go through Build.
        if (const TypeInfo* t = cache.load(std::memory_order_acquire)) return *t;
        return detail::Build<T>(cache);
    }
}

// The member name of an enumeration value (its number as text when no member has it).
template <class E>
std::string EnumName(E value) {
    static_assert(std::is_enum_v<E>);
    return TypeOf<E>().EnumName(static_cast<int64_t>(value));
}

// Reads a member name (or a number) into `out`; false, `out` untouched, when it names none.
template <class E>
bool TryParseEnum(std::string_view text, E& out) {
    static_assert(std::is_enum_v<E>);
    const TypeInfo& type = TypeOf<E>();
    int64_t value = 0;
    // Parsing alone is not enough: for a uint8_t enumeration "300" parses as a number, then
    // enumSet refuses it and `out` keeps its value.
    return type.ParseEnum(text, value) && type.enumSet(&out, value);
}

}  // namespace Game::GlobalComponent::Serialization
