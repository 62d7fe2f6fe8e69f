/*
 * Turns a typed object graph into JSON text, using an explicit stack of frames instead of
 * recursion, so deep data does not use up the call stack. WriteJson starts a GraphWriter; Value
 * writes a scalar, null or reference at once and pushes a frame for a container, and Step advances
 * the top frame by one element or closes it. Shared instances get a number when first met and
 * become "$ref" when met again. Which of them need an "$id" is known only at the end, so Splice
 * inserts those into the finished text. If the depth limit stops the first pass, a second pass
 * starts afresh with fewer type tags.
 */
#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/Format.h"
#include "game/foundation/serialization/Boxed.h"
#include "game/foundation/serialization/JsonGraph.h"
#include "game/foundation/serialization/NumberText.h"
#include "game/foundation/serialization/PlainConvert.h"

namespace Game::GlobalComponent::Serialization {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnit(std::string& out, uint32_t unit) {
    char e[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
    out.append(e, 6);
}

// Lies far above 0x10FFFF, so it cannot be mistaken for a decoded code point.
constexpr uint32_t kMalformed = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i]; a malformed one gives kMalformed over one byte.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    // The cast keeps bytes from 0x80 up positive where char is signed; the range tests below
    // depend on that. The caller must pass i < s.size(), since the first byte is read unchecked.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int length = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    // The lead byte gives the length, the first payload bits and the smallest code point that
    // needs this length. 0xC0 and 0xC1 are left out because they could only encode values below
    // 0x80, which fit in one byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, cp = c & 0x07, min = 0x10000;
    } else {
        ++i;
        return kMalformed;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // is not read past it. With E2 82 at the end, E2 is malformed here and 82 is then judged alone
    // as a bad lead byte.
    if (i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return kMalformed;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char t = byte(i + static_cast<size_t>(k));
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        cp = (cp << 6) | (t & 0x3F);
    }
    // Well-formed bits can still hold a forbidden value: E0 80 80 decodes to 0, below the minimum
    // 0x800, ED A0 80 decodes to the surrogate 0xD800, and F4 90 80 80 lies above 0x10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += static_cast<size_t>(length);
    return cp;
}

