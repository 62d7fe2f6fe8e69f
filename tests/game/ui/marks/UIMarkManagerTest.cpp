// The HUD's screen marks: placement in the inner rectangle, hiding by
// distance, dialog and target state, and dynamic marks added and removed
// (also during the pass, and of types the list does not hold).
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/ui/marks/UIMarkManager.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using Game::UI::MarkContainer;
using Game::UI::MarkDetails;
using Game::UI::MarkListBase;
using Game::UI::UIMarkManager;
using Game::UI::UIMarkView;
using Game::UI::UIMarkViewBase;

namespace {

constexpr float kW = 1920.f, kH = 1080.f;

// World x and y are the viewport point, z the depth (negative behind, mirrored).
UiView ViewportView() {
    UiView v;
    v.pixelRect = {0.f, 0.f, kW, kH};
    // Scales x and y to pixels, so {0.5, 0.5} lands on (960, 540). The depth passes through
    // unchanged, and its sign tells front from behind.
    v.worldToScreen = [](Vec3 w) { return Vec3{w.x * kW, w.y * kH, w.z}; };
    return v;
}

// The target is a viewport point with a depth, the expected value a viewport point; the name is
// printed when a case fails.
struct PlaceCase {
    const char* name;
    Vec3 target;
    Vec2 expected;
};

class MarkPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(MarkPlacement, StaysInsideTheInnerRectangle) {
    const PlaceCase& c = GetParam();
    // The rectangle is given as x, y, width and height, so its borders lie at 0.1 and 0.9 on both
    // axes.
    Vec2 p = UIMarkManager::PlaceViewport(ViewportView(), c.target, {}, {0.1f, 0.1f, 0.8f, 0.8f}, {0.5f, 0.5f});
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.name;
}

// A target behind the viewer is mirrored and then pushed out to a border: 0.8 becomes 0.2, which
// is inside the rectangle, yet the mark must go to 0.1. Straight behind, the mirrored point is the
// centre itself and gives no direction, so the lower border is used.
INSTANTIATE_TEST_SUITE_P(
    Targets, MarkPlacement,
    testing::Values(PlaceCase{"in front, inside: unchanged", {0.3f, 0.6f, 5.f}, {0.3f, 0.6f}},
                    PlaceCase{"in front, right of the view: the right border", {1.5f, 0.5f, 5.f}, {0.9f, 0.5f}},
                    PlaceCase{"behind, projected on the right: the left border", {0.8f, 0.5f, -5.f}, {0.1f, 0.5f}},
                    PlaceCase{"straight behind: the lower border, not the centre", {0.5f, 0.5f, -5.f},
                              {0.5f, 0.1f}}));

class MarksTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Every camera gets the test view, so world positions in these tests can be read as
        // viewport points.
        es().viewResolver = [](Camera*) { return std::optional<UiView>(ViewportView()); };
        manager = GameObject::Create("UIMarks")->AddComponent<UIMarkManager>();
        manager->m_MarkParent = Ref<Transform>(&root().transform());
        auto list = std::make_shared<MarkListBase>();
        MarkDetails kill;
        kill.markType = "Kill";
        kill.color = Color{1.f, 0.f, 0.f, 1.f};
        // A hide distance of 0 means that nearness does not hide the mark.
        kill.hideDistance = 0.f;
        list->Add(kill);
        manager->m_MarksData = list;
        prefab = MakeView<UIMarkViewBase>("MarkSimple");
        prefab->gameObject().SetActive(false);
        manager->m_UIMarkSimplePrefab = Ref<GameObject>(&prefab->gameObject());
        viewer = GameObject::Create("Players");
        viewer->AddComponent<Game::Character::PlayerInteractionsManager>();
    }
    // Builds the parts that both kinds of view share; the distance label is added only in
    // StaticMark.
    template <class V>
    V* MakeView(const char* name) {
        RectTransform& r = ui::CreateRect(name, root(), {0.f, 0.f}, {}, {40.f, 40.f});
        r.SetPivot({0.5f, 0.5f});
        auto* view = r.gameObject().AddComponent<V>();
        view->m_CanvasGroup = Ref<CanvasGroup>(r.gameObject().AddComponent<CanvasGroup>());
        view->m_Image = Ref<Image>(r.gameObject().AddComponent<Image>());
        return view;
    }
    Transform* Target(Vec3 at) {
        GameObject* t = GameObject::Create("Target");
        t->transform().SetPosition(at);
        return &t->transform();
    }
    // Makes a view with its own hide distance and puts it in as the manager's one static mark. The
    // container and the target are set before the mark is activated, and a later call replaces
    // both.
    UIMarkView* StaticMark(Transform* target, float hideDistance) {
        UIMarkView* view = MakeView<UIMarkView>("StaticMark");
        view->m_DistanceLabel = Ref<Text>(&ui::CreateText("Distance", *view->Rect(), {}, {}, {80.f, 30.f}, ""));
        view->gameObject().SetActive(false);
        MarkDetails details;
        details.hideDistance = hideDistance;
        manager->m_StaticMark = MarkContainer(view, nullptr, details);
        manager->TargetStaticMark = Ref<Transform>(target);
        manager->ActivateStaticMark(true);
        return view;
    }
    UIMarkManager* manager = nullptr;
    UIMarkViewBase* prefab = nullptr;
    GameObject* viewer = nullptr;  // the player stands at the origin
};

