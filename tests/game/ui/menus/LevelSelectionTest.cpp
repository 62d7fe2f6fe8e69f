// The two level lists: the mode list's locks, selected marker and page, the
// ad unlock and its stored count, the guards on the scene data; the simple
// list's buttons from the stored level progress and its start of a level.
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/profile/Preferences.h"
#include "game/ui/menus/LevelSelectManager.h"
#include "game/ui/menus/LevelSelection.h"
#include "game/ui/menus/LevelsProfile.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::UI::LevelInfo;
using Game::UI::LevelsProfile;

namespace {

constexpr int kButtons = 15;

// Builds a menu by hand: a panel manager, a hidden level panel with the list on it, and fifteen
// level buttons. A test stores a mode and an unlock count in Preferences, then shows the panel;
// being shown is what makes the list read them and set up its buttons, so the store has to come
// first.
class LevelSelectionTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Preferences::ResetInstance();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
        GameObject& menuObject = *GameObject::Create("MenuManager");
        menu = menuObject.AddComponent<MenuPanelManager>();
        menu->ShopPanal = Ref<GameObject>(&ui::CreateRect("Shop", *canvas, {}, {}, {10.f, 10.f}).gameObject());
        menu->ShopPanal->SetActive(false);
        menu->LevelSelectionPanal = Ref<GameObject>(&ui::CreateRect("Levels", *canvas, {}, {}, {10.f, 10.f}).gameObject());
        menu->LevelSelectionPanal->SetActive(false);
        RectTransform& panel = *menu->LevelSelectionPanal->GetComponent<RectTransform>();
        RectTransform& content = ui::CreateRect("Content", panel, {}, {}, {100.f, 100.f});
        list = menu->LevelSelectionPanal->AddComponent<LevelSelection>();
        list->mainMenuManager = Ref<MenuPanelManager>(menu);
        list->content = Ref<RectTransform>(&content);
        // Game modes count from 1 here: mode 1 reads entry 0, mode 2 entry 1. Each entry holds a
        // name, a number of levels and the width the content gets, so Career must come out 9000
        // wide.
        list->levelScrolls = {{"Career", kButtons, 9000.f}, {"Missions", 10, 5400.f}};
        for (int i = 0; i < kButtons; ++i) {
            Image& image = ui::CreateImage("Level" + std::to_string(i + 1), content, {}, {}, {300.f, 300.f});
            image.gameObject().AddComponent<Button>();
            RectTransform& b = *image.GetComponent<RectTransform>();
            // The order is the contract: the tests find these by index, 0 Unlocked, 1 Selected, 2
            // Lock, 3 NextUnlocked. All start hidden, so one found shown was turned on by the
            // list.
            for (const char* child : {"Unlocked", "Selected", "Lock", "NextUnlocked"})
                ui::CreateRect(child, b, {}, {}, {10.f, 10.f}).gameObject().SetActive(false);
            list->ModeLevels.emplace_back(&image.gameObject());
        }
        Step();
    }
    void TearDown() override {
        MApplication::CurrentLevel = 1;
        HeadlessTest::TearDown();
        Preferences::ResetInstance();
    }
    // The panel is switched off first because showing one that is already shown wakes nothing, and
    // the list would keep the state of the last call.
    void Show(int mode, int unlocked = 1) {
        Preferences::Instance().SetGameMode(mode);
        Preferences::Instance().SetLevelUnlock(unlocked);
        menu->LevelSelectionPanal->SetActive(false);
        menu->LevelSelectionPanal->SetActive(true);
    }
    // Takes an index from 0, while stored counts and picks are level numbers from 1: Level(4) is
    // level 5.
    GameObject& Level(int i) { return *list->ModeLevels[static_cast<size_t>(i)]; }
    static GameObject& Child(GameObject& g, int i) { return g.transform().GetChild(i)->gameObject(); }
    // Needs both signs, a clickable button and a hidden lock, so a false result can come from
    // either one alone.
    bool Unlocked(int i) { return Level(i).GetComponent<Button>()->interactable() && !Child(Level(i), 2).activeSelf(); }
    int Shown() {
        int n = 0;
        for (auto& g : list->ModeLevels) n += g->activeSelf() ? 1 : 0;
        return n;
    }
    float ContentX() { return list->content->transform().localPosition().x; }

    RectTransform* canvas = nullptr;
    MenuPanelManager* menu = nullptr;
    LevelSelection* list = nullptr;
};

