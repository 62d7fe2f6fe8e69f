/*
 * Turns a parsed document into C++ values with the help of type descriptions, keeping pending work
 * on a stack of its own. ReadJson parses the text, then has one GraphReader start at the root:
 * ReadValue picks a path by the kind of the slot, plain values are stored at once, and parts that
 * can nest become tasks which Run pops until none is left. Instances are remembered by the node
 * that defines them, so a reference finds the one already made or makes it early. The stack is
 * last in, first out, so a step that must follow a value is pushed before it.
 */
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "game/foundation/serialization/Boxed.h"
#include "game/foundation/serialization/JsonDocument.h"
#include "game/foundation/serialization/JsonGraph.h"
#include "game/foundation/serialization/NumberText.h"
#include "game/foundation/serialization/PlainConvert.h"

namespace Game::GlobalComponent::Serialization {

namespace {

// A leaf is read completely inside ReadValue, with no task left behind, so callers may use the
// result as soon as it returns. An optional number is a leaf; an optional list is not, since its
// elements may still be waiting on the stack.
bool IsLeaf(const TypeInfo& t) {
    return IsPlainKind(t.kind) || (t.kind == TypeKind::Optional && IsPlainKind(t.element->kind));
}

// Builds values from a parsed document. Composite values become tasks on an
// explicit stack; an instance is created (and registered under its "$id") before
// its members are filled, so references from inside it, and references met before
// its definition, all reach the one instance.
//
// An instance is "open" from its creation until the last task of its members is
// done; everything built meanwhile is owned, directly or not, by it. An owning
// slot (a shared pointer or an object box) that would point at an open instance
// closes an ownership cycle that would never be freed: it is left empty and
// counted (a weak pointer may point anywhere). Edges to finished instances
// cannot close a cycle, since a finished instance gains no new edges.
class GraphReader {
public:
    // Only a reference is kept, so the document must outlive the reader.
    explicit GraphReader(const JsonDocument& doc) : doc_(doc) {}

    void Run(const TypeInfo& type, void* dest) {
        // Ids matter only when something refers to them. Without a "$ref" the index stays empty,
        // and Create skips its registration too.
        if (doc_.HasReferences()) IndexDefinitions();
        ReadValue(type, dest, doc_.Root());
        while (!tasks_.empty()) {
            // The task is moved out and popped before it runs, because its handler pushes new
            // tasks and may reallocate the vector.
            Task t = std::move(tasks_.back());
            tasks_.pop_back();
            switch (t.kind) {
                case TaskKind::Value: ReadValue(*t.type, t.dest, t.node); break;
                case TaskKind::Record: FillRecord(*t.type, t.dest, t.node); break;
                case TaskKind::SetProperty: t.access->Set(t.dest, t.temp.get()); break;
                case TaskKind::Finish: open_.erase(t.dest); break;
            }
        }
    }

    // Owning references left empty because they pointed back at an owner.
    int CyclesRefused() const { return cyclesRefused_; }

private:
    // Value and Record push further work above themselves. SetProperty and Finish do the opposite:
    // they wait below the tasks of a value and run once those are used up.
    enum class TaskKind : uint8_t { Value, Record, SetProperty, Finish };
    struct Task {
        Task(TaskKind k, const TypeInfo* t, void* d, uint32_t n) : kind(k), type(t), dest(d), node(n) {}
        // Form for a member reached through a setter. The task owns the temporary, which keeps it
        // alive while the Value task above it writes through a raw pointer.
        Task(void* owner, std::shared_ptr<void> value, const MemberAccess* a)
            : kind(TaskKind::SetProperty), type(nullptr), dest(owner), temp(std::move(value)), access(a) {}
        TaskKind kind;
        const TypeInfo* type;
        // The slot to read into for Value, the object itself for Record and Finish, and the owner
        // of the member for SetProperty.
        void* dest;
        uint32_t node = 0;
        std::shared_ptr<void> temp;
        const MemberAccess* access = nullptr;
    };
    // What the "$" members of an object say about it. Three tag states must be told apart: no tag
    // (use the declared type), a tag with a type, and a tag without one, which makes readers
    // refuse the value.
    struct Unpacked {
        explicit Unpacked(uint32_t c) : content(c) {}
        uint32_t content;                   // the value itself, "$content" unwrapped
        bool tagged = false;                // a "$type" was given
        const TypeInfo* tagType = nullptr;  // the type it names; null when unknown
        bool reference = false;
        std::string refId;
    };

