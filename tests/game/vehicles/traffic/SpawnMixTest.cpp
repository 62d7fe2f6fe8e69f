// The traffic's spawn mixes: normalizing, the plain and the distance merge,
// weighted draws on the engine's seeded Random, car and police lists, and
// the dummy driver per car model; degenerate mixes log and stay sane.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/vehicles/traffic/CarList.h"
#include "game/vehicles/traffic/VehicleDriversWeight.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using Game::Traffic::Chance;
using Game::Traffic::PrefabDistribution;

// Gives each test three named templates and a seeded generator. Mix builds a distribution from
// name and weight pairs, the test merges, normalizes or draws from it, and PercentOf looks a
// template's share up again. Draws come from the engine's global Random, so their results depend
// on the seed and on how many draws came before.
class SpawnMixTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::Random::InitState(1234);
        for (const char* n : {"A", "B", "C"}) templates[n] = GameObject::Create(n);
    }

    PrefabDistribution Mix(std::initializer_list<std::pair<const char*, float>> chances) {
        PrefabDistribution d;
        // at() throws for a name that SetUp did not create, so a misspelt template cannot slip in
        // as an empty reference.
        for (const auto& [n, p] : chances) d.Chances.push_back(Chance{Ref<GameObject>(templates.at(n)), p});
        return d;
    }
    // The percent of template `n` in `d` (NaN when it has no chance there).
    float PercentOf(const PrefabDistribution& d, const char* n) {
        for (const Chance& c : d.Chances)
            if (c.Prefab.get() == templates.at(n)) return c.Percent;
        // NaN fails every comparison, so a chance that is missing altogether cannot pass for one
        // of 0 percent.
        return NAN;
    }

    std::map<std::string, GameObject*> templates;
};

struct NormalizeCase {
    std::vector<float> weights;
    std::vector<float> expected;
    bool warns;
};

class NormalizeTest : public SpawnMixTest, public testing::WithParamInterface<NormalizeCase> {};