TEST_F(LevelSelectionTest, AFreshInstallHasOnlyTheFirstLevelUnlockedAndSelected) {
    Preferences::Instance().SetGameMode(1);
    menu->LevelSelectionPanal->SetActive(true);
    EXPECT_EQ(Shown(), kButtons);
    EXPECT_EQ(list->levels, kButtons);
    EXPECT_EQ(list->selectLevel, 0);
    EXPECT_TRUE(Unlocked(0));
    EXPECT_TRUE(Child(Level(0), 1).activeSelf()) << "the selected marker";
    for (int i = 1; i < kButtons; ++i) {
        EXPECT_FALSE(Unlocked(i)) << i;
        EXPECT_FALSE(Level(i).GetComponent<Button>()->interactable()) << i;
        EXPECT_FALSE(Child(Level(i), 1).activeSelf()) << i;
    }
    EXPECT_EQ(ContentX(), 0.f);
    EXPECT_EQ(list->content->sizeDelta().x, 9000.f);
}

TEST_F(LevelSelectionTest, TheListOpensOnThePageOfTheFurthestLevel) {
    struct Case {
        int unlocked, selected;
        float x;
    };
    // The selected index is the count less one. The offsets fit five levels to a page of 1800:
    // index 4 is page 0, index 6 page 1 at -1800, index 10 page 2 at -3600. The content moves
    // left, hence the minus sign.
    for (const Case& c : {Case{5, 4, 0.f}, Case{7, 6, -1800.f}, Case{11, 10, -3600.f}}) {
        SCOPED_TRACE(c.unlocked);
        Show(1, c.unlocked);
        EXPECT_EQ(list->selectLevel, c.selected);
        EXPECT_EQ(Preferences::Instance().GetLevelSelected(), c.unlocked);
        EXPECT_EQ(ContentX(), c.x);
        // The count doubles as the index of the first locked level: with 5 unlocked, index 5 is
        // level 6, the next one an ad can open.
        EXPECT_EQ(list->VideoADPosition, c.unlocked);
        EXPECT_TRUE(Unlocked(c.unlocked - 1));
        EXPECT_FALSE(Unlocked(c.unlocked));
        EXPECT_TRUE(Child(Level(c.selected), 1).activeSelf());
    }
}

TEST_F(LevelSelectionTest, PickingALevelStoresItAndGoesToTheShop) {
    Show(1, 4);
    list->SelectLevel(2);
    EXPECT_EQ(Preferences::Instance().GetLevelSelected(), 2);
    EXPECT_EQ(list->selectLevel, 1);
    EXPECT_TRUE(Child(Level(1), 1).activeSelf());
    EXPECT_FALSE(Child(Level(3), 1).activeSelf());
    EXPECT_TRUE(menu->ShopPanal->activeSelf());
    EXPECT_FALSE(menu->LevelSelectionPanal->activeSelf());
}

TEST_F(LevelSelectionTest, AnAdUnlockKeepsItsLevelUnlockedAndNeverLowersTheCount) {
    Show(1, 3);
    list->WatchVideo(5);
    // Ads work with the index, not the level number: index 5 is level 6, so the count goes from 3
    // to 6 and the levels between open with it at the next refresh.
    LevelSelection::UnlockByAd(5);  // the payout of the ticket
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 6);
    EXPECT_TRUE(Child(Level(5), 0).activeSelf());
    EXPECT_TRUE(Child(Level(5), 3).activeSelf());
    EXPECT_FALSE(Child(Level(5), 2).activeSelf());
    Show(1, Preferences::Instance().GetLevelUnlock());  // the next refresh
    EXPECT_TRUE(Unlocked(5));

    // Index 2 needs a count of 3, already passed, so the stored 6 must stand. Its Unlocked child
    // staying hidden shows that the button was left alone too.
    LevelSelection::UnlockByAd(2);  // unlocked already
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 6);
    EXPECT_FALSE(Child(Level(2), 0).activeSelf());
}

TEST_F(LevelSelectionTest, AnAdUnlockWithTheListGoneRaisesOnlyTheStoredCount) {
    Preferences::Instance().SetGameMode(2);
    Preferences::Instance().SetLevelUnlock(4);
    // Destruction takes effect in the Step, after which the static call has no list to work on and
    // can only reach the stored count.
    GameObject::Destroy(&list->gameObject());
    Step();
    ASSERT_EQ(LevelSelection::Instance(), nullptr);
    LevelSelection::UnlockByAd(6);
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 7);
    LevelSelection::UnlockByAd(1);
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 7);
}