TEST_F(MarksTest, TheStaticMarkHidesWithinItsDistanceAndLabelsWholeMetres) {
    struct Case {
        float hideDistance;
        Vec3 target;
        bool hidden;
        const char* label;
    };
    // The player is at the origin, so the depth makes up nearly all of the distance. About 2.1 is
    // within 3, so that mark hides and its label stays empty; about 12.4 is cut to 12; with a hide
    // distance of 0 a mark about 1.2 away stays visible.
    for (const Case& c : {Case{3.f, {0.5f, 0.5f, 2.f}, true, ""}, Case{3.f, {0.3f, 0.6f, 12.4f}, false, "12 M"},
                          Case{0.f, {0.5f, 0.5f, 1.f}, false, "1 M"}}) {
        UIMarkView* view = StaticMark(Target(c.target), c.hideDistance);
        Step();
        EXPECT_EQ(view->hidden(), c.hidden) << c.hideDistance << " at " << c.target.z;
        EXPECT_EQ(view->m_DistanceLabel->text, c.label);
        if (!c.hidden) {
            // For the second case this is 0.3 * 1920 = 576 pixels.
            EXPECT_NEAR(view->Rect()->GetScreenCenter().x, c.target.x * kW, 0.5f);
        }
        // Switches the mark off before its view is destroyed, so the manager is not left with an
        // active mark whose view is gone.
        manager->ActivateStaticMark(false);
        Object::Destroy(&view->gameObject());
    }
}

TEST_F(MarksTest, TheLabelIsWrittenOnlyWhenTheWholeMetresChange) {
    UIMarkView* view = StaticMark(Target({0.5f, 0.5f, 12.2f}), 3.f);
    Step();
    ASSERT_EQ(view->m_DistanceLabel->text, "12 M");
    // A text the manager would not write itself: it survives only as long as the label is left
    // alone.
    view->m_DistanceLabel->text = "touched";
    // Still 12 whole metres, since the distance is cut and not rounded; 13.1 below is the first
    // change of the number.
    manager->TargetStaticMark->SetPosition({0.5f, 0.5f, 12.9f});
    Step();
    EXPECT_EQ(view->m_DistanceLabel->text, "touched");
    manager->TargetStaticMark->SetPosition({0.5f, 0.5f, 13.1f});
    Step();
    EXPECT_EQ(view->m_DistanceLabel->text, "13 M");
}

TEST_F(MarksTest, AnOpenDialogWindowHidesEveryMark) {
    UIMarkView* stat = StaticMark(Target({0.5f, 0.5f, 10.f}), 3.f);
    UIMarkManager::MarkPtr kill = manager->AddDinamicMark(Target({0.4f, 0.5f, 10.f}), "Kill");
    GameObject* dialog = GameObject::Create("Dialog");
    // A new GameObject is active, so the dialog counts as open until it is switched off below.
    manager->m_DialogWindow = Ref<GameObject>(dialog);
    Step();
    EXPECT_TRUE(stat->hidden());
    EXPECT_TRUE(kill->mark->hidden());
    dialog->SetActive(false);
    Step();
    EXPECT_FALSE(stat->hidden());
    EXPECT_FALSE(kill->mark->hidden());
}

