// Routines and delayed calls that pull the floor from under themselves: a
// routine that stops, hides or destroys its own host, a wait condition that
// ends its own routine, delayed calls scheduled and cancelled from inside one.
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class ReentrantRoutineTest : public test::HeadlessTest {};

}  // namespace

// ---------------------------------------------------------------------------
// Routines

namespace {

// Routines that each disturb their own host or the set of running routines at a known point. The
// counter shows how far a body got before it ended.
class Runner : public Behaviour {
public:
    int steps = 0;
    bool childEnded = false;
    // Assigned by the test once StartRoutine has returned, which is soon enough because
    // StopsItself suspends before it reads the handle.
    RoutineHandle self;
    Routine StopsItself() {
        ++steps;
        co_await NextFrame();
        // The call returns into the running body, which goes on to its next wait and is not
        // resumed from there.
        StopRoutine(self);
        co_await NextFrame();
        ++steps;  // never
    }
    Routine DeactivatesHost() {
        ++steps;
        co_await NextFrame();
        gameObject().SetActive(false);
        co_await NextFrame();
        ++steps;  // never
    }
    Routine DestroysHostNow() {
        co_await NextFrame();
        // Counted before the destruction, since the counter is a member of the host.
        ++steps;
        Object::DestroyImmediate(&gameObject());
        co_await NextFrame();  // the host is gone: no member may be touched from here
    }
    Routine Throws() {
        ++steps;
        co_await NextFrame();
        // Thrown after a resume, so it comes up inside a frame rather than in StartRoutine. The
        // test then steps on and expects the host to be alive.
        throw std::runtime_error("routine failed");
    }
    Routine Child() {
        co_await Frames(2);
        childEnded = true;
    }
    Routine StartsOthers() {
        // The same child runs twice, once on its own and once awaited. The body runs at once, so
        // this starts a routine while StartRoutine for the outer one is still at work.
        StartRoutine(Child());
        co_await Child();
        ++steps;
    }
};

}  // namespace

