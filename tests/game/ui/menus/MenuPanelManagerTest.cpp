// The panel switcher: one animated panel open at a time, "Open" set on the
// panel OpenPanel shows, the return to the first panel.
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/GameObject.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Makes bare animated panels and a manager that opens the first of them when it starts, on the
// first Step. Being shown and having Open set are separate here: OpenPanel leaves a panel with
// both, SwitchPanel shows it with Open false.
class MenuPanelManagerTest : public test::HeadlessTest {
protected:
    Animator& Panel(const char* name, bool shown) {
        // Static, so it is parsed once and shared by the panels; it carries just the Open flag,
        // false by default.
        static auto controller = AnimatorController::Parse(
            R"({"parameters":[{"name":"Open","type":"bool","default":false}],
                "layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})",
            "test");
        GameObject& g = *GameObject::Create(name);
        Animator& a = *g.AddComponent<Animator>();
        a.SetController(controller);
        g.SetActive(shown);
        return a;
    }
    static bool Open(Animator& a) { return a.gameObject().activeSelf() && a.GetBool("Open"); }
    MenuPanelManager& Manager(Animator* first) {
        auto& m = *GameObject::Create("Menu")->AddComponent<MenuPanelManager>();
        // Set before the first Step, in which the manager starts and opens it.
        m.FirstOpen = Ref<Animator>(first);
        return m;
    }
};

TEST_F(MenuPanelManagerTest, StartOpensTheFirstPanel) {
    Animator& main = Panel("Main", true);
    MenuPanelManager& m = Manager(&main);
    Step();
    EXPECT_EQ(m.GetCurrentPanel(), &main);
    EXPECT_TRUE(Open(main));
}

TEST_F(MenuPanelManagerTest, OpeningTheOpenPanelChangesNothing) {
    Animator& main = Panel("Main", true);
    Animator& shop = Panel("Shop", false);
    MenuPanelManager& m = Manager(&main);
    Step();
    m.OpenPanel(&shop);
    EXPECT_FALSE(main.gameObject().activeSelf());
    EXPECT_TRUE(Open(shop));
    // The second call must not close the panel or bring the first one back, as SwitchPanel would.
    m.OpenPanel(&shop);
    EXPECT_TRUE(Open(shop));
    EXPECT_EQ(m.GetCurrentPanel(), &shop);
    EXPECT_FALSE(main.gameObject().activeSelf());
}

TEST_F(MenuPanelManagerTest, SwitchingToTheOpenPanelReturnsToTheFirstWithOpenCleared) {
    Animator& main = Panel("Main", true);
    Animator& shop = Panel("Shop", false);
    MenuPanelManager& m = Manager(&main);
    Step();
    m.OpenPanel(&shop);
    // Switching to the panel already open works as a toggle: it closes and the first one returns.
    // Open was set on that one at the start, so false here means it was cleared.
    m.SwitchPanel(&shop);
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_FALSE(shop.GetBool("Open"));
    EXPECT_EQ(m.GetCurrentPanel(), &main);
    EXPECT_TRUE(main.gameObject().activeSelf());
    EXPECT_FALSE(main.GetBool("Open"));
}

TEST_F(MenuPanelManagerTest, SwitchingToAnotherPanelShowsItWithOpenCleared) {
    Animator& main = Panel("Main", true);
    Animator& shop = Panel("Shop", false);
    MenuPanelManager& m = Manager(&main);
    Step();
    m.SwitchPanel(&shop);
    // Main had Open set by the start, so both halves are checked: it is hidden and its flag is
    // cleared.
    EXPECT_FALSE(main.gameObject().activeSelf());
    EXPECT_FALSE(main.GetBool("Open"));
    EXPECT_TRUE(shop.gameObject().activeSelf());
    EXPECT_FALSE(shop.GetBool("Open"));
    EXPECT_EQ(m.GetCurrentPanel(), &shop);
}

}  // namespace