TEST_F(MarksTest, ADynamicMarkTakesItsTypesLookAndHidesWithItsTarget) {
    // In front of the viewer but beyond the right edge, so the mark is held at the border, 0.9 *
    // 1920 = 1728 pixels, and is not hidden.
    Transform* target = Target({1.5f, 0.5f, 10.f});
    UIMarkManager::MarkPtr kill = manager->AddDinamicMark(target, "Kill");
    ASSERT_TRUE(kill && kill->mark);
    EXPECT_EQ(kill->mark->IconColor(), (Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(kill->MinDistanceView, 0.f);
    EXPECT_EQ(kill->mark->transform().parent(), &root().transform());
    Step();
    EXPECT_FALSE(kill->mark->hidden());
    EXPECT_NEAR(kill->mark->Rect()->GetScreenCenter().x, 0.9f * kW, 0.5f) << "on the right border";
    // The target still exists and is only inactive; that alone must hide its mark.
    target->gameObject().SetActive(false);
    Step();
    EXPECT_TRUE(kill->mark->hidden());
}

TEST_F(MarksTest, ARemovedMarkLeavesABlankThatTheNextPassDrops) {
    UIMarkManager::MarkPtr a = manager->AddDinamicMark(Target({0.4f, 0.5f, 10.f}), "Kill");
    UIMarkManager::MarkPtr b = manager->AddDinamicMark(Target({0.6f, 0.5f, 10.f}), "Kill");
    // Taken before the removal, so the check on the view does not rely on what the container still
    // holds.
    GameObject* viewB = &b->mark->gameObject();
    manager->RemoveDinamicMarks(b);
    // Removal empties the slot but keeps the list's length, so a pass that is walking the list
    // keeps its positions. The next pass closes the gap.
    ASSERT_EQ(manager->m_DinamicMarks.size(), 2u);
    EXPECT_EQ(manager->m_DinamicMarks[1], nullptr);
    EXPECT_FALSE(b->target);
    EXPECT_TRUE(viewB->IsPendingDestroy());
    Step();
    ASSERT_EQ(manager->m_DinamicMarks.size(), 1u);
    EXPECT_EQ(manager->m_DinamicMarks[0], a);

    // A container that was never added, and a null one, must leave the list as it is.
    auto stranger = std::make_shared<MarkContainer>();
    manager->RemoveDinamicMarks(stranger);
    manager->RemoveDinamicMarks(nullptr);
    EXPECT_EQ(manager->m_DinamicMarks.size(), 1u);
}

TEST_F(MarksTest, AnUnlistedTypeGetsTheFirstMarkOrAPlainOneAndOneLogLine) {
    Log::ClearCapture();
    UIMarkManager::MarkPtr m1 = manager->AddDinamicMark(Target({0.5f, 0.5f, 10.f}), "Wanted");
    UIMarkManager::MarkPtr m2 = manager->AddDinamicMark(Target({0.5f, 0.5f, 10.f}), "Wanted");
    ASSERT_TRUE(m1->mark);
    EXPECT_EQ(m1->mark->IconColor(), (Color{1.f, 0.f, 0.f, 1.f})) << "the list's first entry";
    // Two marks of the same unlisted type give one warning, so a type asked for again does not
    // fill the log.
    EXPECT_EQ(Log::CountContaining("\"Wanted\"", LogLevel::Warning), 1);

    // With an empty list there is no first entry to fall back on, so the mark gets white and a
    // hide distance of 0, and is still shown.
    manager->m_MarksData = std::make_shared<MarkListBase>();
    UIMarkManager::MarkPtr plain = manager->AddDinamicMark(Target({0.5f, 0.5f, 10.f}), "Escort");
    ASSERT_TRUE(plain->mark);
    EXPECT_EQ(plain->mark->IconColor(), Color::white());
    EXPECT_EQ(plain->MinDistanceView, 0.f);
    Step();
    EXPECT_FALSE(plain->mark->hidden());
}

}  // namespace
