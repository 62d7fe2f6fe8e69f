/*
 * Parses JSON text in one pass, without recursion, into flat arrays that refer to each other by
 * index, and looks up object members by name. JsonParser keeps the containers still open on its
 * own stack and parks finished values in a pending list until their container closes, so that the
 * children of one container end up side by side. Decoded names and strings share one text pool and
 * are stored as offset and length. Errors of syntax, size or depth leave through Fail as a
 * JsonParseException with line and column.
 */
#include "game/foundation/serialization/JsonDocument.h"

#include <limits>

#include "engine/core/Format.h"
#include "game/foundation/serialization/NumberText.h"
#include "game/foundation/serialization/SerializationErrors.h"

namespace Game::GlobalComponent::Serialization {

// Tries the position given by hint first, so a caller that reads members in their stored order
// avoids the scan. With duplicate names the scan returns the first one, but a hint that points at
// a later duplicate returns that one. Anything but an object gives -1.
int32_t JsonDocument::Find(const JsonNode& n, std::string_view name, uint32_t hint) const {
    if (n.type != JsonType::Object) return -1;
    if (hint < n.count && Key(n, hint) == name) return static_cast<int32_t>(hint);
    for (uint32_t k = 0; k < n.count; ++k) {
        if (Key(n, k) == name) return static_cast<int32_t>(k);
    }
    return -1;
}

// Fills one document per instance. pending_ and pendingKeys_ grow and shrink together, so an index
// means the same value in both. The text and the document are held by view and reference and must
// outlive the parser.
class JsonParser {
public:
    JsonParser(std::string_view text, int maxDepth, JsonDocument& doc) : s_(text), maxDepth_(maxDepth), doc_(doc) {}

    // The outer loop starts a value, the inner one attaches a finished value to its container. For
    // {"a":[1,2]} the nodes are 0 object, 1 array, 2 and 3 the numbers. Closing the array stores
    // first 0, count 2 and children 2, 3; closing the object then stores first 2, count 1 and
    // appends child 1. The root is node 0.
    void Run() {
        if (s_.empty()) throw JsonParseException("No input");
        if (s_.size() >= 3 && s_.substr(0, 3) == "\xEF\xBB\xBF") p_ = 3;  // a byte-order mark from a text editor
        for (;;) {
            uint32_t finished = 0;
            SkipBlanks();
            if (p_ >= s_.size()) Fail("Unexpected end of input");
            const char c = s_[p_];
            if (c == '{' || c == '[') {
                const bool object = c == '{';
                const uint32_t node = NewNode(object ? JsonType::Object : JsonType::Array);
                // Tested before the push, so a limit of 2 allows two nested containers and fails
                // on the third. A lone scalar passes at any limit.
                if (static_cast<int>(open_.size()) >= maxDepth_) {
                    Fail(engine::Format("Nesting deeper than {} levels", maxDepth_));
                }
                // Keeps the node's index, not its address, because nodes_ may reallocate as
                // children are added.
                open_.push_back({node, pending_.size(), object, {}});
                ++p_;
                SkipBlanks();
                // An empty container is recognised only here, right after the opening bracket.
                // After a comma a value or member name is required, so "[1,]" and {"a":1,} both
                // fail.
                if (p_ < s_.size() && s_[p_] == (object ? '}' : ']')) {
                    ++p_;
                    finished = Close();
                } else {
                    // The name waits in the open container because its value may itself be a
                    // container that finishes much later.
                    if (object) ReadMemberName(open_.back().key);
                    continue;  // the first element or member value
                }
            } else {
                finished = Scalar();
            }
            // A value is complete: attach it and find out what comes next.
            for (;;) {
                if (open_.empty()) {
                    doc_.root_ = finished;
                    SkipBlanks();
                    if (p_ != s_.size()) Fail("Unexpected text after the end of the value");
                    return;
                }
                Open& top = open_.back();
                pending_.push_back(finished);
                // Array elements push an empty key too, which keeps the two lists the same length.
                pendingKeys_.push_back(top.key);
                SkipBlanks();
                if (p_ >= s_.size()) Fail("Unexpected end of input");
                const char next = s_[p_];
                const char close = top.object ? '}' : ']';
                if (next == ',') {
                    ++p_;
                    if (top.object) ReadMemberName(top.key);
                    break;
                }
                if (next == close) {
                    ++p_;
                    // The closed container is now a finished value itself, so the inner loop runs
                    // again and attaches it one level up; a run of closing brackets unwinds this
                    // way. The reference top is dead after this call.
                    finished = Close();
                    continue;
                }
                Fail(std::string("Expected ',' or '") + close + "'");
            }
        }
    }

private:
    struct Open {
        uint32_t node;
        // Size of pending_ when the container opened; everything from there on belongs to it.
        size_t pendingStart;
        bool object;
        JsonDocument::KeyRef key;
    };

