// The quality levels: the memory tiers over a real manager and cameras, the
// static level calls, the settings screen and the button's subscription.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/quality/QualityControls.h"
#include "game/foundation/quality/QualityManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent::Quality;

namespace {

// A behaviour standing for the second traffic layer's spawner.
class SpawnerStandIn : public Behaviour {};

class QualityManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Subscribed before a test creates a manager, so the event raised while the manager wakes
        // is counted too.
        raised_ = QualityManager::updateQuality.Subscribe([this] { ++raised; });
    }
    static StoredSettings& Settings() { return StoredSettings::Current(); }
    int raised = 0;

private:
    Subscription raised_;
};

// One memory size in megabytes with the state the manager must reach: its tier, the stored and
// applied level, the view distance, and whether traffic and ads stay on.
struct TierCase {
    int ram;
    int tier;
    int quality;
    float farClip;
    bool traffic;
    bool ads;
};

class QualityManagerTiers : public QualityManagerTest, public testing::WithParamInterface<TierCase> {};

}  // namespace

TEST_P(QualityManagerTiers, MemoryPicksLevelViewDistanceAndWorldLoad) {
    const TierCase& c = GetParam();
    SystemInfo::OverrideMemory(c.ram);
    Settings().SetInt("quality", 3);  // every start overwrites the chosen level
    auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    auto* lens = GameObject::Create("LastHitCamera")->AddComponent<VirtualCamera>();
    GameObject* ai = GameObject::Create("AIController");
    auto* spawner = GameObject::Create("CreateAI")->AddComponent<SpawnerStandIn>();
    GameObject* ads = GameObject::Create("GadsmeInit");

    GameObject* go = GameObject::Create("QualityManager");
    // A component added to an active object wakes at once, and the tiers would then run with empty
    // references. The object stays inactive until the fields are filled.
    go->SetActive(false);
    auto* m = go->AddComponent<QualityManager>();
    m->playerCamera = Ref<Camera>(camera);
    m->lastHitCamera = Ref<VirtualCamera>(lens);
    m->aiController = Ref<GameObject>(ai);
    m->createAI = Ref<Behaviour>(spawner);
    m->gadsme = Ref<GameObject>(ads);
    go->SetActive(true);  // wakes: the tiers run right after the instance is set

    EXPECT_EQ(&QualityManager::Instance(), m);
    EXPECT_EQ(m->ram, c.ram);
    EXPECT_EQ(m->currentRam, c.tier);
    // The fallback of -1 is no valid level, so a key that was never written cannot pass for level
    // 0.
    EXPECT_EQ(Settings().GetInt("quality", -1), c.quality);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
    EXPECT_FLOAT_EQ(camera->farClipPlane, c.farClip);
    // Both cameras must get the same distance, or the view would change when one takes over from
    // the other.
    EXPECT_FLOAT_EQ(lens->lens.farClipPlane, c.farClip);
    EXPECT_EQ(ai->activeSelf(), c.traffic);
    EXPECT_EQ(spawner->enabled(), c.traffic);
    EXPECT_EQ(ads->activeSelf(), c.ads);
    EXPECT_EQ(raised, 1);
}

// Rows sit on both sides of the limits at 4500, 3500 and 2500, each of which belongs to the higher
// tier. Below 3500 the view shrinks from 1000 to 300 and ads go off; below 2500 traffic goes off
// too. Tiers 1 and 2 share level 0, so there the tier number alone tells them apart.
INSTANTIATE_TEST_SUITE_P(Tiers, QualityManagerTiers,
                         testing::Values(TierCase{6144, 5, 3, 1000.f, true, true},
                                         TierCase{4500, 5, 3, 1000.f, true, true},
                                         TierCase{4499, 4, 2, 1000.f, true, true},
                                         TierCase{3500, 4, 2, 1000.f, true, true},
                                         TierCase{3499, 3, 1, 300.f, true, false},
                                         TierCase{2500, 3, 1, 300.f, true, false},
                                         TierCase{2499, 2, 0, 300.f, false, false},
                                         TierCase{1499, 1, 0, 300.f, false, false},
                                         TierCase{0, 1, 0, 300.f, false, false}),
                         [](const testing::TestParamInfo<TierCase>& i) {
                             return std::to_string(i.param.ram) + "MB";
                         });