    // Ids are compared as text, so an "$id" of "7" and a "$ref" of 7 match. Any other node type
    // gives an empty text, which callers treat as no id at all.
    static std::string IdText(const JsonDocument& doc, const JsonNode& n) {
        if (n.type == JsonType::String) return std::string(doc.Text(n));
        if (n.type == JsonType::Integer) return std::to_string(n.i);
        if (n.type == JsonType::Unsigned) return std::to_string(n.u);
        return {};
    }

    // Covers every node before building starts, so that a "$ref" standing earlier in the text than
    // its definition can still be resolved.
    void IndexDefinitions() {
        for (uint32_t i = 0; i < doc_.NodeCount(); ++i) {
            const JsonNode& n = doc_.Node(i);
            if (n.type != JsonType::Object) continue;
            // The search looks at the last member first. The test for an empty object keeps count
            // - 1 from wrapping around to 4294967295.
            const int32_t k = doc_.Find(n, "$id", n.count ? n.count - 1 : 0);
            if (k < 0) continue;
            std::string id = IdText(doc_, doc_.Node(doc_.Child(n, static_cast<uint32_t>(k))));
            // When two objects carry the same id, the one with the lower node index stays the
            // definition.
            if (!id.empty()) definitions_.try_emplace(std::move(id), i);
        }
    }

    // The declared type is compared first, so the registry is asked only when the tag names
    // something else.
    const TypeInfo* NameToType(std::string_view name, const TypeInfo* declared) const {
        if (declared && declared->name == name) return declared;
        return TypeRegistry::FindByName(name);
    }

    // Anything but an object comes back as its own content, untagged. Within an object all members
    // are scanned, so the tags may stand in any order.
    Unpacked Unpack(uint32_t ni, const TypeInfo* declared) const {
        Unpacked u(ni);
        const JsonNode& n = doc_.Node(ni);
        if (n.type != JsonType::Object) return u;
        for (uint32_t k = 0; k < n.count; ++k) {
            const std::string_view key = doc_.Key(n, k);
            if (key.empty() || key.front() != '$') continue;
            const uint32_t child = doc_.Child(n, k);
            const JsonNode& c = doc_.Node(child);
            if (key == "$type" && c.type == JsonType::String) {
                u.tagged = true;
                u.tagType = NameToType(doc_.Text(c), declared);
            } else if (key == "$content") {
                u.content = child;
            } else if (key == "$ref") {
                u.refId = IdText(doc_, c);
                // A "$ref" without a usable id does not count as a reference; the object is then
                // read like any other.
                u.reference = !u.refId.empty();
            }
        }
        return u;
    }

    // Makes the instance at once but only schedules its members. The two nodes differ when the
    // value is wrapped in "$content": the instance is registered under the outer node, the one
    // that Built and definitions_ use, while the members are read from the inner one. An empty
    // result means the type cannot be made here or the content is no object.
    InstanceRef Create(const TypeInfo& type, uint32_t definition, uint32_t content) {
        if (!type.IsRecord() || !type.create || doc_.Node(content).type != JsonType::Object) return {};
        std::shared_ptr<void> keep = type.create();
        InstanceRef inst{keep, keep.get(), &type};
        // This share lasts as long as the reader. Tasks hold raw pointers to the instance, and one
        // seen so far only by a weak pointer would otherwise die before its owner is read. Holding
        // it also keeps its address from being reused while open_ may contain it.
        alive_.push_back(std::move(keep));
        if (doc_.HasReferences()) {
            instances_.emplace(definition, inst);
            open_.insert(inst.object);
            tasks_.emplace_back(TaskKind::Finish, &type, inst.object, content);  // below its members' tasks
        }
        tasks_.emplace_back(TaskKind::Record, &type, inst.object, content);
        return inst;
    }

