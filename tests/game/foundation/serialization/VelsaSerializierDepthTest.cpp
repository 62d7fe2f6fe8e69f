/*
 * Tests how the serializer copes with deep nesting and with damaged text. The depth tests write
 * and read long chains and nested lists, first under the default limit and then just inside and
 * just past a lowered one. The limit is static and shared, so those tests run on a fixture that
 * puts it back. The random test damages texts the writer made and requires each to end in a value
 * or a parse error.
 */
#include <gtest/gtest.h>

#include <random>

#include "SerializerTestTypes.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::JsonParseException;
using Game::GlobalComponent::SerializationException;
using Game::GlobalComponent::VelsaSerializier;
using Game::GlobalComponent::Serialization::MakeInstance;
using namespace SerializerTest;

namespace {

// Builds from the tail so that each new link can take the finished rest as its next. A length of 3
// makes links 2, 1 and 0 in that order and returns 0, so values count up from the head. A length
// of 0 returns null.
std::shared_ptr<Chain> MakeChain(int length) {
    std::shared_ptr<Chain> head;
    for (int i = length; i-- > 0;) {
        auto link = MakeInstance<Chain>();
        link->value = i;
        link->next = head;
        head = link;
    }
    return head;
}

// Restores the nesting limit a test changed.
class DepthLimit : public testing::Test {
protected:
    // Runs after a failed assertion too, so a lowered limit cannot leak into later tests.
    void TearDown() override { VelsaSerializier::SetMaxDepth(VelsaSerializier::kDefaultMaxDepth); }
};

}  // namespace

TEST_F(DepthLimit, FiveThousandDeepChainWritesAndReadsBack) {
    const std::string text = VelsaSerializier::JSONSerialize(MakeChain(5000));
    auto back = VelsaSerializier::JSONDeserialize<std::shared_ptr<Chain>>(text);
    int length = 0;
    for (const Chain* c = back.get(); c; c = c->next.get()) {
        // Each value equals its distance from the head, so a lost or swapped link shows up at
        // once.
        EXPECT_EQ(c->value, length);
        ++length;
    }
    // The loop also ends quietly on a chain cut short; only this count catches that.
    EXPECT_EQ(length, 5000);
    EXPECT_EQ(VelsaSerializier::JSONSerialize(back), text);

    // Untyped, and as bare nested lists.
    EXPECT_EQ(VelsaSerializier::JSONSerialize(VelsaSerializier::JSONDeserialize(text)), text);
    const std::string lists = std::string(15000, '[') + std::string(15000, ']');
    Boxed nested = VelsaSerializier::JSONDeserialize(lists);
    ASSERT_NE(nested.Get<std::vector<Boxed>>(), nullptr);
}

TEST_F(DepthLimit, DeeperThanTheLimitIsAClearError) {
    VelsaSerializier::SetMaxDepth(100);
    const std::string ok = std::string(100, '[') + std::string(100, ']');
    EXPECT_NO_THROW(VelsaSerializier::JSONDeserialize(ok));
    try {
        VelsaSerializier::JSONDeserialize(std::string(101, '[') + std::string(101, ']'));
        ADD_FAILURE() << "no error";
    } catch (const JsonParseException& e) {
        // The first 100 brackets are accepted, and the error points at the one that would open
        // level 101, hence column 101.
        EXPECT_EQ(std::string(e.what()), "Nesting deeper than 100 levels at line 1, column 101 near '['");
    }
    // The writer refuses what the reader would refuse: a chain of n links nests n levels.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::shared_ptr<Chain>>(VelsaSerializier::JSONSerialize(MakeChain(100)))
                  ->value,
              0);
    // The limit is inclusive on the writing side as well: 100 links pass, 101 throw. The writer
    // has its own exception type, distinct from the reader's parse error.
    try {
        VelsaSerializier::JSONSerialize(MakeChain(101));
        ADD_FAILURE() << "no error";
    } catch (const SerializationException& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write: nested deeper than 100 levels");
    }
    // The default limit holds a long chain.
    VelsaSerializier::SetMaxDepth(VelsaSerializier::kDefaultMaxDepth);
    EXPECT_THROW(VelsaSerializier::JSONDeserialize(std::string(20001, '[')), JsonParseException);
}