    [[noreturn]] void Fail(const std::string& what) const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < p_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string near;
        if (p_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[p_]);
            near = (c >= 32 && c < 127) ? engine::Format(" near '{}'", std::string(1, static_cast<char>(c)))
                                        : engine::Format(" near byte {}", static_cast<int>(c));
        }
        throw JsonParseException(engine::Format("{} at line {}, column {}{}", what, line, column, near));
    }

    void SkipBlanks() {
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++p_;
        }
    }

    uint32_t NewNode(JsonType type) {
        if (doc_.nodes_.size() >= std::numeric_limits<uint32_t>::max()) Fail("Text too large");
        doc_.nodes_.emplace_back();
        doc_.nodes_.back().type = type;
        return static_cast<uint32_t>(doc_.nodes_.size() - 1);
    }

    uint32_t Close() {
        // A copy, since pop_back destroys the entry.
        const Open top = open_.back();
        open_.pop_back();
        JsonNode& n = doc_.nodes_[top.node];
        n.first = static_cast<uint32_t>(doc_.children_.size());
        n.count = static_cast<uint32_t>(pending_.size() - top.pendingStart);
        // Nested containers have already replaced their own children with a single entry, so this
        // range holds direct children only.
        doc_.children_.insert(doc_.children_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(top.pendingStart),
                              pending_.end());
        doc_.keys_.insert(doc_.keys_.end(), pendingKeys_.begin() + static_cast<std::ptrdiff_t>(top.pendingStart),
                          pendingKeys_.end());
        pending_.resize(top.pendingStart);
        pendingKeys_.resize(top.pendingStart);
        return top.node;
    }

    void ReadMemberName(JsonDocument::KeyRef& key) {
        SkipBlanks();
        if (p_ >= s_.size() || s_[p_] != '"') Fail("Expected a member name");
        // The reference points into open_, which String does not touch, so it stays valid while
        // the text is read.
        key = String();
        // Compared after decoding, so a name written with escapes is noticed as well.
        if (std::string_view(doc_.pool_).substr(key.offset, key.length) == "$ref") doc_.hasReferences_ = true;
        SkipBlanks();
        if (p_ >= s_.size() || s_[p_] != ':') Fail("Expected ':'");
        ++p_;
    }

    // No word boundary is checked: "truex" yields true, and the leftover x fails at the next step.
    // The caller guarantees that p_ is inside the text, which substr needs in order not to throw.
    bool Literal(std::string_view word) {
        if (s_.substr(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    uint32_t Scalar() {
        const char c = s_[p_];
        if (c == '"') {
            JsonDocument::KeyRef r = String();
            const uint32_t node = NewNode(JsonType::String);
            // For a string node, first is an offset into the text pool, not an index into the
            // children.
            doc_.nodes_[node].first = r.offset;
            doc_.nodes_[node].length = r.length;
            return node;
        }
        if (Literal("true")) return NewNode(JsonType::True);
        if (Literal("false")) return NewNode(JsonType::False);
        if (Literal("null")) return NewNode(JsonType::Null);
        if (Literal("NaN")) return DoubleNode(std::numeric_limits<double>::quiet_NaN());
        if (Literal("Infinity")) return DoubleNode(std::numeric_limits<double>::infinity());
        // Has to be tried before Number, which would also accept the leading minus.
        if (Literal("-Infinity")) return DoubleNode(-std::numeric_limits<double>::infinity());
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') return Number();
        Fail("Unexpected character");
    }

    uint32_t DoubleNode(double d) {
        const uint32_t node = NewNode(JsonType::Double);
        doc_.nodes_[node].d = d;
        return node;
    }

    // Collects every character that can occur in a number and leaves the judgement to the parsers.
    // Without a point or exponent the value stays an integer if it fits: 9223372036854775807 is
    // stored as Integer, 9223372036854775808 as Unsigned, and 18446744073709551616 falls through
    // to a double. "5.0" is a double from the start.
    uint32_t Number() {
        const size_t start = p_;
        bool fraction = false;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '.' || c == 'e' || c == 'E') {
                fraction = true;
            } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+')) {
                break;
            }
            ++p_;
        }
        const std::string_view token = s_.substr(start, p_ - start);
        if (!fraction) {
            int64_t i = 0;
            switch (ParseIntegerText(token, i)) {
                case IntegerParse::Ok: {
                    const uint32_t node = NewNode(JsonType::Integer);
                    doc_.nodes_[node].i = i;
                    return node;
                }
                case IntegerParse::Overflow: {
                    uint64_t u = 0;
                    if (ParseUnsignedText(token, u) == IntegerParse::Ok) {
                        const uint32_t node = NewNode(JsonType::Unsigned);
                        doc_.nodes_[node].u = u;
                        return node;
                    }
                    break;  // beyond 64 bits: read as a double
                }
                // Moves back so that the error names the start of the number, not the character
                // after it.
                case IntegerParse::Format: p_ = start; Fail("Invalid number");
            }
        }
        double d = 0.0;
        if (!ParseDoubleText(token, d)) {
            p_ = start;
            Fail("Invalid number");
        }
        return DoubleNode(d);
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; -1 when malformed.
    int32_t Hex4(size_t at) const {
        // Checked up front so that a text ending inside the escape counts as malformed.
        if (at + 4 > s_.size()) return -1;
        int32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            const int h = Hex(s_[at + i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        return v;
    }

    // Adds the one to four bytes of a code point to the pool; U+20AC takes the third branch and
    // becomes E2 82 AC. String has replaced lone surrogates before calling, and a surrogate pair
    // cannot exceed 0x10FFFF.
    void AppendUtf8(uint32_t cp) {
        std::string& out = doc_.pool_;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects p_ on the opening quote and leaves it after the closing one. The decoded text is
    // appended to the pool and returned as offset and length, because a view would dangle once the
    // pool reallocates.
    JsonDocument::KeyRef String() {
        std::string& pool = doc_.pool_;
        const size_t begin = pool.size();
        ++p_;  // the opening quote
        for (;;) {
            size_t q = p_;
            while (q < s_.size() && s_[q] != '"' && s_[q] != '\\') ++q;
            // Copies a whole run without escapes at once; raw line breaks and control characters
            // inside a string are accepted as they are.
            pool.append(s_.data() + p_, q - p_);
            p_ = q;
            if (p_ >= s_.size()) Fail("Unterminated string");
            if (s_[p_] == '"') {
                ++p_;
                break;
            }
            if (p_ + 1 >= s_.size()) Fail("Unterminated string");
            const char e = s_[p_ + 1];
            switch (e) {
                case '"': pool += '"'; break;
                case '\\': pool += '\\'; break;
                case '/': pool += '/'; break;
                case 'a': pool += '\a'; break;
                case 'b': pool += '\b'; break;
                case 'f': pool += '\f'; break;
                case 'n': pool += '\n'; break;
                case 'r': pool += '\r'; break;
                case 't': pool += '\t'; break;
                // A zero byte does no harm in the pool, since lengths are stored explicitly.
                case '0': pool += '\0'; break;
                case 'u': {
                    int32_t cp = Hex4(p_ + 2);
                    if (cp < 0) Fail("Invalid \\u escape");
                    // Skips the backslash, the u and four digits. The branches below therefore use
                    // continue, or the shared step of 2 at the end would swallow two more
                    // characters.
                    p_ += 6;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        const int32_t low =
                            (p_ + 1 < s_.size() && s_[p_] == '\\' && s_[p_ + 1] == 'u') ? Hex4(p_ + 2) : -1;
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                            p_ += 6;
                        } else {
                            cp = 0xFFFD;  // a lone high surrogate
                        }
                    } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
                        pool += static_cast<char>(cp - 0xDC00);  // a byte that is no UTF-8, as the writer keeps it
                        continue;
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        cp = 0xFFFD;  // a lone low surrogate
                    }
                    AppendUtf8(static_cast<uint32_t>(cp));
                    continue;
                }
                // Steps onto the character after the backslash so that the error shows it.
                default: ++p_; Fail("Invalid escape sequence");
            }
            p_ += 2;
        }
        const size_t length = pool.size() - begin;
        // Offsets are 32 bits wide; begin and length cannot exceed the pool size, so this one test
        // covers both casts.
        if (pool.size() > std::numeric_limits<uint32_t>::max()) Fail("Text too large");
        return {static_cast<uint32_t>(begin), static_cast<uint32_t>(length)};
    }

    std::string_view s_;
    size_t p_ = 0;
    int maxDepth_;
    JsonDocument& doc_;
    std::vector<Open> open_;
    std::vector<uint32_t> pending_;
    std::vector<JsonDocument::KeyRef> pendingKeys_;
};

// The document copies all the text it needs, so the input may be released afterwards. On a parse
// error the exception leaves and the partial document is discarded.
JsonDocument JsonDocument::Parse(std::string_view text, int maxDepth) {
    JsonDocument doc;
    // One node per eight bytes is only a starting capacity; denser text makes the vector grow.
    doc.nodes_.reserve(text.size() / 8 + 1);
    JsonParser(text, maxDepth, doc).Run();
    return doc;
}

}  // namespace Game::GlobalComponent::Serialization