    // True (and counted) when `inst`, found rather than made just now, is still
    // open: an owning slot must not point at it.
    bool ClosesCycle(const InstanceRef& inst, size_t madeBefore) {
        // A grown alive_ means the instance was made for this very slot; it is open, but nothing
        // owns it yet. Example: instance 1 has a child 2 whose shared pointer refers to id 1.
        // Resolving it makes nothing new, and the Finish task of 1 is still on the stack, so the
        // pointer is refused and the count goes from 0 to 1.
        if (!inst || alive_.size() != madeBefore || !open_.contains(inst.object)) return false;
        ++cyclesRefused_;
        return true;
    }

    // Null as well for every node of a document without references, since Create registers nothing
    // there.
    const InstanceRef* Built(uint32_t node) const {
        auto it = instances_.find(node);
        return it == instances_.end() ? nullptr : &it->second;
    }

    // The instance a "$ref" names; built here from its definition when that comes later.
    InstanceRef Resolve(const std::string& id, const TypeInfo* pointee) {
        auto d = definitions_.find(id);
        if (d == definitions_.end()) return {};
        // Looking here first is what makes several references to one id share a single object.
        if (const InstanceRef* built = Built(d->second)) return *built;
        Unpacked u = Unpack(d->second, pointee);
        if (u.tagged && !u.tagType) return {};
        const TypeInfo* type = pointee;
        // The tag is followed only if it names a record that fits the pointer; otherwise the
        // pointee type is used. A box passes no pointee, so there the definition must carry the
        // tag of a record itself.
        if (u.tagType && u.tagType->IsRecord() && (!pointee || u.tagType->IsAssignableTo(*pointee))) type = u.tagType;
        if (!type) return {};
        // Registered under the defining node, so when reading later arrives at that node in its
        // own place, Built finds this instance and no second one is made.
        return Create(*type, d->second, u.content);
    }

    // Returns false when the node gives no value for the slot. True does not mean complete: for a
    // composite value it may only mean that its tasks have been pushed.
    bool ReadValue(const TypeInfo& slot, void* dest, uint32_t ni) {
        const JsonNode& n = doc_.Node(ni);
        switch (slot.kind) {
            case TypeKind::Optional: {
                if (n.type == JsonType::Null) {
                    slot.optional->Reset(dest);
                    return true;
                }
                // The inner value has to exist before it can be read into. If reading fails, the
                // optional is emptied again, so a half-made default never passes for a value from
                // the text.
                void* inner = slot.optional->Emplace(dest);
                if (!ReadValue(*slot.element, inner, ni)) {
                    slot.optional->Reset(dest);
                    return false;
                }
                return true;
            }
            case TypeKind::Shared:
            case TypeKind::Weak: return ReadPointer(slot, dest, ni);
            case TypeKind::Object: return ReadBoxed(*static_cast<Boxed*>(dest), ni);
            default: {
                // Null has no meaning for a slot that cannot be empty, so the value already there
                // stays.
                if (n.type == JsonType::Null) return false;
                Unpacked u = Unpack(ni, &slot);
                if (u.reference || (u.tagged && !u.tagType)) return false;
                // A "$type" that names another type is ignored: a value slot holds its own type.
                return Fill(slot, dest, u.content);
            }
        }
    }

