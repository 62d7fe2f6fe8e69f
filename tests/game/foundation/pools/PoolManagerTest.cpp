/*
 * Checks the object pool through a manager built afresh for each PoolTest case, with small
 * templates whose components record what reaches them. A get takes a vacant object from a pool's
 * holder or makes one, activates it and calls Init; a return runs the registered callbacks,
 * deactivates the object, calls DeInit and parks it again. Refills and delayed returns happen as
 * frames pass, so the cases step the engine between a call and its later effect. Components write
 * to the shared g_calls, which SetUp clears to keep one case's entries out of the next.
 */
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Templates.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

using namespace Game::GlobalComponent;
using engine::GameObject;
using engine::Templates;
using engine::Vec3;

namespace {

std::vector<std::string> g_calls;

class InitA final : public engine::Behaviour, public IInitable {
public:
    int inits = 0, deInits = 0;
    // Both start at the opposite of what the cases expect, so a call that never comes fails the
    // check too.
    bool activeAtInit = false, activeAtDeInit = true;
    void Init() override {
        ++inits;
        activeAtInit = gameObject().activeInHierarchy();
        g_calls.push_back("A.Init");
    }
    void DeInit() override {
        ++deInits;
        activeAtDeInit = gameObject().activeInHierarchy();
        g_calls.push_back("A.DeInit");
    }
};

class InitB final : public engine::Behaviour, public IInitable {
public:
    int inits = 0, deInits = 0;
    void Init() override {
        ++inits;
        g_calls.push_back("B.Init");
    }
    void DeInit() override {
        ++deInits;
        g_calls.push_back("B.DeInit");
    }
};

// Faulty lists this component before InitA, so a raise that stopped the loop would leave InitA
// uncalled.
class FailingInit final : public engine::Behaviour, public IInitable {
public:
    void Init() override { throw std::runtime_error("init failed"); }
    void DeInit() override { throw std::runtime_error("deinit failed"); }
};

class Marker final : public engine::Behaviour {};

class Pinger final : public engine::Behaviour {
public:
    int pings = 0, routineTicks = 0;
    // Invoke finds Ping by its text name, so it must be entered here; the base call keeps the
    // receivers Behaviour itself declares.
    static void DeclareReceivers(engine::ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("Ping", &Pinger::Ping);
    }
    void Ping() { ++pings; }
    engine::Routine TickLater() {
        co_await engine::Seconds(1.0);
        ++routineTicks;
    }
};

// A named method of an object, unlike a lambda, gives PoolEvent a target and method that can be
// compared, which is what the duplicate check needs.
class Listener final : public engine::Behaviour {
public:
    int heard = 0;
    GameObject* last = nullptr;
    void OnReturn(GameObject* obj) {
        ++heard;
        last = obj;
    }
};

// Catches GameError only; another exception type escapes and fails the case. When nothing is
// raised the text returned matches no expected message, so a missing error shows up in the
// comparison.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const engine::GameError& e) {
        return e.what();
    }
    return "(no error)";
}

class PoolTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        options.fixedDeltaTime = 0.02;
        frameDelta = 0.02;  // one fixed step per frame; refill ticks 30 frames apart
        HeadlessTest::SetUp();
        g_calls.clear();
        Templates::Register("Crate", [](GameObject&) {});
        Templates::Register("Drone", [](GameObject& g) {
            g.AddComponent<InitA>();
            g.AddComponent<Marker>();
            g.AddComponent<InitB>();
        });
        Templates::Register("Twin", [](GameObject& g) {
            g.AddComponent<InitA>();
            g.AddComponent<InitA>();
        });
        Templates::Register("Faulty", [](GameObject& g) {
            g.AddComponent<FailingInit>();
            g.AddComponent<InitA>();
        });
        Templates::Register("Pinger", [](GameObject& g) { g.AddComponent<Pinger>(); });
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        Step();  // starts the manager; its first refill tick comes with this step
    }
    PoolManager& pools() { return PoolManager::Instance(); }
    GameObject* Get(const char* name) { return pools().GetFromPool(std::string(name)); }
    // Vacant objects are children of this holder, while handed-out ones have no parent, so its
    // child count is the number vacant.
    GameObject* Holder(const char* name) { return GameObject::Find(std::string("PoolManager/") + name + "_Pool"); }
};

}  // namespace