TEST(VelsaSerializierFuzz, DamagedTextsEndInAValueOrAnError) {
    // Texts the writer makes from a few shapes, then cut and mutated at random.
    std::vector<std::string> seeds;
    {
        TwoItems two;
        two.first = std::make_shared<Item>(Item{"a\"\\\x01\xC3\xA9", 3});
        // Sharing the item puts an "$id" and a "$ref" into this seed, so the damage can hit
        // references too.
        two.second = two.first;
        seeds.push_back(VelsaSerializier::JSONSerialize(two));
        Drawing d;
        d.main = std::make_shared<Square>();
        d.all = {d.main, std::make_shared<Circle>()};
        seeds.push_back(VelsaSerializier::JSONSerialize(d));
        Everything e;
        e.table["k"] = {1, 2};
        e.byNumber[4] = "four";
        e.objects = {Boxed(1.5), Boxed(std::string("s")), Boxed(Mood::Angry)};
        e.anything = Boxed(engine::OrderedMap<std::string, Boxed>{{"x", Boxed(int32_t{1})}});
        e.maybe = 1;
        seeds.push_back(VelsaSerializier::JSONSerialize(e));
        // Written by hand to have a reference ahead of its definition.
        seeds.push_back(R"({"first":{"$ref":"1"},"second":{"name":"n","$id":"1"},"$type":"Tests.TwoItems"})");
        seeds.push_back(VelsaSerializier::JSONSerialize(MakeChain(30)));
    }
    const std::string alphabet = "{}[]\",:$\\0123456789.eE-+aINtfnul \x01\xC3";
    // A fixed seed repeats the same engine output on each run, so a failure can be reproduced with
    // the same standard library.
    std::mt19937 rng(20240611);
    // Gives an index from 0 to n - 1. n must not be 0, as n - 1 would wrap round; callers
    // therefore pass size + 1 or check for empty text first.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };

    int values = 0, errors = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[pick(seeds.size())];
        switch (round % 4) {
            // The + 1 allows each length from empty up to the whole text.
            case 0: text.resize(pick(text.size() + 1)); break;  // truncated
            case 1:
                // Overwrites one to four characters and keeps the length; a position may be hit
                // twice.
                for (int k = 0, n = 1 + int(pick(4)); k < n && !text.empty(); ++k)
                    text[pick(text.size())] = alphabet[pick(alphabet.size())];
                break;
            case 2: text.insert(pick(text.size() + 1), 1, alphabet[pick(alphabet.size())]); break;
            case 3:
                // Pure noise of 0 to 63 characters, not based on the seed picked above.
                text.assign(pick(64), ' ');
                for (char& c : text) c = alphabet[pick(alphabet.size())];
                break;
        }
        try {
            // Every shape from every text, then the reader takes back what the writer makes of it.
            Boxed any = VelsaSerializier::JSONDeserialize(text);
            // Catches the exception itself, so output the reader refuses is a test failure and is
            // not counted by the handler below as an ordinary parse error.
            EXPECT_NO_THROW(VelsaSerializier::JSONDeserialize(VelsaSerializier::JSONSerialize(any))) << text;
            auto e = VelsaSerializier::JSONDeserialize<Everything>(text);
            EXPECT_NO_THROW(VelsaSerializier::JSONDeserialize<Everything>(VelsaSerializier::JSONSerialize(e))) << text;
            VelsaSerializier::JSONDeserialize<Drawing>(text);
            VelsaSerializier::JSONDeserialize<TwoItems>(text);
            VelsaSerializier::JSONDeserialize<std::shared_ptr<Chain>>(text);
            VelsaSerializier::JSONDeserialize<std::vector<std::shared_ptr<RoadPoint>>>(text);
            VelsaSerializier::JSONDeserialize<float>(text);
            // Reached only when the text was read as every shape above. The first refusal skips
            // the rest and counts as one error, while an exception of another type escapes and
            // fails the test.
            ++values;
        } catch (const JsonParseException&) {
            ++errors;
        }
    }
    // Both outcomes must be common in the 4000 rounds, or the test would exercise only one path.
    EXPECT_GT(values, 100);
    EXPECT_GT(errors, 100);
}