    // Finds the instance by one of three ways, in this order: a "$ref", an instance already built
    // from this node for an earlier reference, or a new one. An unknown "$type" yields none, and
    // every failure leaves the pointer empty.
    bool ReadPointer(const TypeInfo& slot, void* dest, uint32_t ni) {
        const PointerOps& ops = *slot.pointer;
        const TypeInfo& pointee = *slot.element;
        if (doc_.Node(ni).type == JsonType::Null) {
            ops.Reset(dest);
            return true;
        }
        Unpacked u = Unpack(ni, &pointee);
        InstanceRef inst;
        // Must be taken before Resolve or Create runs, since ClosesCycle compares it with the size
        // afterwards.
        const size_t madeBefore = alive_.size();
        if (u.reference) {
            inst = Resolve(u.refId, &pointee);
        } else if (const InstanceRef* built = Built(ni)) {
            inst = *built;
        } else if (!u.tagged || u.tagType) {
            const bool fits = u.tagType && u.tagType->IsRecord() && u.tagType->IsAssignableTo(pointee);
            inst = Create(fits ? *u.tagType : pointee, ni, u.content);
        }
        if (slot.kind == TypeKind::Shared && ClosesCycle(inst, madeBefore)) inst = {};
        if (!inst || !ops.Set(dest, inst)) {
            ops.Reset(dest);
            return false;
        }
        return true;
    }

    // Chooses the type of a box whose content has no usable tag. Lists and tables hold boxes
    // again, so each nested element is inferred in its turn.
    const TypeInfo* Infer(const JsonNode& n) const {
        switch (n.type) {
            case JsonType::False:
            case JsonType::True: return &TypeOf<bool>();
            case JsonType::Integer: return &TypeOf<int64_t>();
            case JsonType::Unsigned: return &TypeOf<uint64_t>();
            case JsonType::Double: return &TypeOf<double>();
            case JsonType::String: return &TypeOf<std::string>();
            case JsonType::Array: return &TypeOf<std::vector<Boxed>>();
            case JsonType::Object: return &TypeOf<engine::OrderedMap<std::string, Boxed>>();
            case JsonType::Null: return nullptr;
        }
        return nullptr;
    }

    static Boxed BoxOf(const InstanceRef& inst) {
        if (!inst) return {};
        // The new pointer shares ownership with keep but points at object, so the box holds the
        // instance alive by the same count as the other pointers to it.
        return Boxed::FromHeap(*inst.type, std::shared_ptr<void>(inst.keep, inst.object), true);
    }

    // Like ReadPointer, but with no declared type to fall back on: the type comes from the tag or
    // from the form of the content. Records go through Create so that they can be shared by
    // reference; other values are built in a holder of their own.
    bool ReadBoxed(Boxed& box, uint32_t ni) {
        if (doc_.Node(ni).type == JsonType::Null) {
            box = Boxed();
            return true;
        }
        Unpacked u = Unpack(ni, nullptr);
        const size_t madeBefore = alive_.size();
        if (u.reference) {
            InstanceRef inst = Resolve(u.refId, nullptr);
            box = ClosesCycle(inst, madeBefore) ? Boxed() : BoxOf(inst);
            return !box.IsNull();
        }
        if (u.tagged && !u.tagType) {
            box = Boxed();  // a type the game does not know: nothing
            return false;
        }
        if (const InstanceRef* built = Built(ni)) {
            if (ClosesCycle(*built, madeBefore)) {
                box = Boxed();
                return false;
            }
            box = BoxOf(*built);
            return true;
        }
        const TypeInfo* type = u.tagType;
        // A tag naming the general object type says nothing about the content, so it is inferred
        // as if untagged.
        if (!type || type->kind == TypeKind::Object) type = Infer(doc_.Node(u.content));
        if (!type) {
            box = Boxed();
            return true;
        }
        if (type->IsRecord()) {
            box = BoxOf(Create(*type, ni, u.content));
            return !box.IsNull();
        }
        if (!type->create) {
            box = Boxed();
            return false;
        }
        std::shared_ptr<void> holder = type->create();
        // The box receives the holder before it is filled, because elements of a list or table may
        // be written later by tasks that know only the raw address.
        box = Boxed::FromHeap(*type, holder, false);
        if (!Fill(*type, holder.get(), u.content)) {
            box = Boxed();
            return false;
        }
        return true;
    }

