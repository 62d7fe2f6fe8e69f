// What the game's serializer knows about one C++ type: its full name as the
// stored texts spell it, its kind, and how to reach its members or elements.
// Descriptions are made by TypeOf<T>() (TypeOf.h) and kept in the closed TypeRegistry.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Game::GlobalComponent {
class Boxed;
}

namespace Game::GlobalComponent::Serialization {

enum class TypeKind : uint8_t {
    Boolean,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    Enum,
    Record,    // a structure or class written as a JSON object of its members
    Array,     // std::vector<T>
    Map,       // engine::OrderedMap<K, V>
    Optional,  // std::optional<T>: null or a T
    Shared,    // std::shared_ptr<T>: a class instance, shared by reference, possibly of a subtype
    Weak,      // std::weak_ptr<T>: as Shared, but owns nothing
    Object,    // Boxed: a value of any registered type
};

constexpr bool IsIntegerKind(TypeKind k) { return k >= TypeKind::SByte && k <= TypeKind::UInt64; }
constexpr bool IsNumberKind(TypeKind k) { return k >= TypeKind::SByte && k <= TypeKind::Double; }
// Numbers, booleans, text and enumeration values.
constexpr bool IsPlainKind(TypeKind k) { return k <= TypeKind::Enum; }

struct TypeInfo;

template <class T>
const TypeInfo& TypeOf();

// Reaches one member of a record: a field by address, a property through its getter and setter.
class MemberAccess {
public:
    virtual ~MemberAccess() = default;
    // The member's address inside `owner`; nullptr for a property.
    virtual void* Address(void* owner) const = 0;
    // A property's current value, copied to the heap.
    virtual std::shared_ptr<void> Get(const void* owner) const;
    // Hands a property its new value (moved out of `value`).
    virtual void Set(void* owner, void* value) const;
};

struct MemberInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    std::shared_ptr<const MemberAccess> access;
};

struct EnumMember {
    std::string name;
    int64_t value = 0;
};

class SequenceOps {
public:
    virtual ~SequenceOps() = default;
    virtual size_t Size(const void* seq) const = 0;
    // Address of element i; nullptr for std::vector<bool>, read through GetBit/SetBit.
    virtual const void* At(const void* seq, size_t i) const = 0;
    virtual void* At(void* seq, size_t i) const = 0;
    // Replaces the contents by n default elements.
    virtual void Reset(void* seq, size_t n) const = 0;
    virtual bool GetBit(const void*, size_t) const { return false; }
    virtual void SetBit(void*, size_t, bool) const {}
};

class MapOps {
public:
    virtual ~MapOps() = default;
    virtual size_t Size(const void* map) const = 0;
    virtual const void* KeyAt(const void* map, size_t i) const = 0;
    virtual const void* ValueAt(const void* map, size_t i) const = 0;
    virtual void* ValueAt(void* map, size_t i) const = 0;
    virtual void Clear(void* map) const = 0;
    // Adds `key` (moved out) with a default value unless present; gives the entry's position.
    virtual size_t Insert(void* map, void* key) const = 0;
};

class OptionalOps {
public:
    virtual ~OptionalOps() = default;
    // The held value, nullptr when empty.
    virtual const void* Value(const void* opt) const = 0;
    virtual void* Emplace(void* opt) const = 0;
    virtual void Reset(void* opt) const = 0;
};

// A class instance as the serializer sees it: `object` points at the most derived
// object, of type `type`; `keep` owns it (or shares its owner).
struct InstanceRef {
    std::shared_ptr<void> keep;
    void* object = nullptr;
    const TypeInfo* type = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

class PointerOps {
public:
    virtual ~PointerOps() = default;
    virtual InstanceRef Get(const void* slot) const = 0;
    // Points the slot at `instance`; false (slot untouched) when its type does not fit.
    virtual bool Set(void* slot, const InstanceRef& instance) const = 0;
    virtual void Reset(void* slot) const = 0;
};

struct TypeInfo {
    TypeKind kind = TypeKind::Record;
    // The full name: "System.Int32", "Achievement+SaveLoadAchievmentStruct", "Vec3[]".
    std::string name;
    std::type_index cppType = typeid(void);
    // A new default value on the heap; null for abstract records.
    std::shared_ptr<void> (*create)() = nullptr;
    // A record or enumeration that no subtype can replace: a slot of this type never
    // carries a "$type" of its own. Only Object and polymorphic records are open.
    bool sealed = true;

    // Enumerations: members by name, and the value of an object of this type.
    std::vector<EnumMember> enumMembers;
    bool enumUnsigned = false;
    int64_t (*enumGet)(const void*) = nullptr;
    // False (object untouched) when the value does not fit the underlying type.
    bool (*enumSet)(void*, int64_t) = nullptr;

    // Records: own members, then those of the base chain (nearest base first).
    const TypeInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    std::vector<MemberInfo> ownMembers;
    std::vector<MemberInfo> members;

    // Array, Optional, Shared and Weak: the element; Map: the value, and `key`.
    const TypeInfo* element = nullptr;
    const TypeInfo* key = nullptr;
    // Map keys that are written as JSON member names (text and enumeration keys).
    bool textKeys = false;
    std::unique_ptr<SequenceOps> sequence;
    std::unique_ptr<MapOps> map;
    std::unique_ptr<OptionalOps> optional;
    std::unique_ptr<PointerOps> pointer;

    bool IsRecord() const { return kind == TypeKind::Record; }
    // Whether this record is `target` or derives from it along the registered bases.
    bool IsAssignableTo(const TypeInfo& target) const;
    // `object` (of this type) seen as its base `target`; nullptr when `target` is no base.
    void* UpcastTo(void* object, const TypeInfo& target) const;
    // The member named `value` (or a number, or names joined by ", " for flags).
    bool ParseEnum(std::string_view text, int64_t& value) const;
    // The member's name, or the number as text for a value no member has.
    std::string EnumName(int64_t value) const;
};

// The closed set of types the serializer may build from a "$type" name. A type is
// known once TypeOf<T>() has described it (reading or writing a T does that; records
// list their subtypes so a base makes its subtypes known). Types that appear in the
// texts only behind an object slot must be made known with Register<T>() first.
class TypeRegistry {
public:
    template <class T>
    static const TypeInfo& Register() {
        return TypeOf<T>();
    }
    // The type a "$type" names (records, enumerations, plain types, arrays, maps).
    static const TypeInfo* FindByName(std::string_view name);
    // The registered type of a C++ object's dynamic type.
    static const TypeInfo* FindByCppType(std::type_index type);

    // Used by TypeOf<T>(): describing one type can describe others (members, bases,
    // subtypes); all of them are published together once the outermost one is done.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    static TypeInfo* Known(std::type_index type);
    static TypeInfo& Add(std::type_index type, std::atomic<const TypeInfo*>* cache);
};

// Deletes `object` with `destroy`; a deletion started while another is running waits
// in a queue, so a long chain of owned nodes is freed in a loop and not by recursion.
void DeferredDelete(void* object, void (*destroy)(void*)) noexcept;

template <class T>
struct DeferredDeleter {
    void operator()(T* p) const noexcept {
        DeferredDelete(p, [](void* q) { delete static_cast<T*>(q); });
    }
};

// A shared instance whose release never recurses through the graph it owns.
// The serializer makes every instance it reads this way.
template <class T, class... A>
std::shared_ptr<T> MakeInstance(A&&... args) {
    return std::shared_ptr<T>(new T(std::forward<A>(args)...), DeferredDeleter<T>{});
}

}  // namespace Game::GlobalComponent::Serialization