TEST_F(ReentrantRoutineTest, RoutinesThatUndermineThemselves) {
    struct Case {
        const char* name;
        std::function<void(Runner&)> start;
        // Expected count, or -1 when the host itself must be gone and there is no counter to read.
        int steps;
    };
    const std::vector<Case> cases = {
        {"stops itself", [](Runner& r) { r.self = r.StartRoutine(r.StopsItself()); }, 1},
        {"deactivates its host", [](Runner& r) { r.StartRoutine(r.DeactivatesHost()); }, 1},
        {"destroys its host at once", [](Runner& r) { r.StartRoutine(r.DestroysHostNow()); }, -1},
        {"throws", [](Runner& r) { r.StartRoutine(r.Throws()); }, 1},
        {"starts others", [](Runner& r) { r.StartRoutine(r.StartsOthers()); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("runner");
        Runner* r = go->AddComponent<Runner>();
        // Becomes null when the component is destroyed, which the raw pointer cannot show.
        Ref<Runner> ref(r);
        c.start(*r);
        // More frames than the longest routine needs, so a body that wrongly goes on past its end
        // has time to show it.
        Step(6);
        if (c.steps >= 0) {
            ASSERT_TRUE(ref.get());
            EXPECT_EQ(ref->steps, c.steps);
            // Clears the host away so that it takes no part in the frames of the next case.
            Object::DestroyImmediate(go);
        } else {
            EXPECT_FALSE(ref.get());
        }
    }
}

TEST_F(ReentrantRoutineTest, RoutineHostedOnAnotherObjectSurvivesTheObjectItWorksOn) {
    GameObject* manager = GameObject::Create("manager");
    Runner* host = manager->AddComponent<Runner>();
    GameObject* pooled = GameObject::Create("pooled");
    Ref<GameObject> pooledRef(pooled);
    bool ranAfter = false;
    // Takes parameters instead of captures: a coroutine keeps its parameters in its own frame,
    // while captures stay in the lambda object and are lost with it. The flag is a reference to a
    // local of the test, which outlives the steps.
    auto body = [](Ref<GameObject> target, bool& flag) -> Routine {
        co_await NextFrame();
        if (GameObject* g = target.get()) Object::Destroy(g);
        // Destroy is deferred, so the target is looked up again only after frames have passed.
        co_await Frames(2);
        flag = target.get() == nullptr;
    };
    host->StartRoutine(body(pooledRef, ranAfter));
    // One frame plus two for the waits, and one to spare.
    Step(4);
    EXPECT_TRUE(ranAfter);
    // and the other way round: the host's own object goes while the routine waits
    GameObject* other = GameObject::Create("other");
    Runner* otherHost = other->AddComponent<Runner>();
    bool never = false;
    auto waits = [](bool& flag) -> Routine {
        co_await Frames(2);
        flag = true;
    };
    otherHost->StartRoutine(waits(never));
    // The routine is still in its two-frame wait; four steps would have finished it if the host's
    // end did not stop it.
    Object::Destroy(other);
    Step(4);
    EXPECT_FALSE(never);
}

// ---------------------------------------------------------------------------
// Delayed calls

namespace {

class Caller : public Behaviour {
public:
    int ticks = 0;
    int pings = 0;
    // What a tick does besides counting; each case puts its own disturbance here.
    std::function<void(Caller&)> onTick;
    void Tick() {
        ++ticks;
        if (onTick) {
            // Runs a copy because the hook may destroy this component and onTick with it, and a
            // std::function must not be destroyed while it runs. Nothing of this object is touched
            // after the call.
            auto hook = onTick;
            hook(*this);
        }
    }
    void Ping() { ++pings; }
    static void DeclareReceivers(ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("Tick", &Caller::Tick);
        t.Add("Ping", &Caller::Ping);
    }
};

}  // namespace

TEST_F(ReentrantRoutineTest, DelayedCallsScheduledAndCancelledFromInsideOne) {
    struct Case {
        const char* name;
        std::function<void(Caller&)> setup;
        // A negative ping count means at least two. Where the object is destroyed neither count is
        // compared, since the component that held them is gone.
        int ticks, pings;
        bool destroyed;
    };
    const std::vector<Case> cases = {
        {"re-invokes itself",
         [](Caller& c) {
             c.onTick = [](Caller& self) {
                 // The first tick comes from the setup. Ticks 1 and 2 each schedule another and
                 // tick 3 does not, so the count ends at 3.
                 if (self.ticks < 3) self.Invoke("Tick", 0.f);
             };
             c.Invoke("Tick", 0.f);
         },
         3, 0, false},
        {"repeating cancels itself",
         [](Caller& c) {
             c.onTick = [](Caller& self) {
                 // The cancel comes from inside the repeating call itself. Half a second has room
                 // for about ten ticks, so a schedule put back after the call would show as more
                 // than 2.
                 if (self.ticks == 2) self.CancelInvoke("Tick");
             };
             c.InvokeRepeating("Tick", 0.f, 0.05f);
         },
         2, 0, false},
        {"repeating cancels then restarts",
         [](Caller& c) {
             c.onTick = [](Caller& self) {
                 if (self.ticks == 1) {
                     // Without a name this drops every pending call, including the one now
                     // running. The Ping scheduled next must survive that, while Tick stays at 1.
                     self.CancelInvoke();
                     self.InvokeRepeating("Ping", 0.f, 0.05f);
                 }
             };
             c.InvokeRepeating("Tick", 0.f, 0.05f);
         },
         1, -1, false},
        {"destroys its own object",
         [](Caller& c) {
             // The destruction is deferred, so the component still exists when the hook returns,
             // with a repeat and a Ping outstanding.
             c.onTick = [](Caller& self) { Object::Destroy(&self.gameObject()); };
             c.InvokeRepeating("Tick", 0.f, 0.01f);
             c.Invoke("Ping", 0.05f);
         },
         1, 0, true},
        {"destroys its own object at once",
         [](Caller& c) {
             c.onTick = [](Caller& self) { Object::DestroyImmediate(&self.gameObject()); };
             // A frame is about 0.0167 s, so some 16 ticks are due in one. The first destroys the
             // caller, and the rest must not run on it.
             c.InvokeRepeating("Tick", 0.f, 0.001f);  // would catch up many times
             // Due at once as well, so a second call is pending on the component when the tick
             // destroys it.
             c.Invoke("Ping", 0.f);
         },
         -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("caller");
        Caller* caller = go->AddComponent<Caller>();
        Ref<Caller> ref(caller);
        c.setup(*caller);
        StepSeconds(0.5);
        if (c.destroyed) {
            EXPECT_FALSE(ref.get());
            // The object is already gone, so there is nothing to count or clean up.
            continue;
        }
        ASSERT_TRUE(ref.get());
        EXPECT_EQ(ref->ticks, c.ticks);
        if (c.pings >= 0) EXPECT_EQ(ref->pings, c.pings);
        else EXPECT_GE(ref->pings, 2);
        Object::DestroyImmediate(go);
    }
}


// A wait condition with a side effect: once satisfied it hides or destroys
// the routine's own host, which stops the routine while its condition runs.
TEST_F(ReentrantRoutineTest, WaitConditionThatEndsItsOwnRoutine) {
    struct Case {
        const char* name;
        // Run from inside the wait condition, on the object that hosts the waiting routine.
        std::function<void(GameObject&)> effect;
    };
    const Case cases[] = {
        {"deactivates the host", [](GameObject& g) { g.SetActive(false); }},
        {"destroys the host at once", [](GameObject& g) { Object::DestroyImmediate(&g); }},
        {"stops every routine of the host",
         [](GameObject& g) { g.GetComponent<Runner>()->StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("watcher");
        Runner* host = go->AddComponent<Runner>();
        Ref<GameObject> ref(go);
        bool resumed = false;
        int checks = 0;
        auto body = [](GameObject* g, const Case* k, int& n, bool& after) -> Routine {
            co_await Until([g, k, &n] {
                // The first check fails, so the routine is really waiting when the second one ends
                // it.
                if (++n < 2) return false;
                // This may destroy the routine that owns the running condition, so nothing
                // captured is read after it. The condition still returns true, and that must not
                // resume the body.
                k->effect(*g);
                return true;
            });
            after = true;
        };
        host->StartRoutine(body(go, &c, checks, resumed));
        Step(4);
        // Four frames allow more checks; exactly two shows that a stopped routine is no longer
        // polled.
        EXPECT_EQ(checks, 2);
        EXPECT_FALSE(resumed);
        if (GameObject* g = ref.get()) Object::DestroyImmediate(g);
    }
}

// A routine waits on a routine run by another object that then goes away.
TEST_F(ReentrantRoutineTest, AwaitingARoutineWhoseHostIsDestroyed) {
    GameObject* worker = GameObject::Create("worker");
    Runner* w = worker->AddComponent<Runner>();
    GameObject* boss = GameObject::Create("boss");
    Runner* b = boss->AddComponent<Runner>();
    auto forever = []() -> Routine {
        while (true) co_await NextFrame();
    };
    // The handle belongs to a routine hosted by the worker, while the one awaiting it is hosted by
    // the boss.
    RoutineHandle job = w->StartRoutine(forever());
    bool resumed = false;
    auto waiter = [](RoutineHandle h, bool& flag) -> Routine {
        co_await h;
        flag = true;
    };
    b->StartRoutine(waiter(job, resumed));
    Step(2);
    EXPECT_FALSE(resumed);
    // The job has no end of its own, so only the loss of its host can finish it.
    Object::Destroy(worker);
    Step(3);
    // A routine ended with its host counts as finished for whoever awaits it; otherwise the waiter
    // would hang for good.
    EXPECT_TRUE(resumed);
}

TEST_F(ReentrantRoutineTest, DelayedCallsOnHiddenDisabledAndDyingComponents) {
    struct Case {
        const char* name;
        // Applied once the call is already scheduled, so each case changes the state of a
        // component with a call pending.
        std::function<void(Caller&)> after;
        int ticks;
    };
    const Case cases[] = {
        {"disabled", [](Caller& c) { c.SetEnabled(false); }, 1},
        {"object hidden", [](Caller& c) { c.gameObject().SetActive(false); }, 1},
        {"destroyed", [](Caller& c) { Object::Destroy(&c); }, 0},
        {"object destroyed", [](Caller& c) { Object::Destroy(&c.gameObject()); }, 0},
        {"scheduled again after Destroy",
         [](Caller& c) {
             c.onTick = nullptr;
             Object::Destroy(&c.gameObject());
             // Scheduled on an object already marked for destruction; neither this call nor the
             // earlier one may run.
             c.Invoke("Tick", 0.f);
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* go = GameObject::Create("caller");
        Caller* c = go->AddComponent<Caller>();
        Ref<Caller> ref(c);
        auto ticks = std::make_shared<int>(0);  // outlives the component
        // The hook holds its own share of the counter, so the test can still read it when the
        // component and its members are gone.
        c->onTick = [ticks](Caller&) { ++*ticks; };
        c->Invoke("Tick", 0.1f);
        k.after(*c);
        // Well past the 0.1 s delay, so a count of 0 means the call was dropped, not late.
        StepSeconds(0.3);
        EXPECT_EQ(*ticks, k.ticks);
        if (Caller* alive = ref.get()) Object::DestroyImmediate(&alive->gameObject());
    }
}