TEST_F(LevelSelectionTest, SceneDataOutsideTheListsIsLoggedAndShowsNothingUnsafe) {
    struct Case {
        int mode, noOfLevels, shown;
    };
    // With two entries, mode 0 would be index -1 and mode 3 index 2, so nothing may show. A count
    // of 40 is cut to the fifteen buttons there are; 10 fits and is the ordinary case.
    for (const Case& c : {Case{0, kButtons, 0}, Case{3, kButtons, 0}, Case{2, 40, kButtons}, Case{2, 10, 10}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " levels " << c.noOfLevels);
        list->levelScrolls[1].noOfLevels = c.noOfLevels;
        Show(c.mode, 2);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(list->levels, c.shown);
    }
}

TEST_F(LevelSelectionTest, TheSimpleListBuildsOneButtonPerLevelFromTheStoredProgress) {
    LevelsProfile::SetLevelInfo(2, {3, true});
    // A star without availability: level 3 must still come out locked. Level 1 is not stored by
    // the test at all, yet must come out available.
    LevelsProfile::SetLevelInfo(3, {1, false});
    GameObject& prefab = ui::CreateImage("LevelButton", *canvas, {}, {}, {200.f, 200.f}).gameObject();
    auto* proto = prefab.AddComponent<LevelButtonController>();
    proto->Button = Ref<Button>(prefab.AddComponent<Button>());
    RectTransform& pr = *prefab.GetComponent<RectTransform>();
    proto->LevelText = Ref<Text>(&ui::CreateText("Number", pr, {}, {}, {50.f, 50.f}, ""));
    for (int s = 0; s < 3; ++s) proto->Stars.emplace_back(&ui::CreateRect("Star", pr, {}, {}, {5.f, 5.f}).gameObject());
    prefab.SetActive(false);

    GameObject& g = ui::CreateRect("Simple", *canvas, {}, {}, {10.f, 10.f}).gameObject();
    // Kept inactive until prefab and count are set, because the buttons are built at once on
    // activation; no Step comes before the checks.
    g.SetActive(false);
    auto* manager = g.AddComponent<LevelSelectManager>();
    manager->LevelButtonPrefab = Ref<GameObject>(&prefab);
    manager->LevelsCount = 4;
    g.SetActive(true);

    EXPECT_TRUE(LevelsProfile::GetLevelInfo(1).IsAvailable);
    ASSERT_EQ(g.transform().childCount(), 4);
    auto button = [&](int i) { return g.transform().GetChild(i)->gameObject().GetComponent<LevelButtonController>(); };
    auto stars = [&](int i) {
        int n = 0;
        for (auto& s : button(i)->Stars) n += s->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(button(0)->Button->interactable());
    EXPECT_EQ(stars(0), 0);
    EXPECT_EQ(button(0)->LevelText->text, "1");
    EXPECT_TRUE(button(1)->Button->interactable());
    EXPECT_EQ(stars(1), 3);
    EXPECT_FALSE(button(2)->Button->interactable());
    EXPECT_FALSE(button(3)->Button->interactable());
    EXPECT_EQ(button(3)->LevelText->text, "4");
}

TEST_F(LevelSelectionTest, TheSimpleListStartsTheLevelHalfASecondLater) {
    int loads = 0;
    SceneManager::AddToBuild("Game", [&](Scene&) { ++loads; });
    GameObject& loading = *GameObject::Create("Loading");
    loading.SetActive(false);
    auto* panel = loading.AddComponent<Animator>();
    auto* manager = GameObject::Create("Simple")->AddComponent<LevelSelectManager>();
    manager->menuPanelManager = Ref<MenuPanelManager>(menu);
    manager->LoadingPanel = Ref<Animator>(panel);
    Step();
    manager->SelectLevel(3);
    EXPECT_EQ(MApplication::CurrentLevel, 3);
    EXPECT_EQ(menu->GetCurrentPanel(), panel);
    // The level number and the loading panel are set at once, the load waits: none after 0.4
    // seconds, one by 0.6.
    StepSeconds(0.4);
    EXPECT_EQ(loads, 0);
    StepSeconds(0.2);
    EXPECT_EQ(loads, 1);
}

}  // namespace
