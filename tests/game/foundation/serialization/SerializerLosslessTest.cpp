// What the reader accepts comes back from the writer unchanged, and every graph
// it builds is freed: bytes that are no UTF-8, lists nested near the depth
// limit, references back to an owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SerializerTestTypes.h"
#include "engine/core/Log.h"

using engine::Log;
using engine::LogLevel;
using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::VelsaSerializier;
using Game::GlobalComponent::Serialization::TypeOf;
using namespace SerializerTest;

namespace {

// Byte strings the reader can hand out (raw bytes in the text are taken as
// they are): each writes and reads back as the same bytes.
TEST(SerializerBytes, EveryByteStringRoundTrips) {
    const std::vector<std::string> texts = {
        "\xFF",                      // never UTF-8
        "a\xC3",                     // a sequence cut short
        "\xC0\xAF",                  // an overlong '/'
        "\xED\xA0\x80",              // an encoded surrogate
        "\xF4\x90\x80\x80",          // past U+10FFFF
        "\xE2\x82",                  // two bytes of three
        "\xC3\xA9\xFF\xC3\xA9",      // valid around a stray byte
        "\x80\x81\xFE",              // stray continuation bytes
        std::string("\0\xFF", 2),    // NUL next to one
    };
    for (const std::string& t : texts) {
        const std::string written = VelsaSerializier::JSONSerialize(t);
        EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(written), t) << written;
        // The same bytes raw in a text the reader is given.
        const std::string raw = "\"" + t + "\"";
        const std::string read = VelsaSerializier::JSONDeserialize<std::string>(raw);
        EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(VelsaSerializier::JSONSerialize(read)), read);
    }
}

TEST(SerializerBytes, KeysDifferingInStrayBytesStayApart) {
    engine::OrderedMap<std::string, int32_t> table{{"k\xFF", 1}, {"k\xFE", 2}, {"k\xEF\xBF\xBD", 3}};
    const auto back =
        VelsaSerializier::JSONDeserialize<engine::OrderedMap<std::string, int32_t>>(VelsaSerializier::JSONSerialize(table));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back, table);
}

TEST(SerializerBytes, OtherLoneSurrogatesStillReadAsReplacement) {
    // Lone surrogates outside the byte range still read as U+FFFD.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(R"("\ufffd\ud800x\udc41")"),
              "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(R"("\ud83d\ude00")"), "\xF0\x9F\x98\x80");
}

class DeepLists : public testing::TestWithParam<const char*> {
protected:
    void TearDown() override { VelsaSerializier::SetMaxDepth(VelsaSerializier::kDefaultMaxDepth); }
};

// An untagged text at the very depth limit reads, writes and reads back.
TEST_P(DeepLists, WriteBackAtTheDepthTheyWereRead) {
    constexpr int kLimit = 60;
    VelsaSerializier::SetMaxDepth(kLimit);
    const std::string inner = GetParam();
    const int lists = kLimit - (inner.starts_with("{") || inner.starts_with("[") ? 1 : 0);
    const std::string text = std::string(static_cast<size_t>(lists), '[') + inner + std::string(static_cast<size_t>(lists), ']');
    const Boxed read = VelsaSerializier::JSONDeserialize(text);
    ASSERT_FALSE(read.IsNull());
    std::string written;
    ASSERT_NO_THROW(written = VelsaSerializier::JSONSerialize(read));
    EXPECT_EQ(VelsaSerializier::JSONSerialize(VelsaSerializier::JSONDeserialize(written)), written);
    if (!inner.starts_with("{")) {
        EXPECT_EQ(written, text);
    }
}

INSTANTIATE_TEST_SUITE_P(Leaves, DeepLists,
                         testing::Values("", "5", R"(5,"s",true,2.5,-7)", "NaN", "[],[]", R"({"a":1})"));

// References back to an instance that holds them.
struct CycleCase {
    const char* label;
    const char* text;
};

class OwningCycle : public testing::TestWithParam<CycleCase> {
protected:
    void SetUp() override {
        TypeOf<Everything>();  // known by name
        TypeOf<Chain>();
        Log::ClearCapture();
    }
};

TEST_P(OwningCycle, IsLeftEmptyAndTheGraphIsFreed) {
    std::weak_ptr<void> root;
    {
        const Boxed box = VelsaSerializier::JSONDeserialize(GetParam().text);
        ASSERT_FALSE(box.IsNull());
        root = box.Holder();
        // What is left is a tree: every owning path ends.
        const std::string again = VelsaSerializier::JSONSerialize(box);
        EXPECT_EQ(again.find("$ref\":\"0\"}"), std::string::npos) << again;
    }
    EXPECT_TRUE(root.expired());
    EXPECT_EQ(Log::CountContaining("ownership cycle", LogLevel::Warning), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, OwningCycle,
    testing::Values(
        CycleCase{"Itself", R"({"$type":"Tests.Chain","value":1,"next":{"$ref":"1"},"$id":"1"})"},
        CycleCase{"TwoSteps",
                  R"({"$type":"Tests.Chain","$id":"1","next":{"value":2,"next":{"$ref":"1"}}})"},
        CycleCase{"ThroughABox", R"({"$type":"Tests.Everything","$id":"1","anything":{"$ref":"1"}})"},
        CycleCase{"ThroughAList", R"({"$type":"Tests.Everything","$id":"1","objects":[1,{"$ref":"1"}]})"},
        CycleCase{"DefinedLater",
                  R"({"$type":"Tests.Everything","$id":"1","objects":[{"$ref":"2"}],)"
                  R"("anything":{"$type":"Tests.Everything","$id":"2","anything":{"$ref":"1"}}})"}),
    [](const testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.label); });

TEST(OwningCycleTyped, TheBackReferenceIsEmptyTheRestIsKept) {
    TypeOf<Chain>();
    auto head = VelsaSerializier::JSONDeserialize<std::shared_ptr<Chain>>(
        R"({"value":1,"next":{"value":2,"next":{"value":3,"next":{"$ref":"1"}}},"$id":"1"})");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->next, nullptr);
    ASSERT_NE(head->next->next, nullptr);
    EXPECT_EQ(head->next->next->value, 3);
    EXPECT_EQ(head->next->next->next, nullptr);
    std::weak_ptr<Chain> watch = head;
    head.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