TEST_P(NormalizeTest, RescalesToHundredRoundedToHundredths) {
    const NormalizeCase& c = GetParam();
    PrefabDistribution d;
    // Every weight uses the same template: Normalize works entry by entry and does not merge
    // repeats, so the count stays the same.
    for (float w : c.weights) d.Chances.push_back(Chance{Ref<GameObject>(templates.at("A")), w});
    // Cleared first so that the count below holds only what Normalize logs.
    engine::Log::ClearCapture();
    d.Normalize();
    ASSERT_EQ(d.Chances.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(d.Chances[i].Percent, c.expected[i]) << i;
    EXPECT_EQ(engine::Log::CountContaining("left unchanged", engine::LogLevel::Warning), c.warns ? 1 : 0);
}

// Each weight becomes weight / sum * 100, rounded to two decimals. The rounding error is not
// handed out again: three equal weights give 33.33 each, 99.99 together. 1 and 7 give 12.5 and
// 87.5, which need no rounding. A sum of 0 keeps the weights and logs a warning, while an empty
// mix passes silently.
INSTANTIATE_TEST_SUITE_P(Weights, NormalizeTest,
                         testing::Values(NormalizeCase{{1, 1, 1}, {33.33f, 33.33f, 33.33f}, false},
                                         NormalizeCase{{1, 2}, {33.33f, 66.67f}, false},
                                         NormalizeCase{{3, 1}, {75, 25}, false},
                                         NormalizeCase{{0.5f}, {100}, false},
                                         NormalizeCase{{1, 7}, {12.5f, 87.5f}, false},  // halves stay
                                         NormalizeCase{{0, 0}, {0, 0}, true},           // sum 0: no NaN
                                         NormalizeCase{{}, {}, false}));

TEST_F(SpawnMixTest, AverageDistributionMergesPerTemplateInFirstOrder) {
    // A template absent from a mix counts as 0 there: A gets (50 + 100) / 2 = 75 and B gets (50 +
    // 0) / 2 = 25.
    PrefabDistribution merged = PrefabDistribution::AverageDistribution({Mix({{"A", 50}, {"B", 50}}), Mix({{"A", 100}})});
    ASSERT_EQ(merged.Chances.size(), 2u);
    EXPECT_EQ(merged.Chances[0].Prefab.get(), templates["A"]);
    EXPECT_FLOAT_EQ(merged.Chances[0].Percent, 75.f);
    EXPECT_FLOAT_EQ(merged.Chances[1].Percent, 25.f);
    EXPECT_TRUE(PrefabDistribution::AverageDistribution({}).Chances.empty());
}

TEST_F(SpawnMixTest, DistanceMergeWeighsByInverseDistanceAndZeroesTinyChances) {
    const PrefabDistribution a = Mix({{"A", 1}}), b = Mix({{"B", 3}});
    // The keys are the addresses of the mixes, so these have to outlive the merge. Each mix counts
    // with 1 / distance, here 1 and 0.5.
    engine::OrderedMap<const PrefabDistribution*, float> two{{&a, 1.f}, {&b, 2.f}};
    PrefabDistribution merged = PrefabDistribution::AverageDistanceDistribution(two);
    // 1 / 1.5 = 66.67 percent. The raw weights of 1 and 3 play no part because each mix is brought
    // to 100 percent first; otherwise B would come out ahead with 1.5 to 1.
    EXPECT_FLOAT_EQ(PercentOf(merged, "A"), 66.67f);
    EXPECT_FLOAT_EQ(PercentOf(merged, "B"), 33.33f);

    // 5 % at distance 50 next to markers at 1 and 2 weighs 0.02 / 1.52: 0.066.
    const PrefabDistribution far = Mix({{"A", 95}, {"C", 5}});
    engine::OrderedMap<const PrefabDistribution*, float> three{{&a, 1.f}, {&b, 2.f}, {&far, 50.f}};
    merged = PrefabDistribution::AverageDistanceDistribution(three);
    // The tiny chance stays in the list with 0 percent; had it been removed, PercentOf would give
    // NaN and this line would fail.
    EXPECT_FLOAT_EQ(PercentOf(merged, "C"), 0.f);
    // The dropped 0.066 is shared out again, since without that the two would add up to about
    // 99.93. The tolerance leaves room for rounding to hundredths.
    EXPECT_NEAR(PercentOf(merged, "A") + PercentOf(merged, "B"), 100.f, 0.011f);
    EXPECT_GT(PercentOf(merged, "A"), 66.67f);  // the far marker's 95 % of A counts
}

TEST_F(SpawnMixTest, DistanceMergeLeavesOutMarkersAtNoDistance) {
    const PrefabDistribution a = Mix({{"A", 1}}), b = Mix({{"B", 1}});
    engine::Log::ClearCapture();
    // A distance of 0 has no inverse, so that marker is skipped with a warning and the rest are
    // merged as if it were not there.
    engine::OrderedMap<const PrefabDistribution*, float> withZero{{&a, 0.f}, {&b, 2.f}};
    PrefabDistribution merged = PrefabDistribution::AverageDistanceDistribution(withZero);
    ASSERT_EQ(merged.Chances.size(), 1u);
    EXPECT_FLOAT_EQ(PercentOf(merged, "B"), 100.f);
    EXPECT_EQ(engine::Log::CountContaining("left out of the merge", engine::LogLevel::Warning), 1);

    // Negative distances are left out too. When no marker remains the result is an empty mix, the
    // same as for no markers at all.
    engine::OrderedMap<const PrefabDistribution*, float> none{{&a, 0.f}, {&b, -1.f}};
    EXPECT_TRUE(PrefabDistribution::AverageDistanceDistribution(none).Chances.empty());
    EXPECT_TRUE(PrefabDistribution::AverageDistanceDistribution({}).Chances.empty());
}

TEST_F(SpawnMixTest, DrawsFollowTheWeightsAndSkipZeroChances) {
    // The zero chance stands first, where a draw that accepts a running sum of 0 would pick it by
    // mistake.
    const PrefabDistribution d = Mix({{"A", 0}, {"B", 25}, {"C", 75}});
    std::map<GameObject*, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[d.GetRandomPrefab()];
    EXPECT_EQ(drawn[templates["A"]], 0);
    // The expected count is 4000 * 0.25 = 1000 with a standard deviation of about 27, so 120 is
    // more than four deviations and still catches a wrong weight.
    EXPECT_NEAR(drawn[templates["B"]], 1000, 120);
    EXPECT_NEAR(drawn[templates["C"]], 3000, 120);

    // The same seed draws the same templates.
    engine::Random::InitState(7);
    std::vector<GameObject*> first;
    for (int i = 0; i < 20; ++i) first.push_back(d.GetRandomPrefab());
    // Going back to the same seed has to replay the sequence, so the draw may depend on nothing
    // but the generator and the weights.
    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(d.GetRandomPrefab(), first[static_cast<size_t>(i)]);
}

TEST_F(SpawnMixTest, DegenerateDrawsGiveTheLastChanceOrNone) {
    // All weights 0: the draw always hits the total, which is the last chance.
    EXPECT_EQ(Mix({{"A", 0}, {"B", 0}}).GetRandomPrefab(), templates["B"]);
    engine::Log::ClearCapture();
    // An empty mix gives null and a warning, so a caller has to check the result before using it.
    EXPECT_EQ(PrefabDistribution{}.GetRandomPrefab(), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("empty mix", engine::LogLevel::Warning), 1);
}

TEST_F(SpawnMixTest, StatusForLogListsEveryChance) {
    // One line per chance in list order, with two decimals and a line break after the last one
    // too.
    EXPECT_EQ(Mix({{"A", 33.33f}, {"B", 66.67f}}).GetStatusForLog(), "33.33% - A\n66.67% - B\n");
}

class SpawnListsTest : public test::VehicleTest {
protected:
    static Game::Vehicle::DrivableVehicle* CarTemplate() {
        // The component on the car's prototype, not on a spawned car: the driver table below
        // refers to a model by this template.
        return engine::Templates::Prototype(kCar)->GetComponent<Game::Vehicle::DrivableVehicle>();
    }
};

TEST_F(SpawnListsTest, CarListDrawsEveryCarAndNoneWhenEmpty) {
    engine::Random::InitState(3);
    CarList list;
    std::vector<GameObject*> cars;
    for (int i = 0; i < 3; ++i) {
        GameObject* g = GameObject::Create("Car" + std::to_string(i));
        g->SetActive(false);
        list.Add(Ref<Game::Vehicle::DrivableVehicle>(g->AddComponent<Game::Vehicle::DrivableCar>()));
        cars.push_back(g);
    }
    std::map<GameObject*, int> drawn;
    for (int i = 0; i < 600; ++i) ++drawn[&list.GetRandomVehicle()->gameObject()];
    // Each car has the same odds: 600 / 3 = 200 draws with a standard deviation of about 11.5, so
    // 50 leaves ample room.
    for (GameObject* g : cars) EXPECT_NEAR(drawn[g], 200, 50);
    EXPECT_EQ(CarList{}.GetRandomVehicle(), nullptr);
}

TEST_F(SpawnListsTest, PoliceListByStarClampsToTheLists) {
    Game::Traffic::CopsSpawnLists cops;
    for (int i = 0; i < 3; ++i) cops.m_Details.push_back(std::make_shared<Game::Traffic::SpawnVehicleList>());
    const struct {
        int stars;
        int list;
    } cases[] = {{-2, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}};
    // The index is the star count minus 1, held between 0 and the last list: 2 stars give list 1,
    // while -2 and 0 give list 0 and 5 gives list 2.
    for (const auto& c : cases)
        EXPECT_EQ(cops.GetListByStar(c.stars), cops.m_Details[static_cast<size_t>(c.list)].get()) << c.stars;
    engine::Log::ClearCapture();
    // With no lists there is nothing to clamp to, so the answer is null with a warning.
    EXPECT_EQ(Game::Traffic::CopsSpawnLists{}.GetListByStar(2), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("no police lists", engine::LogLevel::Warning), 1);
}

TEST_F(SpawnListsTest, DriverPerCarModelFallsBackToTheDefault) {
    using Game::Vehicle::DummyDriver;
    auto driverTemplate = [](const char* name) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(false);
        return g->AddComponent<DummyDriver>();
    };
    DummyDriver* fallback = driverTemplate("DefaultDriver");
    DummyDriver* gangster = driverTemplate("Gangster");
    // Has no DummyDriver component, so a draw that lands on it cannot supply a driver.
    GameObject* noDriver = GameObject::Create("NotADriver");
    GameObject* otherModel = GameObject::Create("OtherCar");
    otherModel->SetActive(false);
    auto* other = otherModel->AddComponent<Game::Vehicle::DrivableCar>();

    GameObject* weights = GameObject::Create("Weights");
    auto* w = weights->AddComponent<Game::Traffic::VehicleDriversWeight>();
    w->DefaultDriver = Ref<DummyDriver>(fallback);
    Game::Traffic::VehicleDistribution forCar{Ref<Game::Vehicle::DrivableVehicle>(CarTemplate()), {}};
    // The only chance in its mix, so the draw is certain and the test needs no seed.
    forCar.Distribution.Chances = {{Ref<GameObject>(&gangster->gameObject()), 100.f}};
    w->VehicleDistributions.push_back(forCar);
    Game::Traffic::VehicleDistribution forOther{Ref<Game::Vehicle::DrivableVehicle>(other), {}};
    forOther.Distribution.Chances = {{Ref<GameObject>(noDriver), 100.f}};
    w->VehicleDistributions.push_back(forOther);

    // The lookup finds the entry for the model, draws from its mix and takes the DummyDriver of
    // the drawn template. If any of these steps yields nothing, DefaultDriver is returned, as the
    // next checks show.
    EXPECT_EQ(w->GetVehicleDriver(CarTemplate()), gangster);
    EXPECT_EQ(w->GetVehicleDriver(other), fallback);    // drawn template has no DummyDriver
    EXPECT_EQ(w->GetVehicleDriver(nullptr), fallback);  // unknown model
    // With the table emptied, even the model that had its own driver a moment ago gets the
    // default.
    w->VehicleDistributions.clear();
    EXPECT_EQ(w->GetVehicleDriver(CarTemplate()), fallback);
}

}  // namespace