    // Builds a value of exactly `type` (a plain value, record, list or table) from node ci.
    bool Fill(const TypeInfo& type, void* dest, uint32_t ci) {
        const JsonNode& n = doc_.Node(ci);
        switch (type.kind) {
            case TypeKind::Record:
                if (n.type != JsonType::Object) return false;
                tasks_.emplace_back(TaskKind::Record, &type, dest, ci);
                return true;
            case TypeKind::Array: return FillArray(type, dest, n);
            case TypeKind::Map: return FillMap(type, dest, n);
            case TypeKind::Optional:
            case TypeKind::Shared:
            case TypeKind::Weak:
            case TypeKind::Object: return ReadValue(type, dest, ci);
            default: return FillPlain(type, dest, n);
        }
    }

    // Booleans, strings and enums accept only their own node forms; the remaining kinds are
    // numbers, and the Store functions decide whether the value fits. A number in quotes is
    // refused for a numeric slot.
    bool FillPlain(const TypeInfo& type, void* dest, const JsonNode& n) {
        switch (type.kind) {
            case TypeKind::Boolean:
                if (n.type != JsonType::True && n.type != JsonType::False) return false;
                *static_cast<bool*>(dest) = n.type == JsonType::True;
                return true;
            case TypeKind::String:
                if (n.type != JsonType::String) return false;
                static_cast<std::string*>(dest)->assign(doc_.Text(n));
                return true;
            case TypeKind::Enum: {
                int64_t v = 0;
                if (n.type == JsonType::String) {
                    if (!type.ParseEnum(doc_.Text(n), v)) return false;
                } else if (n.type == JsonType::Integer) {
                    v = n.i;
                } else if (n.type == JsonType::Unsigned) {
                    // Keeps the bit pattern: 18446744073709551615 becomes -1.
                    v = static_cast<int64_t>(n.u);
                } else {
                    return false;
                }
                return type.enumSet(dest, v);
            }
            default: break;
        }
        switch (n.type) {
            case JsonType::Integer: return StoreInteger(type.kind, n.i, dest) == ConvertStatus::Ok;
            case JsonType::Unsigned: return StoreUnsigned(type.kind, n.u, dest) == ConvertStatus::Ok;
            case JsonType::Double: return StoreDouble(type.kind, n.d, dest) == ConvertStatus::Ok;
            default: return false;
        }
    }

    bool FillArray(const TypeInfo& type, void* dest, const JsonNode& n) {
        if (n.type != JsonType::Array) return false;
        const SequenceOps& seq = *type.sequence;
        const TypeInfo& element = *type.element;
        // The full size is set before any element address is taken, since resizing later could
        // move the elements under pending tasks. An element that cannot be read keeps what Reset
        // gave it and does not fail the list.
        seq.Reset(dest, n.count);
        if (n.count == 0) return true;
        // Packed bits have no address, so each one is read into a local and then stored by index.
        // The return for an empty list above keeps this probe of element 0 in range.
        if (!seq.At(dest, 0)) {  // std::vector<bool>
            for (uint32_t k = 0; k < n.count; ++k) {
                bool b = false;
                if (ReadValue(element, &b, doc_.Child(n, k))) seq.SetBit(dest, k, b);
            }
            return true;
        }
        if (IsLeaf(element)) {
            for (uint32_t k = 0; k < n.count; ++k) ReadValue(element, seq.At(dest, k), doc_.Child(n, k));
            return true;
        }
        // Pushed from last to first: for three elements the order is 2, 1, 0, so element 0 is
        // popped first and building follows the text.
        for (uint32_t k = n.count; k-- > 0;) {
            tasks_.emplace_back(TaskKind::Value, &element, seq.At(dest, k), doc_.Child(n, k));
        }
        return true;
    }

