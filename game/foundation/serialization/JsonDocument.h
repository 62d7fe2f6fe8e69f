// A parsed JSON text of the game's dialect, held flat (nodes in arrays, no tree of
// allocations) so that parsing and freeing never recurse, however deep the nesting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game::GlobalComponent::Serialization {

enum class JsonType : uint8_t { Null, False, True, Integer, Unsigned, Double, String, Array, Object };

struct JsonNode {
    JsonType type = JsonType::Null;
    uint32_t count = 0;   // elements or members
    uint32_t first = 0;   // first child slot; for a string, its offset in the text pool
    uint32_t length = 0;  // string length
    union {
        int64_t i;
        uint64_t u;
        double d;
    };
    JsonNode() : i(0) {}
};

// The reader's dialect: any white space; strings with the escapes \" \\ \/ \a \b
// \f \n \r \t \0 and \uXXXX (surrogate pairs joined; a lone \udc80..\udcff is
// the raw byte 0x80..0xff, as the writer escapes bytes that are no UTF-8; any
// other lone surrogate reads as U+FFFD) and raw bytes, control characters included;
// numbers read as a double when they contain '.', 'e' or 'E' and as a 64-bit
// integer otherwise; the tokens NaN, Infinity and -Infinity.
class JsonDocument {
public:
    // Throws JsonParseException: "No input" for an empty text, otherwise a message
    // with the line and column. `maxDepth` limits the nesting of arrays and objects.
    static JsonDocument Parse(std::string_view text, int maxDepth);

    uint32_t Root() const { return root_; }
    const JsonNode& Node(uint32_t index) const { return nodes_[index]; }
    size_t NodeCount() const { return nodes_.size(); }
    // Child k of an array or object node, and the member name of child k of an object.
    uint32_t Child(const JsonNode& n, uint32_t k) const { return children_[n.first + k]; }
    std::string_view Key(const JsonNode& n, uint32_t k) const {
        const KeyRef& r = keys_[n.first + k];
        return std::string_view(pool_).substr(r.offset, r.length);
    }
    std::string_view Text(const JsonNode& n) const { return std::string_view(pool_).substr(n.first, n.length); }
    // Position of the member `name` in an object node, or -1. Looks first at `hint`.
    int32_t Find(const JsonNode& n, std::string_view name, uint32_t hint = 0) const;
    // Whether any object has a "$ref" member.
    bool HasReferences() const { return hasReferences_; }

private:
    struct KeyRef {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    friend class JsonParser;

    std::vector<JsonNode> nodes_;
    std::vector<uint32_t> children_;
    std::vector<KeyRef> keys_;  // parallel to children_
    std::string pool_;          // decoded strings and member names
    uint32_t root_ = 0;
    bool hasReferences_ = false;
};

}  // namespace Game::GlobalComponent::Serialization
