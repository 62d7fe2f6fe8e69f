/*
 * Builds small object worlds, advances them frame by frame with Step, and compares what ran with
 * an exact expected list or total. Probe appends its tagName and the callback's name to the shared
 * g_calls, so the order across several objects can be read back as one sequence; Counter only
 * counts its updates and Thrower fails in each of them. SetUp empties g_calls after the base
 * set-up, and a test that cares only about later callbacks clears it again once the world has
 * settled. The other tests put references, events, component queries and scene survivors through
 * the same stepped frames.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Probe : public Behaviour {
public:
    // Read afresh in each callback, so entries logged before a test assigns a name carry the
    // default p.
    std::string tagName = "p";

protected:
    void Awake() override { g_calls.push_back(tagName + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tagName + ".OnEnable"); }
    void Start() override { g_calls.push_back(tagName + ".Start"); }
    void Update() override { g_calls.push_back(tagName + ".Update"); }
    void OnDisable() override { g_calls.push_back(tagName + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tagName + ".OnDestroy"); }
};

class Thrower : public Behaviour {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

class Counter : public Behaviour {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

class LifecycleTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_calls.clear();
    }
    Probe* MakeProbe(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        Probe* p = go->AddComponent<Probe>();
        return p;
    }
};

}  // namespace

// The expected list must equal the whole of g_calls, including any "--" mark an act pushes to
// split what ran inside a call from what a later Step ran.
struct LifecycleCase {
    const char* name;
    std::function<void(LifecycleTest&)> act;
    std::vector<std::string> expected;
};

TEST_F(LifecycleTest, Sequences) {
    const std::vector<LifecycleCase> cases = {
        {"add to active object wakes at once",
         [](LifecycleTest& t) {
             GameObject* go = GameObject::Create("a");
             go->AddComponent<Probe>()->tagName = "a";
             t.Step(1);
         },
         // the name was set after Awake/OnEnable ran
         {"p.Awake", "p.OnEnable", "a.Start", "a.Update"}},
        {"deactivate through a parent, then reactivate",
         [](LifecycleTest& t) {
             GameObject* parent = GameObject::Create("parent");
             GameObject* child = GameObject::Create("child", &parent->transform());
             child->AddComponent<Probe>();
             t.Step(1);
             // Drops the first Awake, OnEnable and Start, so the expected list also proves that
             // Awake and Start do not run again on reactivation.
             g_calls.clear();
             parent->SetActive(false);
             g_calls.push_back("--");
             parent->SetActive(true);
             t.Step(1);
         },
         {"p.OnDisable", "--", "p.OnEnable", "p.Update"}},
        {"inactive object wakes on first activation",
         [](LifecycleTest& t) {
             GameObject* go = GameObject::Create("a");
             go->SetActive(false);
             // Nothing is logged here because the object is already inactive: the mark pushed next
             // is the first entry.
             go->AddComponent<Probe>();
             g_calls.push_back("--");
             go->SetActive(true);
             t.Step(1);
         },
         {"--", "p.Awake", "p.OnEnable", "p.Start", "p.Update"}},
        {"destroy runs disable then destroy at the end of the frame, twice is harmless",
         [](LifecycleTest& t) {
             GameObject* go = GameObject::Create("a");
             go->AddComponent<Probe>();
             t.Step(1);
             g_calls.clear();
             Object::Destroy(go);
             // The second request on an object already marked adds nothing, so one OnDisable and
             // one OnDestroy follow the mark even though two frames pass.
             Object::Destroy(go);
             g_calls.push_back("--");
             t.Step(2);
         },
         {"--", "p.OnDisable", "p.OnDestroy"}},
        {"disabled behaviour still wakes but is not enabled",
         [](LifecycleTest& t) {
             GameObject* go = GameObject::Create("a");
             go->SetActive(false);
             Probe* p = go->AddComponent<Probe>();
             // Awake follows the object's activation, while OnEnable and Start also wait for the
             // behaviour's own flag. The step before the mark therefore logs neither Start nor
             // Update.
             p->SetEnabled(false);
             go->SetActive(true);
             t.Step(1);
             g_calls.push_back("--");
             p->SetEnabled(true);
             t.Step(1);
         },
         {"p.Awake", "--", "p.OnEnable", "p.Start", "p.Update"}},
    };
    for (const auto& c : cases) {
        // Cleared after the previous row's restart rather than before it, so callbacks logged
        // while the old objects were torn down do not count in this row.
        g_calls.clear();
        c.act(*this);
        EXPECT_EQ(g_calls, c.expected) << c.name;
        RestartEngine();
    }
}

TEST_F(LifecycleTest, StartRunsOnceAfterTheWholeBatchBeforeFirstUpdate) {
    Templates::Register("Pair", [](GameObject& root) {
        // Unlike a plain add to an active object, the name set here already shows in the Awake
        // entry: the copy wakes only once the whole tree is built.
        root.AddComponent<Probe>()->tagName = "root";
        GameObject* child = GameObject::Create("child", &root.transform());
        child->AddComponent<Probe>()->tagName = "child";
    });
    Instantiate("Pair");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    // Both Starts come before either Update, root ahead of child, and the second frame adds only
    // two Updates.
    Step(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable",
                                                 "root.Start", "child.Start", "root.Update", "child.Update",
                                                 "root.Update", "child.Update"}));
}

TEST_F(LifecycleTest, RefReadsEmptyAfterDestructionEvenWhenTheSlotIsReused) {
    GameObject* go = GameObject::Create("a");
    Ref<Probe> ref(go->AddComponent<Probe>());
    Ref<GameObject> goRef(go);
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    // Gives the freed slots many chances to be taken again; an old reference must not resolve to a
    // newcomer.
    for (int i = 0; i < 50; ++i) GameObject::Create("new")->AddComponent<Probe>();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(goRef.get(), nullptr);
    // The key is already empty when it goes in, so hashing and comparing a Ref must not depend on
    // its object being alive.
    std::unordered_map<Ref<Probe>, int> asKey{{ref, 1}};
    EXPECT_EQ(asKey.count(ref), 1u);
}

TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersRun) {
    GameObject* bad = GameObject::Create("Bad Guy");
    // Made before the two counters so that its exception comes ahead of their turn in the walk.
    bad->AddComponent<Thrower>();
    Counter* a = GameObject::Create("a")->AddComponent<Counter>();
    Counter* b = GameObject::Create("b")->AddComponent<Counter>();
    Step(3);
    EXPECT_EQ(a->updates, 3);
    EXPECT_EQ(b->updates, 3);
    // Three frames give three entries: the failing behaviour stays in the walk and is not switched
    // off after its first exception.
    EXPECT_EQ(Log::CountContaining("Exception in Thrower.Update on 'Bad Guy': boom", LogLevel::Error), 3);
}

TEST_F(LifecycleTest, EventToleratesHandlersRemovingThemselvesAndOthers) {
    Event<> ev;
    int second = 0;
    // Declared ahead of the handlers because the first one captures both by reference, and s3 is
    // filled only afterwards.
    Subscription s1, s3;
    s1 = ev.Subscribe([&] {
        s1.Reset();
        s3.Reset();
    });
    auto s2 = ev.Subscribe([&] { ++second; });
    s3 = ev.Subscribe([&] { FAIL() << "removed before it was reached"; });
    ev.Invoke();
    EXPECT_EQ(second, 1);
    ev.Invoke();
    EXPECT_EQ(second, 2);

    GameObject* owner = GameObject::Create("owner");
    int ownerCalls = 0;
    ev.Listen(owner, [&] { ++ownerCalls; });
    Object::Destroy(owner);
    Step(1);
    ev.Invoke();
    EXPECT_EQ(ownerCalls, 0);
}

TEST_F(LifecycleTest, ComponentQueriesFollowOrderAndSkipInactive) {
    GameObject* root = GameObject::Create("root");
    GameObject* hidden = GameObject::Create("hidden", &root->transform());
    GameObject* deep = GameObject::Create("deep", &hidden->transform());
    hidden->SetActive(false);
    Counter* c = deep->AddComponent<Counter>();
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Counter>(true), c);
    // The upward search starts at the object itself, accepts a base type, and finds the component
    // although the object is inactive through its parent.
    EXPECT_EQ(deep->GetComponentInParent<Behaviour>(), c);
    EXPECT_EQ(root->transform().Find("hidden/deep"), &deep->transform());
    EXPECT_EQ(GameObject::Find("root/hidden"), nullptr);  // inactive
    hidden->SetActive(true);
    EXPECT_EQ(GameObject::Find("root/hidden/deep"), deep);
}

TEST_F(LifecycleTest, EventHandlersAddedOrClearedDuringARaise) {
    Event<int> ev;
    std::vector<int> seen;
    std::vector<Subscription> later;
    ev.Listen([&](int v) {
        seen.push_back(v);
        later.push_back(ev.Subscribe([&](int w) { seen.push_back(100 + w); }));
    });
    ev.Invoke(1);  // the added handler first runs next time
    EXPECT_EQ(seen, (std::vector<int>{1}));
    // The first handler pushes 2, then the one added during the previous raise pushes 100 + 2 =
    // 102. The handler added by this raise stays silent in turn.
    ev.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));

    Event<> clearing;
    int after = 0;
    clearing.Listen([&] { clearing.Clear(); });
    clearing.Listen([&] { ++after; });
    clearing.Invoke();  // cleared before it was reached: skipped, no crash
    clearing.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(clearing.empty());
}

TEST_F(LifecycleTest, ASurvivorChangedWhileASceneIsBuiltGetsItsCallbacks) {
    GameObject* keeper = GameObject::Create("keeper");
    Probe* p = keeper->AddComponent<Probe>();
    DontDestroyOnLoad(keeper);
    Step(1);
    g_calls.clear();
    Ref<Probe> added;
    engine().AddToBuild("Level", [&](Scene&) {
        p->SetEnabled(false);                   // an awake behaviour switches at once
        added = keeper->AddComponent<Probe>();  // a new one wakes with the batch
        g_calls.push_back("--built");
    });
    engine().LoadSceneNow(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "--built", "p.Awake", "p.OnEnable"}));
    Step(1);
    EXPECT_EQ(g_calls.back(), "p.Update");  // only the new one updates
    // Both Probes share the name p, so a count of two would mean that the disabled one had updated
    // as well.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.Update"), 1);
}

TEST_F(LifecycleTest, AComponentAddedToAnObjectOnItsWayOutGetsNoCallbacks) {
    GameObject* go = GameObject::Create("doomed");
    Object::Destroy(go);
    // The add still returns a real component, but it carries the pending mark at once. Having
    // never woken, it ends without OnDisable or OnDestroy too.
    Ref<Probe> late(go->AddComponent<Probe>());
    EXPECT_TRUE(late->IsPendingDestroy());
    Step(1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(late);
}