TEST_F(PoolTest, TheFirstGetMakesThePoolWithTwoAndHandsOutTheLast) {
    GameObject* obj = pools().GetFromPool(std::string("Crate"), Vec3{1, 2, 3}, engine::Quat::Euler({0, 90, 0}));
    // The pool is made with two objects, one of which goes out at once, so one stays vacant. As
    // the pool is not empty, no refill is queued.
    EXPECT_EQ(pools().TotalItemsCount, 2);
    EXPECT_EQ(pools().ItemInUseCount, 1);
    EXPECT_EQ(pools().VacantCount("Crate"), 1);
    EXPECT_EQ(pools().ConfigOf("Crate")->ItemsInUse, 1);
    EXPECT_TRUE(pools().FillRequests().empty());

    EXPECT_EQ(obj->name, "Crate(Clone)");
    EXPECT_EQ(Templates::TemplateOf(*obj), "Crate");
    EXPECT_TRUE(obj->activeInHierarchy());
    EXPECT_EQ(obj->parent(), nullptr);
    EXPECT_NEAR(obj->transform().position().y, 2.f, 1e-5);
    EXPECT_NEAR(obj->transform().eulerAngles().y, 90.f, 1e-3);
    EXPECT_EQ(pools().PrefabOf(obj), Templates::Prototype("Crate"));

    GameObject* holder = Holder("Crate");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform().childCount(), 1);
    GameObject& vacant = holder->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(vacant.activeSelf());
    EXPECT_LT(vacant.instanceId(), obj->instanceId());  // the last made went out
    EXPECT_EQ(pools().PrefabOf(&vacant), nullptr);
}

// The first get makes two and takes one; the second takes the other and so queues the refill. One
// object per tick then brings three vacant, 2 + 3 = 5 in total.
TEST_F(PoolTest, TakingTheLastVacantQueuesARefillOfThreeServedOnePerTick) {
    Get("Crate");
    Get("Crate");
    ASSERT_EQ(pools().FillRequests().size(), 1u);
    EXPECT_EQ(pools().FillRequests().front().ToFillCount, 3);
    EXPECT_EQ(pools().VacantCount("Crate"), 0);

    std::vector<int> grewOnFrame;
    int vacant = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        Step();
        if (pools().VacantCount("Crate") != vacant) {
            vacant = pools().VacantCount("Crate");
            grewOnFrame.push_back(frame);
        }
    }
    EXPECT_EQ(vacant, 3);
    ASSERT_EQ(grewOnFrame.size(), 3u);
    // The distance to the first tick depends on how long ago the last one came, so it is just
    // bounded; from there on the spacing is exact.
    EXPECT_LE(grewOnFrame[0], 30);
    EXPECT_EQ(grewOnFrame[1] - grewOnFrame[0], 30);  // 0.6 s
    EXPECT_EQ(grewOnFrame[2] - grewOnFrame[1], 30);
    EXPECT_TRUE(pools().FillRequests().empty());
    EXPECT_EQ(pools().TotalItemsCount, 5);
}

TEST_F(PoolTest, AGetFromAnEmptyPoolMakesOneAtOnce) {
    GameObject* a = Get("Crate");
    GameObject* b = Get("Crate");
    GameObject* c = Get("Crate");
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    // Two from the pool's creation plus one made for the third get. That get also leaves nothing
    // vacant, so it queues its own request beside the second get's.
    EXPECT_EQ(pools().TotalItemsCount, 3);
    EXPECT_EQ(pools().VacantCount("Crate"), 0);
    EXPECT_EQ(pools().FillRequests().size(), 2u);  // every get that emptied the pool queued one
}