    // Member names are always text, so keys of other types are parsed back from it. On false the
    // caller drops the entry.
    bool KeyFromText(const TypeInfo& keyType, std::string_view text, void* out) const {
        switch (keyType.kind) {
            case TypeKind::String: static_cast<std::string*>(out)->assign(text); return true;
            case TypeKind::Enum: {
                int64_t v = 0;
                return keyType.ParseEnum(text, v) && keyType.enumSet(out, v);
            }
            case TypeKind::Boolean:
                if (text == "true" || text == "True") {
                    *static_cast<bool*>(out) = true;
                } else if (text == "false" || text == "False") {
                    *static_cast<bool*>(out) = false;
                } else {
                    return false;
                }
                return true;
            case TypeKind::Single:
            case TypeKind::Double: {
                double d = 0.0;
                return ParseDoubleText(text, d) && StoreDouble(keyType.kind, d, out) == ConvertStatus::Ok;
            }
            default: {
                int64_t i = 0;
                // Unsigned parsing is tried only when the text is no signed 64-bit integer, as
                // with 18446744073709551615. A text that does parse as signed but does not fit the
                // key type is refused right here.
                if (ParseIntegerText(text, i) == IntegerParse::Ok)
                    return StoreInteger(keyType.kind, i, out) == ConvertStatus::Ok;
                uint64_t u = 0;
                return ParseUnsignedText(text, u) == IntegerParse::Ok &&
                       StoreUnsigned(keyType.kind, u, out) == ConvertStatus::Ok;
            }
        }
    }

    // Accepts two forms: an object whose member names are the keys, and a list of objects with
    // "Key" and "Value", which allows keys that are not plain text. Works in two passes, first all
    // keys, then all values.
    bool FillMap(const TypeInfo& type, void* dest, const JsonNode& n) {
        if (n.type != JsonType::Object && n.type != JsonType::Array) return false;
        const MapOps& ops = *type.map;
        const TypeInfo& keyType = *type.key;
        const TypeInfo& valueType = *type.element;
        ops.Clear(dest);
        std::vector<std::pair<size_t, uint32_t>> entries;  // (entry position, value node)
        entries.reserve(n.count);
        // Both forms share this step; they differ only in how makeKey fills the key. An entry
        // whose key cannot be read is left out, and one without a value stays in the table as
        // Insert made it.
        auto insert = [&](auto&& makeKey, uint32_t valueNode, bool hasValue) {
            std::string textKey;
            std::shared_ptr<void> otherKey;
            void* key = &textKey;
            if (keyType.kind != TypeKind::String) {
                otherKey = keyType.create();
                key = otherKey.get();
            }
            if (!makeKey(key)) return;
            const size_t position = ops.Insert(dest, key);
            if (hasValue) entries.emplace_back(position, valueNode);
        };
        if (n.type == JsonType::Object) {
            for (uint32_t k = 0; k < n.count; ++k) {
                const std::string_view name = doc_.Key(n, k);
                // Only these two tags are skipped; other names beginning with "$" are taken as
                // keys.
                if (name == "$type" || name == "$id") continue;
                insert([&](void* key) { return KeyFromText(keyType, name, key); }, doc_.Child(n, k), true);
            }
        } else {
            for (uint32_t k = 0; k < n.count; ++k) {
                const JsonNode& e = doc_.Node(doc_.Child(n, k));
                const int32_t ki = doc_.Find(e, "Key", 0);
                if (ki < 0) continue;
                const int32_t vi = doc_.Find(e, "Value", 1);
                const uint32_t keyNode = doc_.Child(e, static_cast<uint32_t>(ki));
                insert([&](void* key) { return ReadValue(keyType, key, keyNode); },
                       vi < 0 ? 0 : doc_.Child(e, static_cast<uint32_t>(vi)), vi >= 0);
            }
        }
        // Values are reached only now: inserting moves the entries.
        if (IsLeaf(valueType)) {
            // Addresses are looked up by position after the last insertion. From here on the table
            // no longer grows, so they also hold for the tasks pushed below.
            for (const auto& [position, node] : entries) ReadValue(valueType, ops.ValueAt(dest, position), node);
            return true;
        }
        for (size_t i = entries.size(); i-- > 0;) {
            tasks_.emplace_back(TaskKind::Value, &valueType, ops.ValueAt(dest, entries[i].first), entries[i].second);
        }
        return true;
    }

