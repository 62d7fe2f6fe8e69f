// The shop guide: which categories stay in view for a target item, and
// which highlight shows as the player moves through the shop.
#include "engine/core/objects/GameObject.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/shop/UIHighlightsManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Items::GameItem;
using Game::Items::ItemsTypes;
using Game::Shop::ShopCategory;
using Game::Shop::ShopItem;
using Game::Shop::ShopManager;

namespace {

// Builds a small shop of three categories with two entries each, plus a guide with a buy highlight
// and a moving one. The tests play the player by setting the shop's active category, its current
// item and the category's container by hand. A Step then lets the guide react, and Moving, Buy and
// the highlight's position show where it leads. SetTargetItem acts at once, so its effect on the
// categories is checked without a Step.
class ShopGuideTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        shop = GameObject::Create("Shop")->AddComponent<ShopManager>();
        money = Category("Money", ItemsTypes::Money, 1);
        weapons = Category("Weapons", ItemsTypes::Weapon, 2);
        cars = Category("Cars", ItemsTypes::Vehicle, 3);
        GameObject* g = GameObject::Create("Guide");
        guide = g->AddComponent<UIHighlightsManager>();
        guide->m_BuyShopButton = Ref<GameObject>(GameObject::Create("BuyHighlight"));
        guide->m_DinamicHighLights = Ref<GameObject>(GameObject::Create("MovingHighlight"));
        Step();
    }
    GameItem* Item(const char* name, ItemsTypes type, int id, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        auto* item = o->AddComponent<GameItem>();
        item->ID = id;
        item->Type = type;
        return item;
    }
    // Everything follows from id. Weapons, with id 2, has its button at x 200, a division item 200
    // and entries 201 and 202 at (200, 10) and (200, 20). No two of these places coincide, so a
    // position tells which object the highlight is on.
    ShopCategory* Category(const char* name, ItemsTypes type, int id) {
        GameObject* button = GameObject::Create(name);
        button->transform().SetPosition({float(id) * 100.f, 0.f, 0.f});
        auto* c = button->AddComponent<ShopCategory>();
        c->GameItem = Ref<GameItem>(Item("Division", type, id * 100, &button->transform()));
        // The list is a root object, not a child of the button, so hiding a category's button does
        // not hide its list, and each can be checked alone.
        GameObject* list = GameObject::Create(std::string(name) + "List");
        c->Container = Ref<GameObject>(list);
        for (int i = 1; i <= 2; ++i) {
            GameObject* entry = GameObject::Create("Entry", &list->transform());
            entry->transform().SetPosition({float(id) * 100.f, float(i) * 10.f, 0.f});
            entry->AddComponent<ShopItem>()->GameItem = Ref<GameItem>(Item("Item", type, id * 100 + i, &entry->transform()));
        }
        shop->categories.emplace_back(c);
        return c;
    }
    // The index counts from 0 while the item ids count from 1, so Entry(weapons, 1) is the entry
    // of item 202. The true asks for inactive objects too, since the lists are often closed when
    // this is called.
    ShopItem* Entry(ShopCategory* c, int index) {
        return c->Container->GetComponentsInChildren<ShopItem>(true)[size_t(index)];
    }
    bool Moving() const { return guide->m_DinamicHighLights->activeSelf(); }
    bool Buy() const { return guide->m_BuyShopButton->activeSelf(); }

    ShopManager* shop = nullptr;
    ShopCategory *money = nullptr, *weapons = nullptr, *cars = nullptr;
    UIHighlightsManager* guide = nullptr;
};

TEST_F(ShopGuideTest, OnlyMoneyAndTheTargetsCategoryStayInView) {
    GameItem* target = Entry(weapons, 1)->GameItem.get();
    guide->SetTargetItem(target);
    EXPECT_EQ(guide->m_TargetShopCategory.get(), weapons);
    EXPECT_EQ(guide->m_TargetShopItem.get(), Entry(weapons, 1));
    // Cars is neither Money nor the target's category, so it alone disappears. The lists of all
    // three are closed, the target's included.
    for (ShopCategory* c : {money, weapons, cars}) {
        EXPECT_EQ(c->gameObject().activeSelf(), c != cars) << c->gameObject().name;
        EXPECT_FALSE(c->Container->activeSelf()) << c->gameObject().name;
    }
    // Clearing the target must bring back the category hidden for it.
    guide->SetTargetItem(nullptr);
    EXPECT_TRUE(cars->gameObject().activeSelf());
}

TEST_F(ShopGuideTest, TheHighlightLeadsToTheCategoryThenTheEntryThenBuy) {
    ShopItem* targetEntry = Entry(weapons, 1);
    guide->SetTargetItem(targetEntry->GameItem.get());
    Step();
    EXPECT_FALSE(Moving());
    EXPECT_FALSE(Buy()) << "the shop shows nothing yet";

    // The player is in Money while the target is in Weapons, so the highlight has to sit on the
    // Weapons button at x 200.
    money->Container->SetActive(true);
    shop->activeCategory = Ref<ShopCategory>(money);
    shop->currentItem = Ref<ShopItem>(Entry(money, 0));
    Step();
    EXPECT_TRUE(Moving());
    EXPECT_FALSE(Buy());
    EXPECT_EQ(guide->m_DinamicHighLights->transform().position(), weapons->transform().position());

    money->Container->SetActive(false);
    weapons->Container->SetActive(true);
    shop->activeCategory = Ref<ShopCategory>(weapons);
    // The category is right but the entry is not: item 201 is current and 202 is wanted, so the
    // highlight moves from the button to the target entry at (200, 20).
    shop->currentItem = Ref<ShopItem>(Entry(weapons, 0));
    Step();
    EXPECT_TRUE(Moving());
    EXPECT_EQ(guide->m_DinamicHighLights->transform().position(), targetEntry->transform().position());

    // With the target itself current, the moving highlight gives way to the one on the buy button;
    // the two are never expected together.
    shop->currentItem = Ref<ShopItem>(targetEntry);
    Step();
    EXPECT_FALSE(Moving());
    EXPECT_TRUE(Buy());

    // Active category and current item still name the target. Only the list is closed, so the
    // guide must look at the list's state as well.
    weapons->Container->SetActive(false);
    Step();
    EXPECT_FALSE(Buy()) << "the category panel closed";
}

}  // namespace