// The manager wakes inside AddComponent with no references set. 3000 MB falls in tier 3, so level
// 1 is still stored and applied and the event still raised.
TEST_F(QualityManagerTest, WithoutReferencesStillStoresAndApplies) {
    SystemInfo::OverrideMemory(3000);
    GameObject::Create("QualityManager")->AddComponent<QualityManager>();
    EXPECT_EQ(Settings().GetInt("quality", -1), 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(raised, 1);
}

TEST_F(QualityManagerTest, InstanceRaisesWhenThereIsNone) {
    try {
        QualityManager::Instance();
        // Without this line the test would pass when nothing is thrown, since the check on the
        // message sits in the handler.
        FAIL() << "no manager, yet an instance";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "QualityManager is not initialized");
    }
}

// Follows the event count through both overloads. The enumeration overload drops a level past
// Ultra before raising; the integer overload raises the event even for 7. The second argument
// decides whether the level is also handed to the engine.
TEST_F(QualityManagerTest, StaticCallsNeedNoInstance) {
    QualitySettings::SetQualityLevel(1);
    // Ultra is 3, so 4 is the first value past the range.
    QualityManager::ChangeQuality(static_cast<QualityLvls>(4), true);
    EXPECT_EQ(raised, 0) << "a level past Ultra does nothing";
    // With false the event is raised but the engine stays at level 1; the same call with true
    // moves it to 2.
    QualityManager::ChangeQuality(QualityLvls::High, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualityManager::ChangeQuality(QualityLvls::High, true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(raised, 2);

    // Raises the event without touching the engine, so the level stays 2.
    QualityManager::ChangeQuality(7, false);
    EXPECT_EQ(raised, 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualityManager::ChangeQuality(7, true);  // the engine refuses it with a log line
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_GE(Log::CountContaining("level 7 is out of range"), 1);
}

namespace {

class QualityValuesTest : public QualityManagerTest {
protected:
    // The settings screen as the menu builds it: text, four markers, ApplyNow on.
    QualityValues& Screen(int stored) {
        Settings().SetInt("quality", stored);
        Canvas& canvas = ui::CreateCanvas("Settings");
        GameObject* go = GameObject::Create("QualityValues", &canvas.transform());
        // Kept inactive until the text and all four markers are in place, because the component
        // shows the stored level when it wakes.
        go->SetActive(false);
        auto* v = go->AddComponent<QualityValues>();
        v->ApplyNow = true;
        v->text = Ref<Text>(&ui::CreateText("Text", *canvas.rectTransform(), {0.5f, 0.5f}, {}, {200, 50}, ""));
        // Pointers to the fields let the loop fill them in the same order as the names.
        Ref<GameObject>* markers[] = {&v->Low, &v->Medium, &v->High, &v->Ultra};
        const char* names[] = {"Low", "Medium", "High", "Ultra"};
        for (int i = 0; i < 4; ++i) *markers[i] = Ref<GameObject>(GameObject::Create(names[i]));
        go->SetActive(true);
        return *v;
    }
    // Joins the names of the lit markers, each followed by a space. One lit marker gives "Low ",
    // none gives "", and two at once would show up as "Low High ", so the checks also catch a
    // marker left on.
    static std::string Shown(const QualityValues& v) {
        std::string s;
        const Ref<GameObject>* markers[] = {&v.Low, &v.Medium, &v.High, &v.Ultra};
        for (const auto* m : markers) s += (*m)->activeSelf() ? (*m)->name + " " : "";
        return s;
    }
};

}  // namespace

TEST_F(QualityValuesTest, NextWrapsStoresAndShowsTheLevel) {
    QualityValues& v = Screen(3);
    EXPECT_EQ(v.text->text, "ULTRA");
    EXPECT_EQ(Shown(v), "Ultra ");
    // Calling by name also proves that the method is registered for the scene's buttons, which a
    // direct call would not.
    Receivers::Call(v, "NextQuality");  // as the arrow does
    EXPECT_EQ(Settings().GetInt("quality", -1), 0);
    EXPECT_EQ(v.text->text, "LOW");
    EXPECT_EQ(Shown(v), "Low ");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Starting from LOW, four steps go through all the levels and wrap from ULTRA back to LOW.
    const char* expected[] = {"MEDIUM", "HIGH", "ULTRA", "LOW"};
    for (const char* name : expected) {
        v.NextQuality();
        EXPECT_EQ(v.text->text, name);
    }
}

// Stepping back from 0 wraps to 3 and applies it, but the stored level stays 0, whereas
// NextQuality stores its result.
TEST_F(QualityValuesTest, PreviousWrapsWithoutStoring) {
    QualityValues& v = Screen(0);
    // Taken after the screen is built, so events raised during its wake do not distort the count.
    const int raisedBefore = raised;
    Receivers::Call(v, "PreviousQuality");
    EXPECT_EQ(v.text->text, "ULTRA");
    EXPECT_EQ(Shown(v), "Ultra ");
    EXPECT_EQ(Settings().GetInt("quality", -1), 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(raised, raisedBefore + 1);
}

// ApplyNow is on, yet a stored 7 neither raises the event nor moves the engine from level 1.
TEST_F(QualityValuesTest, AStoredLevelOutsideTheFourShowsNoMarkerAndAppliesNothing) {
    QualitySettings::SetQualityLevel(1);
    QualityValues& v = Screen(7);
    EXPECT_EQ(Shown(v), "");
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

// The component wakes here without a text or markers, so it also has to cope with empty
// references.
TEST_F(QualityValuesTest, NothingStoredReadsUltra) {
    Settings().DeleteKey("quality");
    GameObject* go = GameObject::Create("QualityValues");
    auto* v = go->AddComponent<QualityValues>();
    EXPECT_EQ(v->currentQuality, 3);
}

TEST_F(QualityManagerTest, QualityButtonSetsItsLevelAndStopsListeningWhenDestroyed) {
    // The fixture itself listens to the event, so the counts are compared with this starting value
    // and not with zero.
    const size_t before = QualityManager::updateQuality.count();
    GameObject* go = GameObject::Create("QualityButton");
    auto* b = go->AddComponent<QualityButton>();
    b->QualityLvl = QualityLvls::Mid;
    b->ApplyNow = true;
    EXPECT_EQ(QualityManager::updateQuality.count(), before + 1);
    Receivers::Call(*b, "SetQualityLvl");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(raised, 1);
    Object::Destroy(go);
    // Destroy is completed as the frame runs, so the subscription is checked after one step.
    Step(1);
    EXPECT_EQ(QualityManager::updateQuality.count(), before);
}

TEST_F(QualityManagerTest, QualitySliderSetsItsChildSliderRange) {
    Canvas& canvas = ui::CreateCanvas("Settings");
    GameObject* go = GameObject::Create("QualitySlider", &canvas.transform());
    // The slider is looked up among the children on waking, so the child has to be attached before
    // the object becomes active.
    go->SetActive(false);
    Slider& child = ui::CreateSlider("Slider", *canvas.rectTransform(), {0.5f, 0.5f}, {}, {300, 40});
    child.transform().SetParent(&go->transform());
    auto* s = go->AddComponent<QualitySlider>();
    go->SetActive(true);
    EXPECT_EQ(s->slider.get(), &child);
    EXPECT_FLOAT_EQ(child.minValue, 100.f);
    EXPECT_FLOAT_EQ(child.maxValue, 650.f);
    const size_t listening = QualityManager::updateQuality.count();
    Object::Destroy(go);
    Step(1);
    // One listener fewer shows that the component gave up its own subscription and left the
    // fixture's alone.
    EXPECT_EQ(QualityManager::updateQuality.count(), listening - 1);
}