template <class I>
void AppendInteger(std::string& out, I v) {
    // The longest 64-bit values, signed or unsigned, take 20 characters. to_chars writes no
    // terminator, so the end comes from r.ptr.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Identity of an instance. The address alone is not enough, because an object and its first member
// can share one; the type tells them apart. Types are compared by address, not by name.
struct InstanceKey {
    const void* object;
    const TypeInfo* type;
    bool operator==(const InstanceKey&) const = default;
};
struct InstanceKeyHash {
    size_t operator()(const InstanceKey& k) const {
        return std::hash<const void*>()(k.object) ^ (std::hash<const void*>()(k.type) << 1);
    }
};

class GraphWriter {
public:
    GraphWriter(int maxDepth, bool bare) : maxDepth_(maxDepth), bare_(bare), object_(&TypeOf<Boxed>()) {}

    std::string Run(const TypeInfo& type, const void* value) {
        Value(type, value, object_);
        while (!stack_.empty()) Step();
        return Splice();
    }

private:
    enum class FrameKind : uint8_t { Record, Array, TextMap, PairMap };
    // One container whose opening bracket is already in the output. The element count is taken
    // when the frame is pushed, so the container must not change while it is written. `keep` holds
    // the data alive for as long as the frame exists.
    struct Frame {
        Frame(FrameKind k, const TypeInfo* t, const void* d, std::shared_ptr<void> hold, bool tag, int64_t def,
              size_t n = 0)
            : kind(k), type(t), data(d), keep(std::move(hold)), tagged(tag), definition(def), count(n) {}
        FrameKind kind;
        const TypeInfo* type;
        const void* data;
        std::shared_ptr<void> keep;
        bool tagged = false;
        int64_t definition = -1;
        size_t count = 0;
        size_t index = 0;
        bool entryOpen = false;
        bool owningList = false;  // an array of shared instances: each is defined in its own slot
        std::shared_ptr<void> current;  // the property value being written
    };
    struct Definition {
        size_t position;  // where "$id" goes: before the record's closing brace
        int64_t id;
        bool comma;
    };

    // The depth counts brackets, not values, so a tagged list costs two levels, one for its
    // wrapper object and one for the array. The test comes before the character is added. Each
    // Open needs a matching Close, or later siblings would be counted as nested deeper.
    void Open(char c) {
        if (++depth_ > maxDepth_) {
            throw SerializationException(engine::Format("Cannot write: nested deeper than {} levels", maxDepth_));
        }
        out_ += c;
    }
    void Close(char c) {
        --depth_;
        out_ += c;
    }

    // Whether an object slot holding `type` may be written without "$type": the
    // reader makes exactly that type of the bare text. Used only for a value too
    // deep to write with its tags: an untagged list of lists then writes back as
    // deep as it was read, not twice as deep in "$content" wrappers. A scalar at
    // the top keeps its tag: stored values carry one.
    static bool ReadsBackBare(const TypeInfo& type, bool top) {
        if (&type == &TypeOf<std::vector<Boxed>>()) return true;
        return !top && (&type == &TypeOf<int64_t>() || &type == &TypeOf<double>() || &type == &TypeOf<bool>() ||
                        &type == &TypeOf<std::string>());
    }

    // The tag follows the contents, so `comma` must say whether anything was written before it in
    // the same object.
    void AppendTypeTag(const TypeInfo& type, bool comma) {
        if (comma) out_ += ',';
        out_ += "\"$type\":";
        AppendJsonString(out_, type.name);
    }

    void Plain(const TypeInfo& type, const void* p) {
        switch (type.kind) {
            case TypeKind::Boolean: out_ += *static_cast<const bool*>(p) ? "true" : "false"; return;
            case TypeKind::Single: AppendJsonFloat(out_, *static_cast<const float*>(p)); return;
            case TypeKind::Double: AppendJsonDouble(out_, *static_cast<const double*>(p)); return;
            case TypeKind::String: AppendJsonString(out_, *static_cast<const std::string*>(p)); return;
            case TypeKind::Enum: AppendJsonString(out_, type.EnumName(type.enumGet(p))); return;
            default: break;
        }
        // Only integer kinds are expected here, as the floating ones returned above. Unsigned
        // values need their own branch: a uint64 above 2^63 - 1 would come out negative through
        // the signed field.
        NumberValue n = LoadNumber(type.kind, p);
        if (n.kind == NumberValue::Kind::Unsigned) {
            AppendInteger(out_, n.u);
        } else {
            AppendInteger(out_, n.i);
        }
    }

    // Writes what a slot of type `slot` at `ptr` holds. `declaredOverride` stands for
    // the slot's declared type when it is wider (the root: the most general type).
    void Value(const TypeInfo& slot, const void* ptr, const TypeInfo* declaredOverride) {
        // Taken and cleared at once, so the flag applies to this slot alone. Left set, it would
        // also reach values nested in the element, and a link to a waiting element would be
        // written in full instead of as a reference.
        const bool listSlot = std::exchange(listSlot_, false);
        const TypeInfo* type = &slot;
        const void* data = ptr;
        std::shared_ptr<void> keep;
        bool instance = false;
        // Unwraps nested optionals down to the innermost value; an empty one at any level ends as
        // null.
        while (type->kind == TypeKind::Optional) {
            data = type->optional->Value(data);
            if (!data) {
                out_ += "null";
                return;
            }
            type = type->element;
        }
        // `declared` is what the slot promises and `type` is what it really holds. They part only
        // for boxes and pointers, or for the root override, and their difference decides whether a
        // tag is needed.
        const TypeInfo* declared = type;
        if (type->kind == TypeKind::Object) {
            const Boxed& box = *static_cast<const Boxed*>(data);
            declared = object_;
            type = box.Type();
            data = box.Data();
            keep = box.Holder();
            // A boxed value takes part in reference tracking only if it is an instance and a
            // record; a boxed number or list is written again wherever it occurs.
            instance = box.IsInstance() && type && type->IsRecord();
        } else if (type->kind == TypeKind::Shared || type->kind == TypeKind::Weak) {
            declared = type->element;
            InstanceRef ref = type->pointer->Get(data);
            type = ref.type;
            data = ref.object;
            keep = std::move(ref.keep);
            instance = true;
        }
        // Besides empty boxes and pointers, this turns a box or pointer that holds another wrapper
        // into null: only one such layer is followed.
        if (!type || !data || type->kind == TypeKind::Optional || type->kind == TypeKind::Object ||
            type->kind == TypeKind::Shared || type->kind == TypeKind::Weak) {
            out_ += "null";
            return;
        }
        if (declaredOverride) declared = declaredOverride;
        const bool tagged =
            type != declared && !declared->sealed &&
            !(bare_ && declared == object_ && ReadsBackBare(*type, declaredOverride != nullptr));

        int64_t definition = -1;
        if (instance) {
            const InstanceKey key{data, type};
            // try_emplace stores nextId_ only for a new key, so a known instance keeps its number
            // and `added` tells both cases apart.
            auto [it, added] = ids_.try_emplace(key, nextId_);
            // An element numbered in advance by its list is already in ids_, yet its own slot must
            // carry the full text. Erasing it from waiting_ allows that once: if the same instance
            // fills two slots of the list, the second becomes a reference.
            if (!added && listSlot && waiting_.erase(key) > 0) {
                definition = it->second;  // numbered by its list, written in full here
            } else if (!added) {
                ++uses_[static_cast<size_t>(it->second)];
                Open('{');
                out_ += "\"$ref\":\"";
                AppendInteger(out_, it->second);
                out_ += '"';
                Close('}');
                return;
            } else {
                definition = nextId_++;
                // uses_ is indexed by id, so it must grow by one entry whenever nextId_ does;
                // NumberElements does the same.
                uses_.push_back(0);
                // Held until the end, so no later instance can take this address.
                alive_.push_back(keep ? keep : std::shared_ptr<void>());
            }
        }

        switch (type->kind) {
            case TypeKind::Record:
                Open('{');
                stack_.emplace_back(FrameKind::Record, type, data, std::move(keep), tagged, definition);
                return;
            // A tagged list becomes {"$content":[...],"$type":"..."}, because an array has no
            // place for a tag. The frame remembers `tagged` so that Step can close the wrapper
            // after the array.
            case TypeKind::Array: {
                if (tagged) {
                    Open('{');
                    out_ += "\"$content\":";
                }
                Open('[');
                const size_t count = type->sequence->Size(data);
                const bool owningList = type->element->kind == TypeKind::Shared;
                // Must run before the first element is written, so that a link from it to a later
                // element finds that element already numbered.
                if (owningList) NumberElements(*type, data, count);
                stack_.emplace_back(FrameKind::Array, type, data, std::move(keep), tagged, -1, count);
                stack_.back().owningList = owningList;
                return;
            }
            case TypeKind::Map: {
                const size_t count = type->map->Size(data);
                // Maps with text keys become a JSON object and can hold the tag directly. Other
                // keys need an array of Key/Value objects, except that an empty map is written as
                // {} whatever its key type.
                if (type->textKeys || count == 0) {
                    Open('{');
                    stack_.emplace_back(FrameKind::TextMap, type, data, std::move(keep), tagged, -1, count);
                } else {
                    if (tagged) {
                        Open('{');
                        out_ += "\"$content\":";
                    }
                    Open('[');
                    stack_.emplace_back(FrameKind::PairMap, type, data, std::move(keep), tagged, -1, count);
                }
                return;
            }
            default:
                if (tagged) {
                    Open('{');
                    out_ += "\"$content\":";
                    Plain(*type, data);
                    AppendTypeTag(*type, true);
                    Close('}');
                } else {
                    Plain(*type, data);
                }
                return;
        }
    }

    void Step() {
        Frame& f = stack_.back();
        switch (f.kind) {
            case FrameKind::Record: {
                const std::vector<MemberInfo>& members = f.type->members;
                if (f.index < members.size()) {
                    const MemberInfo& m = members[f.index];
                    // The index moves on before Value is called, as the frame reference may be
                    // invalid afterwards. The comma goes before each member but the first, so none
                    // trails.
                    if (f.index++ > 0) out_ += ',';
                    out_ += '"';
                    out_ += m.name;
                    out_ += "\":";
                    const void* p = m.access->Address(const_cast<void*>(f.data));
                    // A property without an address is fetched into a temporary. The frame owns
                    // it, because frames pushed by Value may read from it long after this call has
                    // returned; it lasts until another fetched property replaces it or the frame
                    // is popped.
                    if (!p) {
                        f.current = m.access->Get(f.data);
                        p = f.current.get();
                    }
                    Value(*m.type, p, nullptr);  // may push: `f` is not used after this
                    return;
                }
                const bool any = !members.empty();
                if (f.tagged) AppendTypeTag(*f.type, any);
                // The position is noted just before the closing brace, where an "$id" can still be
                // added after the last member and the tag. Positions only grow, since records are
                // noted as they close; Splice depends on that order.
                if (f.definition >= 0) definitions_.push_back({out_.size(), f.definition, any || f.tagged});
                Close('}');
                stack_.pop_back();
                return;
            }
            case FrameKind::Array: {
                const SequenceOps& seq = *f.type->sequence;
                if (f.index < f.count) {
                    const size_t i = f.index++;
                    if (i > 0) out_ += ',';
                    const void* p = seq.At(f.data, i);
                    // A null address means the sequence stores its elements as bits, which cannot
                    // be pointed to, so the value is read as a bool instead.
                    if (!p) {
                        out_ += seq.GetBit(f.data, i) ? "true" : "false";
                        return;
                    }
                    // Set directly before the call that consumes it.
                    listSlot_ = f.owningList;
                    Value(*f.type->element, p, nullptr);
                    return;
                }
                Close(']');
                if (f.tagged) {
                    AppendTypeTag(*f.type, true);
                    Close('}');
                }
                stack_.pop_back();
                return;
            }
            case FrameKind::TextMap: {
                const MapOps& map = *f.type->map;
                if (f.index < f.count) {
                    const size_t i = f.index++;
                    if (i > 0) out_ += ',';
                    const TypeInfo& keyType = *f.type->key;
                    const void* k = map.KeyAt(f.data, i);
                    if (keyType.kind == TypeKind::String) {
                        AppendJsonString(out_, *static_cast<const std::string*>(k));
                    } else {
                        AppendJsonString(out_, keyType.EnumName(keyType.enumGet(k)));
                    }
                    out_ += ':';
                    Value(*f.type->element, map.ValueAt(f.data, i), nullptr);
                    return;
                }
                if (f.tagged) AppendTypeTag(*f.type, f.count > 0);
                Close('}');
                stack_.pop_back();
                return;
            }
            case FrameKind::PairMap: {
                const MapOps& map = *f.type->map;
                // The entry's brace cannot be closed right after Value, since the value may only
                // have pushed a frame. It is closed here on the next visit, when that value is
                // complete, and this also closes the last entry before the array ends.
                if (f.entryOpen) {
                    Close('}');
                    f.entryOpen = false;
                }
                if (f.index < f.count) {
                    const size_t i = f.index++;
                    if (i > 0) out_ += ',';
                    Open('{');
                    out_ += "\"Key\":";
                    Plain(*f.type->key, map.KeyAt(f.data, i));
                    out_ += ",\"Value\":";
                    f.entryOpen = true;
                    const TypeInfo& valueType = *f.type->element;
                    const void* value = map.ValueAt(f.data, i);
                    Value(valueType, value, nullptr);
                    return;
                }
                Close(']');
                if (f.tagged) {
                    AppendTypeTag(*f.type, true);
                    Close('}');
                }
                stack_.pop_back();
                return;
            }
        }
    }

    // A list of shared instances numbers each element not met yet before any
    // is written, and writes each in full in its own slot: a link from one
    // element to a later one is then a reference, not the later element
    // written inside it, so a chain of linked elements (a road) nests no
    // deeper than one element. The reader resolves references to
    // definitions that come later.
    void NumberElements(const TypeInfo& type, const void* data, size_t count) {
        const SequenceOps& seq = *type.sequence;
        for (size_t i = 0; i < count; ++i) {
            const void* p = seq.At(data, i);
            if (!p) continue;
            InstanceRef ref = type.element->pointer->Get(p);
            const TypeInfo* t = ref.type;
            if (!ref.object || !t || t->kind == TypeKind::Optional || t->kind == TypeKind::Object ||
                t->kind == TypeKind::Shared || t->kind == TypeKind::Weak) {
                continue;
            }
            const InstanceKey key{ref.object, t};
            // An instance already known, whether from an earlier part of the graph or an earlier
            // slot of this list, keeps its number and is not added to waiting_.
            if (!ids_.try_emplace(key, nextId_).second) continue;
            ++nextId_;
            uses_.push_back(0);
            // Holding the instance is needed here too: its address serves as a key until the end,
            // though its text is written later.
            alive_.push_back(ref.keep ? std::move(ref.keep) : std::shared_ptr<void>());
            waiting_.insert(key);
        }
    }

    // Adds "$id" to the first occurrence of every instance that was met again.
    std::string Splice() {
        bool any = false;
        for (const Definition& d : definitions_) any = any || uses_[static_cast<size_t>(d.id)] > 0;
        // Without repeated instances the text is handed over as it is. The move empties out_, so a
        // writer serves for one Run only.
        if (!any) return std::move(out_);
        std::string result;
        // An entry takes 9 characters plus the digits of the id and its comma is among the 9, so
        // 12 covers ids up to 999. Longer ones merely make the string grow.
        result.reserve(out_.size() + definitions_.size() * 12);
        size_t from = 0;
        for (const Definition& d : definitions_) {
            if (uses_[static_cast<size_t>(d.id)] == 0) continue;
            // Copies the text between two insertions. For {"A":1} with id 0 the position is 6, the
            // index of the closing brace, and the result is {"A":1,"$id":"0"}.
            result.append(out_, from, d.position - from);
            if (d.comma) result += ',';
            result += "\"$id\":\"";
            AppendInteger(result, d.id);
            result += '"';
            from = d.position;
        }
        result.append(out_, from, std::string::npos);
        return result;
    }

    int maxDepth_;
    bool bare_;  // leave out the tags the reader does not need
    const TypeInfo* object_;
    int depth_ = 0;
    std::string out_;
    std::vector<Frame> stack_;
    std::unordered_map<InstanceKey, int64_t, InstanceKeyHash> ids_;
    std::unordered_set<InstanceKey, InstanceKeyHash> waiting_;  // numbered by a list, not written yet
    bool listSlot_ = false;  // the next Value is an element's own slot in such a list
    // References written so far, by id; zero means the instance needs no "$id".
    std::vector<int> uses_;
    std::vector<Definition> definitions_;
    std::vector<std::shared_ptr<void>> alive_;
    int64_t nextId_ = 0;
};

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        // Characters that need no escape are copied as one run. The run stops at bytes from 0x80
        // up, the quote, the backslash and the control codes that have a short escape below; other
        // control codes are copied unchanged.
        while (run < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[run]);
            if (c >= 0x80 || c == '"' || c == '\\' || c == 0 || (c >= 7 && c <= 10) || c == 12 || c == 13) break;
            ++run;
        }
        out.append(text.data() + i, run - i);
        i = run;
        if (i >= text.size()) break;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case 7: out += "\\a"; break;
                case 8: out += "\\b"; break;
                case 12: out += "\\f"; break;
                case 10: out += "\\n"; break;
                case 13: out += "\\r"; break;
                case 9: out += "\\t"; break;
                case 0: out += "\\0"; break;
                default: out += static_cast<char>(c); break;
            }
            ++i;
            continue;
        }
        // DecodeUtf8 moves i, so the start is kept for the case where the original byte is needed.
        const size_t at = i;
        uint32_t cp = DecodeUtf8(text, i);
        if (cp == kMalformed) {
            // A byte that is no UTF-8: a lone low surrogate the reader turns back into it.
            AppendUnit(out, 0xDC00 + static_cast<unsigned char>(text[at]));
        } else if (cp >= 0x10000) {
            // Beyond 16 bits a code point becomes a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, whose upper bits 0x3D give d83d and lower ten bits 0x200 give de00.
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10));
            AppendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    out += '"';
}

// The second attempt uses a new writer, as the failed one holds partial text and numbering. If
// that one is too deep as well, its exception reaches the caller.
std::string WriteJson(const TypeInfo& type, const void* value, int maxDepth) {
    try {
        return GraphWriter(maxDepth, false).Run(type, value);
    } catch (const SerializationException&) {
        // Too deep with every tag: what the reader accepted must still write back.
        return GraphWriter(maxDepth, true).Run(type, value);
    }
}

}  // namespace Game::GlobalComponent::Serialization
