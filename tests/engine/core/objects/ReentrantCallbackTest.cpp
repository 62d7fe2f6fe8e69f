// Callbacks that change the world they are called from: objects that
// destroy, move, wake or copy things from inside their own callbacks, events
// raised from their own handlers, and scene switches requested at awkward
// moments. Routines and delayed calls doing the same: ReentrantRoutineTest.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;
std::string g_nextSpyId = "s";  // the id the next Spy is made with, so even its Awake is named

// Compares whole entries, so asking for "s.Awake" does not also count "self.Awake".
int Count(const std::string& entry) {
    int n = 0;
    for (auto& e : g_log) n += e == entry ? 1 : 0;
    return n;
}

// Records every callback and runs an optional hook from each one.
class Spy : public Behaviour {
public:
    // The id has to be set during construction: on an active object Awake runs inside
    // AddComponent, before the caller has a pointer to name the Spy through.
    Spy() : id(g_nextSpyId) {}
    std::string id;
    std::function<void(Spy&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;

protected:
    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Run("Start", onStart); }
    void Update() override { Run("Update", onUpdate); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }

private:
    void Run(const char* what, const std::function<void(Spy&)>& hook) {
        // Logged before the hook runs, so whatever the hook causes is listed after this entry and
        // no member is read once the hook has returned.
        g_log.push_back(id + "." + what);
        if (hook) {
            // The copy also covers hooks that set their own member to nullptr, since assigning to
            // a std::function destroys the captures the running hook still uses.
            auto copy = hook;  // the hook may destroy this behaviour
            copy(*this);
        }
    }
};

class ReentrantCallbackTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_log.clear();
        g_nextSpyId = "s";
    }
    // Hands the id to the constructor and then puts the default back, so a Spy made later without
    // a name is not logged under this one. The constructor has read the id before any callback
    // runs, so a nested MakeSpy from a hook cannot change it.
    static Spy* MakeSpy(GameObject& go, std::string id) {
        g_nextSpyId = std::move(id);
        Spy* s = go.AddComponent<Spy>();
        g_nextSpyId = "s";
        return s;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Destruction from inside callbacks

TEST_F(ReentrantCallbackTest, DestroyingSelfOrOthersFromUpdateRunsEachCallbackOnce) {
    struct Case {
        const char* name;
        std::function<void(GameObject& self, GameObject& sibling, GameObject& parent)> act;
        // Ids that must get exactly one OnDisable and one OnDestroy. The others must get neither,
        // so a destruction that spreads too far fails as well.
        std::vector<std::string> destroyedIds;
    };
    const std::vector<Case> cases = {
        {"own object", [](GameObject& self, GameObject&, GameObject&) { Object::Destroy(&self); }, {"self"}},
        {"sibling", [](GameObject&, GameObject& sib, GameObject&) { Object::Destroy(&sib); }, {"sib"}},
        {"parent", [](GameObject&, GameObject&, GameObject& parent) { Object::Destroy(&parent); },
         {"self", "sib", "parent"}},
        {"own object immediately",
         [](GameObject& self, GameObject&, GameObject&) { Object::DestroyImmediate(&self); },
         {"self"}},
        {"sibling immediately", [](GameObject&, GameObject& sib, GameObject&) { Object::DestroyImmediate(&sib); },
         {"sib"}},
        {"parent immediately",
         [](GameObject&, GameObject&, GameObject& parent) { Object::DestroyImmediate(&parent); },
         {"self", "sib", "parent"}},
        {"destroy then deactivate",
         [](GameObject& self, GameObject&, GameObject&) {
             Object::Destroy(&self);
             // The object is already marked, and switching it off and on must neither save it nor
             // add a second OnDisable.
             self.SetActive(false);
             self.SetActive(true);
         },
         {"self"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* self = GameObject::Create("self", &parent->transform());
        GameObject* sib = GameObject::Create("sib", &parent->transform());
        Spy* ps = MakeSpy(*parent, "parent");
        Spy* s = MakeSpy(*self, "self");
        Spy* ss = MakeSpy(*sib, "sib");
        Ref<GameObject> parentRef(parent);
        bool acted = false;
        s->onUpdate = [&, self, sib, parent](Spy&) {
            // Keeps the action to one frame, as an actor that survives updates again in the later
            // steps.
            if (acted) return;
            acted = true;
            c.act(*self, *sib, *parent);
        };
        Step(3);
        for (const char* id : {"parent", "self", "sib"}) {
            bool destroyed = std::find(c.destroyedIds.begin(), c.destroyedIds.end(), id) != c.destroyedIds.end();
            EXPECT_EQ(Count(std::string(id) + ".Awake"), 1) << id;
            EXPECT_EQ(Count(std::string(id) + ".OnDestroy"), destroyed ? 1 : 0) << id;
            EXPECT_EQ(Count(std::string(id) + ".OnDisable"), destroyed ? 1 : 0) << id;
        }
        (void)ps;
        (void)ss;
        // The hook holds acted and c by reference, so what is left of the tree must go before this
        // pass of the loop ends. In the rows that destroyed the parent the Ref is empty and
        // nothing remains to do.
        if (GameObject* p = parentRef.get()) Object::DestroyImmediate(p);
    }
}

TEST_F(ReentrantCallbackTest, DestroyFromEveryCallbackOfTheVictimItself) {
    struct Case {
        const char* name;
        std::function<void(Spy&, std::function<void(Spy&)>)> arm;
    };
    // Marks the object instead of freeing it on the spot, so the victim still exists when its
    // callback returns.
    auto kill = [](Spy& s) { Object::Destroy(&s.gameObject()); };
    const std::vector<Case> cases = {
        {"Awake", [](Spy& s, auto k) { s.onAwake = k; }},
        {"OnEnable", [](Spy& s, auto k) { s.onEnable = k; }},
        {"Start", [](Spy& s, auto k) { s.onStart = k; }},
        {"OnDisable", [](Spy& s, auto k) { s.onDisable = k; }},
        {"OnDestroy", [](Spy& s, auto k) { s.onDestroy = k; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // built inactive so hooks are in place before Awake
        GameObject* go = GameObject::Create("victim");
        go->SetActive(false);
        Spy* s = MakeSpy(*go, "v");
        c.arm(*s, kill);
        Ref<GameObject> ref(go);
        // Awake and OnEnable run inside this call, so in the first two rows the kill lands in the
        // middle of the activation.
        go->SetActive(true);
        Step(2);
        if (GameObject* still = ref.get()) {
            // OnDisable / OnDestroy arms only fire once something ends the object
            Object::Destroy(still);
            Step(1);
        }
        EXPECT_FALSE(ref.get());
        EXPECT_EQ(Count("v.Awake"), 1);
        // destroyed from Awake it never gets enabled, so it is not disabled either
        EXPECT_EQ(Count("v.OnEnable"), std::string(c.name) == "Awake" ? 0 : 1);
        // A pairing rule instead of a fixed number: 0 and 0 when killed in Awake, 1 and 1 in the
        // other rows.
        EXPECT_EQ(Count("v.OnDisable"), Count("v.OnEnable"));
        EXPECT_EQ(Count("v.OnDestroy"), 1);
        // Left open between none and one, because a victim marked during its activation may be
        // gone before Start is due.
        EXPECT_LE(Count("v.Start"), 1);
    }
}

// A component destroys itself or an earlier sibling at once while the engine
// walks the object's components: the ones after it still get their callback.
TEST_F(ReentrantCallbackTest, ImmediateComponentDestroyInsideAComponentWalkSkipsNoOne) {
    struct Case {
        const char* name;
        bool onDestroy;  // else OnDisable by deactivation
        bool earlier;    // b destroys a, else b destroys itself
    };
    const Case cases[] = {
        {"OnDisable, itself", false, false},
        {"OnDisable, earlier sibling", false, true},
        {"OnDestroy, itself", true, false},
        {"OnDestroy, earlier sibling", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_log.clear();
        GameObject* go = GameObject::Create("o");
        Ref<GameObject> goRef(go);
        Spy* a = MakeSpy(*go, "a");
        Spy* b = MakeSpy(*go, "b");
        MakeSpy(*go, "c");
        // Held as a Ref so that the hook does nothing if the victim has already gone by the time
        // it runs.
        Ref<Spy> victim(k.earlier ? a : b);
        auto kill = [victim](Spy&) {
            if (Spy* v = victim.get()) Object::DestroyImmediate(v);
        };
        if (!k.onDestroy) {
            // With a, b and c at places 0, 1 and 2, removing an entry while the walk stands at 1
            // shifts c to 1, and a plain step on to 2 would miss it.
            b->onDisable = kill;
            go->SetActive(false);
            EXPECT_EQ(Count("c.OnDisable"), 1);
            Step(1);
            EXPECT_EQ(Count("c.Update"), 0) << "a behaviour of an inactive object updates";
            Object::Destroy(go);
            Step(1);
        } else {
            b->onDestroy = kill;
            Object::Destroy(go);
            Step(1);
        }
        EXPECT_EQ(Count("c.OnDestroy"), 1);
        // Both the immediate destruction and the end of the whole object reach the victim, yet its
        // OnDestroy may run only once.
        EXPECT_EQ(Count(k.earlier ? "a.OnDestroy" : "b.OnDestroy"), 1);
        EXPECT_FALSE(goRef.get());
    }
}

TEST_F(ReentrantCallbackTest, MovingAChildOutOfAParentBeingDestroyedInItsOnDestroy) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    Spy* ps = MakeSpy(*parent, "p");
    MakeSpy(*child, "c");
    Ref<GameObject> childRef(child);
    ps->onDestroy = [childRef](Spy&) {
        // too late to rescue: the child's callbacks already ran
        if (GameObject* c = childRef.get()) c->transform().SetParent(nullptr);
    };
    // The count of one for the child below shows that children finish before their parent's
    // OnDestroy, and that moving the child afterwards does not run its callback again.
    Object::Destroy(parent);
    Step(2);
    EXPECT_EQ(Count("c.OnDestroy"), 1);
    EXPECT_EQ(Count("p.OnDestroy"), 1);
}

TEST_F(ReentrantCallbackTest, ReparentingAndTogglingFromOthersCallbacks) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->SetActive(false);
    GameObject* kid = GameObject::Create("kid", &a->transform());
    Spy* ks = MakeSpy(*kid, "k");
    Spy* as = MakeSpy(*a, "a");
    int updates = 0;
    ks->onUpdate = [&](Spy&) { ++updates; };
    // a moves its child under an inactive parent, then brings that parent up
    as->onUpdate = [&, kid, b](Spy& self) {
        self.onUpdate = nullptr;
        // The move under an inactive parent disables the child, and each toggle of b then reaches
        // it. With the first enable at creation the order is on, off, on, off, on: three OnEnable
        // and two OnDisable.
        kid->transform().SetParent(&b->transform());
        b->SetActive(true);
        b->SetActive(false);
        b->SetActive(true);
    };
    Step(3);
    EXPECT_EQ(Count("k.Awake"), 1);
    EXPECT_EQ(Count("k.OnEnable"), 3);
    EXPECT_EQ(Count("k.OnDisable"), 2);
    // At least two of the three frames; whether the child also updates in the frame of the move is
    // left open.
    EXPECT_GE(updates, 2);
}

// ---------------------------------------------------------------------------
// Adding and enabling during callbacks

TEST_F(ReentrantCallbackTest, AddComponentFromAwakeOnEnableAndUpdateWakesAtOnce) {
    GameObject* go = GameObject::Create("host");
    go->SetActive(false);
    Spy* s = MakeSpy(*go, "first");
    s->onAwake = [](Spy& self) { MakeSpy(self.gameObject(), "fromAwake"); };
    s->onEnable = [](Spy& self) {
        self.onEnable = nullptr;
        MakeSpy(self.gameObject(), "fromEnable");
    };
    s->onUpdate = [](Spy& self) {
        // Without this each of the three frames would add one more Spy and the count of one Awake
        // would fail.
        self.onUpdate = nullptr;
        MakeSpy(self.gameObject(), "fromUpdate");
    };
    go->SetActive(true);
    Step(3);
    for (const char* id : {"fromAwake", "fromEnable", "fromUpdate"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Count(std::string(id) + ".Awake"), 1);
        EXPECT_EQ(Count(std::string(id) + ".OnEnable"), 1);
        EXPECT_EQ(Count(std::string(id) + ".Start"), 1);
        EXPECT_GE(Count(std::string(id) + ".Update"), 1);
    }
}

TEST_F(ReentrantCallbackTest, DisablingALaterBehaviourDuringUpdateStopsItThisFrame) {
    GameObject* go = GameObject::Create("o");
    Spy* first = MakeSpy(*go, "first");
    Spy* second = MakeSpy(*go, "second");
    // Lets the first Start and Update pass, so any Start logged after the clear would be a repeat.
    Step(1);
    g_log.clear();
    int frame = 0;
    first->onUpdate = [second, &frame](Spy&) {
        ++frame;
        // In frame 1 the comparison is false and switches the behaviour off, in frame 2 it is true
        // and switches it on, and from frame 3 on the flag is left alone.
        if (frame <= 2) second->SetEnabled(frame == 2);  // off, then on again
    };
    Step(3);
    // off in frame 1 before its turn; back on in frame 2, it updates from frame 3
    EXPECT_EQ(Count("second.Update"), 1);
    EXPECT_EQ(Count("second.OnDisable"), 1);
    EXPECT_EQ(Count("second.OnEnable"), 1);
    EXPECT_EQ(Count("second.Start"), 0);
}

// ---------------------------------------------------------------------------
// Copies

namespace {

// Holds two Refs into the tree that gets copied, one out of it and one to itself. Nothing in the
// class lists them, so Instantiate has to find and repoint them without its help.
class Linked : public Behaviour {
public:
    Ref<GameObject> child;
    Ref<Transform> childTransform;
    Ref<GameObject> outside;
    Ref<Linked> self;
};

}  // namespace

TEST_F(ReentrantCallbackTest, CopiesRepointInsideRefsAndKeepOutsideOnes) {
    GameObject* outside = GameObject::Create("world");
    GameObject* src = GameObject::Create("unit");
    GameObject* arm = GameObject::Create("arm", &src->transform());
    Linked* l = src->AddComponent<Linked>();
    l->child = arm;
    l->childTransform = &arm->transform();
    l->outside = outside;
    l->self = l;
    GameObject* copy = Instantiate(*src);
    ASSERT_NE(copy, nullptr);
    Linked* cl = copy->GetComponent<Linked>();
    ASSERT_NE(cl, nullptr);
    GameObject* copyArm = copy->transform().Find("arm") ? &copy->transform().Find("arm")->gameObject() : nullptr;
    ASSERT_NE(copyArm, nullptr);
    // A plain copy of the members would leave this on the source's arm and tie the two units
    // together.
    EXPECT_EQ(cl->child.get(), copyArm);
    EXPECT_EQ(cl->childTransform.get(), &copyArm->transform());
    // This object is not below the source, so it has no counterpart in the copy and both units
    // share it.
    EXPECT_EQ(cl->outside.get(), outside);
    EXPECT_EQ(cl->self.get(), cl);
    EXPECT_EQ(l->child.get(), arm);  // the source is untouched
}

TEST_F(ReentrantCallbackTest, InstantiateFromAwakeAndNestedTemplateBuilders) {
    Templates::Register("Bullet", [](GameObject& root) { MakeSpy(root, "bullet"); });
    Templates::Register("Gun", [](GameObject& root) {
        MakeSpy(root, "gun");
        Placement under;
        under.parent = &root.transform();
        // Runs while Gun's own prototype is being built, so the bullet becomes part of that
        // prototype and must not wake there.
        Instantiate("Bullet", under);
    });
    GameObject* host = GameObject::Create("host");
    host->SetActive(false);
    Spy* s = MakeSpy(*host, "host");
    s->onAwake = [](Spy&) { Instantiate("Gun"); };
    host->SetActive(true);
    // No Step has run yet: the gun and its nested bullet are awake when SetActive returns,
    // although the chain began inside another object's Awake.
    EXPECT_EQ(Count("gun.Awake"), 1);
    EXPECT_EQ(Count("bullet.Awake"), 1);  // the prototype never wakes, the copy does
    Step(1);
    EXPECT_EQ(Count("gun.Start"), 1);
    EXPECT_EQ(Count("bullet.Start"), 1);
    GameObject* proto = Templates::Prototype("Gun");
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->activeInHierarchy());
    // One child, because the builder put the bullet under the prototype's root once and spawning
    // the copy left the prototype as it was.
    EXPECT_EQ(proto->transform().childCount(), 1);
}

// ---------------------------------------------------------------------------
// Events

TEST_F(ReentrantCallbackTest, RecursiveRaiseAndHandlerDestroyingItsOwner) {
    Event<int> ev;
    std::vector<int> seen;
    auto recurse = ev.Subscribe([&](int depth) {
        seen.push_back(depth);
        // Each handler logs before it raises again, so the depths appear in rising order; 3 < 3 is
        // false and ends the recursion after four entries.
        if (depth < 3) ev.Invoke(depth + 1);
    });
    ev.Invoke(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    recurse.Reset();

    GameObject* owner = GameObject::Create("owner");
    Spy* s = MakeSpy(*owner, "owner");
    int afterOwner = 0, ownerCalls = 0;
    Event<> ping;
    // Tied to the behaviour, not to its object: destroying the object takes the behaviour along
    // and so ends this handler while it is still running.
    ping.Listen(s, [&, owner] {
        ++ownerCalls;
        Object::DestroyImmediate(owner);
    });
    ping.Listen([&] { ++afterOwner; });
    ping.Invoke();
    ping.Invoke();
    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(afterOwner, 2);
    // The dead handler is not merely skipped but dropped from the count, which leaves the one
    // without an owner.
    EXPECT_EQ(ping.count(), 1u);
}

// ---------------------------------------------------------------------------
// Scenes

TEST_F(ReentrantCallbackTest, ObjectMadeDuringASceneUnloadIsDestroyedWithIt) {
    engine().AddToBuild("A", [](Scene&) {
        GameObject* go = GameObject::Create("leaver");
        g_nextSpyId = "leaver";
        Spy* s = go->AddComponent<Spy>();
        s->onDestroy = [](Spy&) {
            // a farewell effect spawned while the scene goes away
            g_nextSpyId = "fx";
            GameObject::Create("fx")->AddComponent<Spy>();
        };
    });
    engine().AddToBuild("B", [](Scene&) { GameObject::Create("b"); });
    engine().LoadSceneNow(0);
    Step(1);
    // Only asks for the switch, unlike LoadSceneNow above; the old scene goes away during the
    // steps that follow.
    SceneManager::LoadScene("B");
    Step(3);
    EXPECT_EQ(Count("leaver.OnDestroy"), 1);
    // A balance instead of a number: whether the effect wakes at all is left open, but if it does
    // it must also get its OnDestroy.
    EXPECT_EQ(Count("fx.Awake"), Count("fx.OnDestroy"));
    EXPECT_EQ(Count("fx.Update"), 0);
}

TEST_F(ReentrantCallbackTest, SceneLoadRequestedFromOnDestroyDuringAnUnload) {
    int loadsOfB = 0;
    engine().AddToBuild("A", [](Scene&) {
        g_nextSpyId = "a";
        Spy* s = GameObject::Create("a")->AddComponent<Spy>();
        // Fires while this scene is being unloaded in favour of B, so the request arrives in the
        // middle of a switch already under way.
        s->onDestroy = [](Spy&) { SceneManager::LoadScene("C"); };
    });
    engine().AddToBuild("B", [&](Scene&) { ++loadsOfB; });
    engine().AddToBuild("C", [](Scene&) { GameObject::Create("c"); });
    engine().LoadSceneNow(0);
    Step(1);
    SceneManager::LoadScene("C");
    SceneManager::LoadScene("B");  // twice in one frame: the last one wins
    Step(3);
    // The late request neither cancels B nor gets lost: B is built once, and C replaces it within
    // the same three steps.
    EXPECT_EQ(loadsOfB, 1);
    EXPECT_EQ(Count("a.OnDestroy"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "C");
}

TEST_F(ReentrantCallbackTest, DontDestroyOnLoadOfAChildKeepsItsWholeRoot) {
    engine().AddToBuild("A", [](Scene&) {
        GameObject* root = GameObject::Create("root");
        GameObject* child = GameObject::Create("child", &root->transform());
        g_nextSpyId = "child";
        Spy* s = child->AddComponent<Spy>();
        // Setting the hook after AddComponent is early enough here, because objects made in a
        // scene builder wake only after the builder has returned.
        s->onAwake = [](Spy& self) { DontDestroyOnLoad(&self.gameObject()); };
    });
    engine().AddToBuild("B", [](Scene&) {});
    engine().LoadSceneNow(0);
    Step(1);
    SceneManager::LoadScene("B");
    Step(2);
    // Finding the child by its full path shows that the root came along and that the two were not
    // separated.
    GameObject* child = GameObject::Find("root/child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->scene(), &engine().persistentScene());
    EXPECT_EQ(Count("child.OnDestroy"), 0);
    // One update comes from the step before the switch, so at least one more must follow it.
    EXPECT_GE(Count("child.Update"), 2);
}

// The parent is doomed, then its child is moved out before the destruction
// phase: the child was part of what was destroyed and must not linger as a
// marked object that never updates and is never freed.
TEST_F(ReentrantCallbackTest, ChildMovedOutOfADoomedParentIsDestroyedNotLeftMarked) {
    for (bool inOnDisable : {false, true}) {
        SCOPED_TRACE(inOnDisable ? "moved from the parent's OnDisable" : "moved right after Destroy");
        g_log.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", &parent->transform());
        Spy* ps = MakeSpy(*parent, "p");
        MakeSpy(*child, "c");
        Ref<GameObject> childRef(child);
        if (inOnDisable) {
            ps->onDisable = [childRef](Spy&) {
                // The Ref guards against a child that is already gone when the parent's OnDisable
                // runs.
                if (GameObject* c = childRef.get()) c->transform().SetParent(nullptr);
            };
            Object::Destroy(parent);
        } else {
            Object::Destroy(parent);
            // Destroy has already marked the whole tree, and leaving the doomed parent does not
            // lift the mark.
            child->transform().SetParent(nullptr);
        }
        Step(2);
        EXPECT_FALSE(childRef.get());
        EXPECT_EQ(Count("c.OnDisable"), 1);
        EXPECT_EQ(Count("c.OnDestroy"), 1);
        EXPECT_EQ(Count("p.OnDestroy"), 1);
    }
}

// A spawner that places a copy of itself under itself (or under one of its
// children): the copy is of the tree as it was before the call.
TEST_F(ReentrantCallbackTest, CopyPlacedInsideItsOwnSourceTree) {
    for (bool underChild : {false, true}) {
        SCOPED_TRACE(underChild ? "under its child" : "under itself");
        GameObject* src = GameObject::Create("tree");
        GameObject* branch = GameObject::Create("branch", &src->transform());
        MakeSpy(*branch, "leaf");
        Placement inside;
        inside.parent = underChild ? &branch->transform() : &src->transform();
        GameObject* copy = Instantiate(*src, inside);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->name, "tree(Clone)");
        // One and not two: once the copy hangs under its source, a walk over the live children
        // could pick up the copy itself as a second child.
        EXPECT_EQ(copy->transform().childCount(), 1);
        ASSERT_NE(copy->transform().Find("branch"), nullptr);
        // The same check for the other placement: the copied branch must not contain the copy that
        // was put under the original branch.
        EXPECT_EQ(copy->transform().Find("branch")->childCount(), 0);
        EXPECT_EQ(&copy->transform().parent()->gameObject(), underChild ? branch : src);
        // The copy sits inside the source tree, so this one call removes both before the next
        // pass.
        Object::DestroyImmediate(src);
    }
}

// A child that hides its parent from its own OnEnable while the parent's
// activation batch is still waking the tree: every OnEnable is matched by one
// OnDisable, nobody is woken twice, and a later child is not enabled at all.
TEST_F(ReentrantCallbackTest, ChildHidesItsParentFromOnEnableDuringTheParentsActivation) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    MakeSpy(*parent, "p");
    GameObject* first = GameObject::Create("first", &parent->transform());
    GameObject* second = GameObject::Create("second", &parent->transform());
    Spy* f = MakeSpy(*first, "f");
    MakeSpy(*second, "s2");
    // When this runs, p is already enabled and s2 is still waiting its turn, so the batch has to
    // cope with both states.
    f->onEnable = [parent](Spy& self) {
        // Without the reset the second activation below would hide the parent again.
        self.onEnable = nullptr;
        parent->SetActive(false);
    };
    parent->SetActive(true);
    // The inner call has the last word over the outer activation that was still running.
    EXPECT_FALSE(parent->activeSelf());
    for (const char* id : {"p", "f"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Count(std::string(id) + ".OnEnable"), 1);
        EXPECT_EQ(Count(std::string(id) + ".OnDisable"), 1);
    }
    EXPECT_EQ(Count("s2.OnEnable"), 0);
    parent->SetActive(true);
    Step(1);
    // One Awake in total over both activations; whether it fell in the interrupted batch or in the
    // second one is left open.
    EXPECT_EQ(Count("s2.Awake"), 1);
    EXPECT_EQ(Count("f.Awake"), 1);
    // One enable from each activation, while Awake stays at one because the first batch had
    // already woken it.
    EXPECT_EQ(Count("f.OnEnable"), 2);
    EXPECT_EQ(Count("s2.Start"), 1);
}

// At shutdown a surviving object's OnDestroy spawns one more object: it still
// gets its OnDestroy, like everything else that woke.
TEST_F(ReentrantCallbackTest, ObjectSpawnedByASurvivorsOnDestroyAtShutdownIsDestroyedToo) {
    GameObject* keeper = GameObject::Create("keeper");
    Spy* k = MakeSpy(*keeper, "keeper");
    DontDestroyOnLoad(keeper);
    k->onDestroy = [](Spy&) { MakeSpy(*GameObject::Create("fx"), "fx"); };
    // Shuts the running engine down, which is when an object kept across scene loads finally gets
    // its OnDestroy.
    RestartEngine();
    EXPECT_EQ(Count("keeper.OnDestroy"), 1);
    EXPECT_EQ(Count("fx.Awake"), 1);
    EXPECT_EQ(Count("fx.OnDestroy"), 1);
}

// ---------------------------------------------------------------------------
// Phases after a mid-frame change

namespace {

// Logs its phases under its name; `hook` runs in the phase named by `in`.
class PhaseSpy : public Behaviour {
public:
    std::string id = "p";
    std::string in;
    std::function<void(PhaseSpy&)> hook;

protected:
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnGUI() override { Log("OnGUI"); }

private:
    void Log(const char* what) {
        g_log.push_back(id + "." + what);
        if (hook && in == what) {
            auto copy = hook;
            hook = nullptr;  // once
            copy(*this);
        }
    }
};

// Overrides LateUpdate only: it leaves the other walks and stays in that one.
class LateOnly : public Behaviour {
public:
    std::string id = "late";

protected:
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
};

PhaseSpy* MakePhaseSpy(const std::string& id) {
    auto* s = GameObject::Create(id)->AddComponent<PhaseSpy>();
    // Late enough here, unlike for Spy: PhaseSpy logs nothing from Awake or OnEnable, and its
    // Start waits for a step.
    s->id = id;
    return s;
}

}  // namespace

TEST_F(ReentrantCallbackTest, WhatIsMarkedOrMadeMidFrameRunsNoLaterPhaseOutOfTurn) {
    struct Case {
        const char* name;
        const char* in;  // the actor's phase that acts
        std::function<void(PhaseSpy& actor, PhaseSpy& victim)> act;
        std::vector<std::string> victimFrame;  // the victim's phases in that frame
    };
    const std::vector<Case> cases = {
        {"object destroyed in Update", "Update",
         [](PhaseSpy&, PhaseSpy& v) { Object::Destroy(&v.gameObject()); }, {}},
        {"behaviour destroyed in Update", "Update", [](PhaseSpy&, PhaseSpy& v) { Object::Destroy(&v); }, {}},
        {"object destroyed in LateUpdate", "LateUpdate",
         [](PhaseSpy&, PhaseSpy& v) { Object::Destroy(&v.gameObject()); }, {"victim.Update"}},
        {"disabled in Update", "Update", [](PhaseSpy&, PhaseSpy& v) { v.SetEnabled(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhaseSpy* actor = MakePhaseSpy("actor");
        PhaseSpy* victim = MakePhaseSpy("victim");  // after the actor in each walk
        // Gets Start out of the way, so the log after the clear covers exactly one ordinary frame.
        Step(1);
        g_log.clear();
        actor->in = c.in;
        actor->hook = [victim, &c](PhaseSpy& self) { c.act(self, *victim); };
        Step(1);
        std::vector<std::string> seen;
        for (const std::string& e : g_log)
            if (e.rfind("victim.", 0) == 0) seen.push_back(e);
        // The actor goes first, so acting in its Update leaves the victim with no phase at all.
        // Acting in its LateUpdate comes after the victim's Update, which stays in the log while
        // LateUpdate and OnGUI drop out.
        EXPECT_EQ(seen, c.victimFrame);
        Object::DestroyImmediate(&actor->gameObject());
        // Rows that destroy or disable only the behaviour leave its object behind, and an old
        // victim must not be found by name in a later row.
        if (GameObject* v = GameObject::Find("victim")) Object::DestroyImmediate(v);
    }
}

TEST_F(ReentrantCallbackTest, ABehaviourMadeInLateUpdateStartsBeforeItsFirstPhase) {
    PhaseSpy* maker = MakePhaseSpy("maker");
    Step(1);
    g_log.clear();
    maker->in = "LateUpdate";
    // The hook runs once, so all entries under this name belong to a single behaviour over the two
    // frames that follow.
    maker->hook = [](PhaseSpy&) { MakePhaseSpy("made"); };
    Step(2);
    std::vector<std::string> made;
    for (const std::string& e : g_log)
        if (e.rfind("made.", 0) == 0) made.push_back(e);
    // no OnGUI in the frame it was made: it has not started yet
    const std::vector<std::string> expected = {"made.Start", "made.Update", "made.LateUpdate", "made.OnGUI"};
    // The frame in which it was made adds nothing; the next one gives Start and then each phase
    // once.
    EXPECT_EQ(made, expected);
}

TEST_F(ReentrantCallbackTest, ATypeKeepsThePhasesItOverridesForEveryInstance) {
    GameObject::Create("a")->AddComponent<LateOnly>()->id = "a";
    Step(2);  // the first walks find it overrides LateUpdate alone
    GameObject::Create("b")->AddComponent<LateOnly>()->id = "b";
    g_log.clear();
    Step(2);
    // Two steps give two entries each: b came after the type's phases were worked out and is still
    // walked just like a.
    EXPECT_EQ(Count("a.LateUpdate"), 2);
    EXPECT_EQ(Count("b.LateUpdate"), 2);
}