TEST_F(PoolTest, AtTheLimitAGetFailsAndTheRefillDropsTheRequest) {
    // Filling the pool with 100 up front puts it at its limit and keeps gets from growing it:
    // vacant stays above zero until the hundredth get, which queues the one request.
    pools().InitPoolingPrefab(Templates::Prototype("Crate"), 100);
    std::vector<GameObject*> out;
    for (int i = 0; i < 100; ++i) out.push_back(Get("Crate"));
    ASSERT_EQ(pools().FillRequests().size(), 1u);  // the hundredth get emptied the pool
    Get("Drone");
    Get("Drone");  // a request for another pool, behind the first
    ASSERT_EQ(pools().FillRequests().size(), 2u);
    const int made = pools().TotalItemsCount;

    // A full pool raises the same message as a missing one, so the text alone does not tell the
    // two apart.
    EXPECT_EQ(ErrorOf([&] { Get("Crate"); }), "No such pool named Crate");
    EXPECT_EQ(pools().TotalItemsCount, made);

    StepSeconds(0.6);  // one tick: the request of the full pool is dropped, nothing made
    ASSERT_EQ(pools().FillRequests().size(), 1u);
    EXPECT_EQ(pools().FillRequests().front().Config->name, "Drone");
    EXPECT_EQ(pools().TotalItemsCount, made);
    StepSeconds(0.6);  // the next tick serves the other pool
    EXPECT_EQ(pools().VacantCount("Drone"), 1);
    EXPECT_EQ(pools().TotalItemsCount, made + 1);

    // A full pool still serves what it gets back: the returned object goes out again without a new
    // one being made.
    EXPECT_TRUE(pools().ReturnToPool(out[5]));
    EXPECT_EQ(Get("Crate"), out[5]);
}

TEST_F(PoolTest, OnlyTemplatesCanBePooled) {
    GameObject* copy = Get("Crate");
    EXPECT_EQ(ErrorOf([&] { pools().GetFromPool(copy); }), "Prefab based objects are only allowed");
    GameObject* plain = engine::Instantiate("Drone");
    EXPECT_EQ(ErrorOf([&] { pools().InitPoolingPrefab(plain, 2); }), "Prefab based objects are only allowed");
    EXPECT_FALSE(pools().HasPool("Drone(Clone)"));
}

TEST_F(PoolTest, NamesWithoutAPoolFail) {
    const Vec3 at = Vec3::zero();
    const auto none = engine::Quat::identity();
    EXPECT_EQ(ErrorOf([&] { pools().GetFromPoolNotInitable("Nothing", at, none); }), "No such pool named Nothing");
    // a get by pool name never makes the pool
    EXPECT_EQ(ErrorOf([&] { pools().GetFromPoolNotInitable("Crate", at, none); }), "No such pool named Crate");
    EXPECT_FALSE(pools().HasPool("Crate"));
    // GetFromPool by name would make the pool from a template, so it fails here because no
    // template has this name either.
    EXPECT_EQ(ErrorOf([&] { Get("Unregistered"); }), "No such pool named Unregistered");
}

struct InitCase {
    const char* templateName;
    int callsEach;  // Init (and DeInit) calls each initable component gets per hand-out
};

