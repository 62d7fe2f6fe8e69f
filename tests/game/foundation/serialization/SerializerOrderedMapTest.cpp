/*
 * Checks that the ordered map iterates in insertion order, keeps a key's place when its value is
 * replaced, and closes the gap when a key is erased. One map is carried through all the steps, so
 * each expectation rests on the changes made before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"

namespace {

std::vector<std::string> Keys(const engine::OrderedMap<std::string, int>& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

}  // namespace

TEST(SerializerOrderedMap, KeepsInsertionOrderThroughReplaceAndErase) {
    engine::OrderedMap<std::string, int> m;
    m["zeta"] = 1;
    m["alpha"] = 2;
    m.insert_or_assign("mid", 3);
    m["zeta"] = 10;  // replacing keeps the place
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.at("zeta"), 10);
    EXPECT_FALSE(m.try_emplace("alpha", 99).second);
    EXPECT_EQ(m.at("alpha"), 2);

    EXPECT_EQ(m.erase("alpha"), 1u);
    EXPECT_EQ(m.erase("alpha"), 0u);
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "mid"}));
    EXPECT_EQ(m.position("mid"), 1u);  // later entries moved up and are still found
    EXPECT_EQ(m.find("mid")->second, 3);
    // Erasing forgot the old place, so the key comes back at the end and not second.
    m["alpha"] = 4;
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "mid", "alpha"}));

    EXPECT_EQ(m.get("none"), nullptr);
    EXPECT_THROW(m.at("none"), std::out_of_range);
    EXPECT_EQ(m.find("none"), m.end());
    engine::OrderedMap<std::string, int> same{{"zeta", 10}, {"mid", 3}, {"alpha", 4}};
    EXPECT_TRUE(m == same);
    // Order counts in equality: the same three pairs with two swapped compare unequal.
    engine::OrderedMap<std::string, int> reordered{{"mid", 3}, {"zeta", 10}, {"alpha", 4}};
    EXPECT_FALSE(m == reordered);
}