    // Goes through the members of the type, not those of the node, so unknown names in the text
    // are passed over. Leaves are stored during the loop and the rest is collected, so all leaf
    // members are set before any composite one is built.
    void FillRecord(const TypeInfo& type, void* obj, uint32_t ci) {
        const JsonNode& n = doc_.Node(ci);
        const std::vector<MemberInfo>& members = type.members;
        const size_t mark = scratch_.size();
        uint32_t hint = 0;
        for (const MemberInfo& m : members) {
            const int32_t k = doc_.Find(n, m.name, hint);
            if (k < 0) continue;  // missing: keeps the value the constructor gave
            // While text and type agree in order, each search succeeds at its first look. If the
            // second of three members is missing, the hint stays at 1, which is where the third
            // one then stands.
            hint = static_cast<uint32_t>(k) + 1;
            const uint32_t child = doc_.Child(n, static_cast<uint32_t>(k));
            // Null means the member has no address to write to and must go through its setter,
            // with a temporary holding the value.
            void* addr = m.access->Address(obj);
            if (addr) {
                if (IsLeaf(*m.type)) {
                    ReadValue(*m.type, addr, child);
                } else {
                    scratch_.emplace_back(TaskKind::Value, m.type, addr, child);
                }
                continue;
            }
            if (!m.type->create) continue;
            std::shared_ptr<void> temp = m.type->create();
            if (IsLeaf(*m.type)) {
                // The setter is called only after a successful read, so a bad value leaves the
                // member as it was.
                if (ReadValue(*m.type, temp.get(), child)) m.access->Set(obj, temp.get());
                continue;
            }
            // The setter runs once the value is complete: it sits below the value's tasks.
            scratch_.emplace_back(TaskKind::Value, m.type, temp.get(), child);
            // The Value entry took the raw address before the pointer is moved away here.
            scratch_.emplace_back(obj, std::move(temp), m.access.get());
        }
        // Reversed onto the stack, so the members are built in their order.
        for (size_t i = scratch_.size(); i-- > mark;) tasks_.push_back(std::move(scratch_[i]));
        // Erased from the mark rather than resized, as Task has no default constructor. The
        // capacity remains for the next record.
        scratch_.erase(scratch_.begin() + static_cast<std::ptrdiff_t>(mark), scratch_.end());
    }

    const JsonDocument& doc_;
    // The top is at the back. Raw addresses in here rely on alive_, boxes, temporaries or the
    // destination to keep their targets in place.
    std::vector<Task> tasks_;
    std::vector<Task> scratch_;
    std::unordered_map<std::string, uint32_t> definitions_;  // "$id" -> defining node
    std::unordered_map<uint32_t, InstanceRef> instances_;    // defining node -> instance
    std::vector<std::shared_ptr<void>> alive_;               // every instance made, until the end
    std::unordered_set<const void*> open_;                   // instances whose members are being built
    int cyclesRefused_ = 0;
};

}  // namespace

// The reader, and with it alive_, is destroyed on return; an instance that only weak pointers
// refer to expires then.
void ReadJson(const TypeInfo& type, void* dest, std::string_view text, int maxDepth, ReadProblems* problems) {
    // Stands outside the try block, so a parse error reaches the caller before dest has been
    // touched.
    const JsonDocument doc = JsonDocument::Parse(text, maxDepth);
    GraphReader reader(doc);
    try {
        reader.Run(type, dest);
    } catch (const std::exception& e) {
        // The caller gets what was built so far, as for any other failure while building.
        if (problems) {
            problems->stopped = e.what();
        } else {
            engine::Log::Warning("Reading {} stopped part-way: {}", type.name, e.what());
        }
    }
    // Runs after a stopped build as well, so references refused up to that point are still
    // reported.
    if (problems) {
        problems->cyclesRefused = reader.CyclesRefused();
    } else if (reader.CyclesRefused() > 0) {
        engine::Log::Warning("Reading {}: {} references back to an instance that owns them were left empty (an "
                             "ownership cycle is never freed)",
                             type.name, reader.CyclesRefused());
    }
}

}  // namespace Game::GlobalComponent::Serialization