TEST_F(PoolTest, InitableComponentsHearTheHandOutAndTheReturn) {
    // a template listing one initable type twice has both its components called twice
    for (const InitCase& c : {InitCase{"Drone", 1}, InitCase{"Twin", 2}, InitCase{"Faulty", 1}}) {
        SCOPED_TRACE(c.templateName);
        GameObject* obj = Get(c.templateName);
        std::vector<InitA*> counters = obj->GetComponents<InitA>();
        ASSERT_FALSE(counters.empty());
        for (InitA* a : counters) {
            EXPECT_EQ(a->inits, c.callsEach);
            // Init sees an active object and DeInit an inactive one: activation comes before the
            // first and deactivation before the second.
            EXPECT_TRUE(a->activeAtInit);
        }
        EXPECT_TRUE(pools().ReturnToPool(obj));
        for (InitA* a : counters) {
            EXPECT_EQ(a->deInits, c.callsEach);
            EXPECT_FALSE(a->activeAtDeInit);
        }
    }
    // component order; a raising Init or DeInit is reported and the others still run
    g_calls.clear();
    pools().ReturnToPool(Get("Drone"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Init", "B.Init", "A.DeInit", "B.DeInit"}));
    EXPECT_EQ(engine::Log::CountContaining("FailingInit.Init on", engine::LogLevel::Error), 1);
    EXPECT_EQ(engine::Log::CountContaining("FailingInit.DeInit on", engine::LogLevel::Error), 1);
}

TEST_F(PoolTest, BeforeReturnCallbacksRunLastFirstOnTheNextReturnOnly) {
    GameObject* obj = Get("Crate");
    std::vector<std::string> order;
    // A is added first and B after it, so B runs first. B raises, and finding A in order
    // afterwards shows that one failing callback does not end the walk.
    EXPECT_TRUE(pools().AddBeforeReturnEvent(obj, [&](GameObject*) { order.push_back("A"); }));
    EXPECT_TRUE(pools().AddBeforeReturnEvent(obj, [&](GameObject* o) {
        order.push_back("B");
        EXPECT_TRUE(o->activeSelf());  // still handed out
        throw std::runtime_error("callback failed");
    }));
    auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
    // the same target and method registered twice is kept once
    EXPECT_TRUE(pools().AddBeforeReturnEvent(obj, PoolEvent(listener, &Listener::OnReturn)));
    EXPECT_TRUE(pools().AddBeforeReturnEvent(obj, PoolEvent(listener, &Listener::OnReturn)));

    EXPECT_TRUE(pools().ReturnToPool(obj));
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(listener->last, obj);
    EXPECT_EQ(engine::Log::CountContaining("callback failed", engine::LogLevel::Error), 1);

    // The same object again, handed out anew: the earlier return used up its callbacks, so a
    // second return adds nothing to order or heard.
    ASSERT_EQ(Get("Crate"), obj);
    EXPECT_TRUE(pools().ReturnToPool(obj));
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(listener->heard, 1);

    // only handed-out objects take callbacks
    EXPECT_FALSE(pools().AddBeforeReturnEvent(obj, [&](GameObject*) { order.push_back("C"); }));
    EXPECT_FALSE(pools().AddBeforeReturnEvent(static_cast<GameObject*>(nullptr), [](GameObject*) {}));
}

TEST_F(PoolTest, ReturnsOfObjectsThatAreNotHandedOut) {
    GameObject* obj = Get("Drone");
    InitA* a = obj->GetComponent<InitA>();
    int heard = 0;
    pools().AddBeforeReturnEvent(obj, [&](GameObject*) { ++heard; });
    EXPECT_TRUE(pools().ReturnToPool(obj));
    // already vacant under the manager: true, and nothing runs
    EXPECT_TRUE(pools().ReturnToPool(obj));
    EXPECT_EQ(a->deInits, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(pools().VacantCount("Drone"), 2);
    EXPECT_EQ(pools().ItemInUseCount, 0);
    EXPECT_EQ(pools().ConfigOf("Drone")->ItemsInUse, 0);

    EXPECT_FALSE(pools().ReturnToPool(GameObject::Create("Stranger")));
    EXPECT_FALSE(pools().ReturnToPool(engine::Instantiate("Drone")));
    EXPECT_FALSE(pools().ReturnToPool(static_cast<GameObject*>(nullptr)));
    // Unlike a direct return, a delayed one is refused for an object that is already vacant.
    EXPECT_FALSE(pools().ReturnToPoolWithDelay(obj, 1.f));
}

TEST_F(PoolTest, GetItemInUseGivesTheEarliestHandOutsFirst) {
    std::vector<GameObject*> drones;
    for (int i = 0; i < 5; ++i) {
        drones.push_back(Get("Drone"));
        Get("Crate");  // no Marker: skipped
    }
    auto marker = [&](int i) { return drones[i]->GetComponent<Marker>(); };
    std::array<Marker*, 2> two{};
    EXPECT_EQ(pools().GetItemInUse<Marker>(two), 2);
    EXPECT_EQ(two[0], marker(0));
    EXPECT_EQ(two[1], marker(1));

    pools().ReturnToPool(drones[1]);
    EXPECT_EQ(pools().GetItemInUse<Marker>(two), 2);
    EXPECT_EQ(two[0], marker(0));
    EXPECT_EQ(two[1], marker(2));

    // Five Drones minus the returned one leaves four. The return value is the number found, and
    // the slots beyond it hold null.
    std::array<Marker*, 8> all{};
    EXPECT_EQ(pools().GetItemInUse<Marker>(all), 4);
    EXPECT_EQ(all[3], marker(4));
    EXPECT_EQ(all[4], nullptr);
}

TEST_F(PoolTest, ADelayedReturnTakesBackOnlyTheHandOutItWasMadeFor) {
    GameObject* obj = Get("Crate");
    EXPECT_TRUE(pools().ReturnToPoolWithDelay(obj, 1.f));
    StepSeconds(0.9);
    EXPECT_TRUE(pools().IsInUse(obj));
    StepSeconds(0.2);
    EXPECT_FALSE(pools().IsInUse(obj));

    // returned and handed out to a new owner meanwhile: the old delayed return is stale
    ASSERT_EQ(Get("Crate"), obj);
    EXPECT_TRUE(pools().ReturnToPoolWithDelay(obj, 1.f));
    pools().ReturnToPool(obj);
    ASSERT_EQ(Get("Crate"), obj);
    // 1.5 s runs past the old 1 s delay, so the pending return had its chance; it must not match
    // on the object alone but on the particular hand-out.
    StepSeconds(1.5);
    EXPECT_TRUE(pools().IsInUse(obj));
    EXPECT_TRUE(obj->activeSelf());
}

TEST_F(PoolTest, AReturnAskedForFromABeforeReturnCallbackParksTheObjectOnce) {
    GameObject* obj = Get("Drone");
    InitA* a = obj->GetComponent<InitA>();
    bool nested = false;
    // The inner call returns true without parking the object a second time, as its return is
    // already under way. Parking it twice would let the next two gets give one object to two
    // owners.
    pools().AddBeforeReturnEvent(obj, [&](GameObject* o) { nested = pools().ReturnToPool(o); });
    const int vacant = pools().VacantCount("Drone");
    EXPECT_TRUE(pools().ReturnToPool(obj));
    EXPECT_TRUE(nested);
    EXPECT_EQ(pools().VacantCount("Drone"), vacant + 1);
    EXPECT_EQ(a->deInits, 1);
    EXPECT_EQ(pools().ItemInUseCount, 0);
    // two owners get two objects
    EXPECT_NE(Get("Drone"), Get("Drone"));
}

TEST_F(PoolTest, AVacantObjectDestroyedByOthersIsReplaced) {
    GameObject* obj = Get("Crate");
    GameObject* holder = Holder("Crate");
    ASSERT_EQ(holder->transform().childCount(), 1);
    engine::Object::Destroy(&holder->transform().GetChild(0)->gameObject());
    Step();
    GameObject* next = Get("Crate");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, obj);
    EXPECT_TRUE(next->activeSelf());
    // Two at the pool's creation plus the replacement; the destroyed one is not taken off this
    // count.
    EXPECT_EQ(pools().TotalItemsCount, 3);
    EXPECT_EQ(engine::Log::CountContaining("destroyed by other code", engine::LogLevel::Warning), 1);
}

TEST_F(PoolTest, HandedOutObjectsDestroyedByTheirUsersAreWrittenOffAtTheLimit) {
    pools().InitPoolingPrefab(Templates::Prototype("Crate"), 100);
    std::vector<GameObject*> out;
    for (int i = 0; i < 100; ++i) out.push_back(Get("Crate"));
    for (int i = 0; i < 10; ++i) engine::Object::Destroy(out[i]);
    Step();
    EXPECT_NE(Get("Crate"), nullptr);
    // 100 handed out - 10 destroyed + 1 newly made = 91. Without the write-off the pool would stay
    // full and the get above would raise.
    EXPECT_EQ(pools().ItemInUseCount, 91);
    EXPECT_EQ(pools().ConfigOf("Crate")->ItemsInUse, 91);
    EXPECT_EQ(engine::Log::CountContaining("written off", engine::LogLevel::Warning), 1);
}

TEST_F(PoolTest, AReturnedObjectLosesItsLastOwnersPendingCalls) {
    GameObject* obj = Get("Pinger");
    Pinger* p = obj->GetComponent<Pinger>();
    p->Invoke("Ping", 0.5f);
    p->StartRoutine(p->TickLater());
    pools().ReturnToPool(obj);
    ASSERT_EQ(Get("Pinger"), obj);
    // Two seconds cover both the 0.5 s Invoke and the 1 s routine, so zero counts mean that the
    // return cancelled them, not that they were still due.
    StepSeconds(2.0);
    EXPECT_EQ(p->pings, 0);
    EXPECT_EQ(p->routineTicks, 0);
    // the new owner's own calls run
    p->Invoke("Ping", 0.5f);
    StepSeconds(1.0);
    EXPECT_EQ(p->pings, 1);
}

TEST_F(PoolTest, TypedGetsAndReturnsByComponent) {
    GameObject* proto = Templates::Prototype("Drone");
    Marker* m = pools().GetFromPool(proto->GetComponent<Marker>());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(&m->gameObject(), proto);
    EXPECT_TRUE(pools().IsInUse(&m->gameObject()));
    InitB* b = pools().GetFromPool<InitB>(proto, Vec3{0, 5, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->inits, 1);
    EXPECT_NEAR(b->transform().position().y, 5.f, 1e-5);
    InitA* a = pools().GetFromPoolNotInitable<InitA>("Drone", Vec3::zero(), engine::Quat::identity());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pools().ReturnToPool(a));  // a component stands for its object
    EXPECT_EQ(a->deInits, 1);
    EXPECT_EQ(pools().ItemInUseCount, 2);
}

TEST_F(PoolTest, TheDebugRecordListsHandedOutObjects) {
    pools().IsDebug = true;
    GameObject* a = Get("Crate");
    GameObject* b = Get("Crate");
    StepSeconds(10.1);
    // The list follows hand-out order and is brought up to date as time passes, so the case waits
    // about ten seconds after a change before comparing.
    EXPECT_EQ(pools().DebugArray, (std::vector<engine::Ref<GameObject>>{a, b}));
    pools().ReturnToPool(a);
    StepSeconds(10.0);
    EXPECT_EQ(pools().DebugArray, (std::vector<engine::Ref<GameObject>>{b}));
}

// No manager is made in SetUp here, which the missing-manager error needs.
class PoolInstanceTest : public test::HeadlessTest {};

TEST_F(PoolInstanceTest, IsFoundInTheSceneOrRaisesTheGamesMessage) {
    EXPECT_EQ(ErrorOf([] { PoolManager::Instance(); }), "PoolManager is not initialized");
    auto* manager = GameObject::Create("Pools")->AddComponent<PoolManager>();
    // The manager is found although no frame has run since it was added, so the lookup does not
    // depend on its start, and the failed lookup before it is not remembered.
    EXPECT_EQ(&PoolManager::Instance(), manager);
}
