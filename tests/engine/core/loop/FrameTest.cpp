/*
 * Advances a headless engine frame by frame and checks what the frames do with routines, delayed
 * calls, calls by name, scene loads and modules. The helper behaviours and modules record what
 * reaches them, such as a frame number, a counter or the last argument. A test sets something
 * going, advances with Step or StepSeconds and reads the record. Sixty steps make one simulated
 * second, so the number and order of the steps are part of what is checked.
 */
#include <string>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/time/Time.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class Waiter : public Behaviour {
public:
    // -1 means not resumed yet; no frame has that number.
    int resumedFrame = -1;
    int loops = 0;
    Routine WaitOneSecond() {
        co_await Seconds(1.0);
        resumedFrame = Time::frameCount();
    }
    Routine WaitReal() {
        co_await RealSeconds(0.5);
        resumedFrame = Time::frameCount();
    }
    // Has no end of its own. Each Seconds(0) still suspends until a later frame, and without that
    // suspension StartRoutine would not return.
    Routine LoopZero() {
        for (;;) {
            ++loops;
            co_await Seconds(0);
        }
    }
    Routine Child() {
        co_await Frames(2);
        ++loops;
    }
    // Awaits the child without starting it separately; the code after the wait runs only when the
    // child has finished.
    Routine Parent() {
        co_await Child();
        resumedFrame = Time::frameCount();
    }
};

class Invokable : public Behaviour {
public:
    int destroyed = 0;
    // Starts at a value no test sends, so a call that did not arrive shows.
    float volume = -1.f;
    void DestroyMe() { ++destroyed; }
    void SetSoundVolume(float v) { volume = v; }
    // Invoke, bound calls and messages find a method by the name added here, not by its C++ name.
    // The base class call comes first to keep the receivers declared there.
    static void DeclareReceivers(ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("DestroyMe", &Invokable::DestroyMe);
        t.Add("SetSoundVolume", &Invokable::SetSoundVolume);
    }
};

class Survivor : public Behaviour {
public:
    // Static, so that it counts across objects and scene loads.
    static int copies;

protected:
    void Awake() override {
        // Only the first instance wins the claim. A later one destroys its object and must return,
        // since Destroy does not leave this method; otherwise it would count itself and mark its
        // object to be kept.
        if (!Survivors::ClaimFirst(this)) {
            Object::Destroy(&gameObject());
            return;
        }
        ++copies;
        DontDestroyOnLoad(&gameObject());
    }
};
int Survivor::copies = 0;

class FrameTest : public test::HeadlessTest {};

}  // namespace

TEST_F(FrameTest, RoutinesWaitResumeAndStopWithTheirObject) {
    Waiter* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->WaitOneSecond());
    // 59 frames fall one short of a second; the next one completes the wait.
    Step(59);
    EXPECT_EQ(w->resumedFrame, -1);
    Step(1);
    EXPECT_EQ(w->resumedFrame, 60);

    Waiter* stopped = GameObject::Create("s")->AddComponent<Waiter>();
    stopped->StartRoutine(stopped->WaitOneSecond());
    StepSeconds(0.5);
    // Hiding the object ends its routine and showing it again does not revive it: 1.5 s pass in
    // all, more than the wait needed.
    stopped->gameObject().SetActive(false);
    stopped->gameObject().SetActive(true);
    StepSeconds(1.0);
    EXPECT_EQ(stopped->resumedFrame, -1);

    Waiter* loop = GameObject::Create("l")->AddComponent<Waiter>();
    loop->StartRoutine(loop->LoopZero());
    EXPECT_EQ(loop->loops, 1);  // the body runs at once
    Step(5);
    // One run at the start and one in each of five frames.
    EXPECT_EQ(loop->loops, 6);

    Waiter* parent = GameObject::Create("p")->AddComponent<Waiter>();
    int start = Time::frameCount();
    parent->StartRoutine(parent->Parent());
    Step(3);
    EXPECT_EQ(parent->loops, 1);
    // The child waits two frames and the parent goes on in the third, so awaiting a child costs
    // more than the child's own wait.
    EXPECT_EQ(parent->resumedFrame, start + 3);

    GameObject* inactive = GameObject::Create("inactive");
    Waiter* iw = inactive->AddComponent<Waiter>();
    inactive->SetActive(false);
    // An inactive object cannot host a routine; the returned handle tests false.
    EXPECT_FALSE(iw->StartRoutine(iw->WaitOneSecond()));
}

TEST_F(FrameTest, DelayedCallsFireOnDisabledComponentsAndDropWithDestruction) {
    Invokable* a = GameObject::Create("a")->AddComponent<Invokable>();
    a->Invoke("DestroyMe", 3.f);
    StepSeconds(1.0);
    a->SetEnabled(false);
    // 1.0 + 1.9 s is still short of the 3 s delay; the next 0.2 s carries it past, with the
    // component disabled.
    StepSeconds(1.9);
    EXPECT_EQ(a->destroyed, 0);
    StepSeconds(0.2);
    EXPECT_EQ(a->destroyed, 1);

    Invokable* b = GameObject::Create("b")->AddComponent<Invokable>();
    b->Invoke("DestroyMe", 1.f);
    b->Invoke("DestroyMe", 2.f);
    EXPECT_TRUE(b->IsInvoking("DestroyMe"));
    // One cancel removes both pending calls of that name; had one stayed, the 3 s below would show
    // it.
    b->CancelInvoke("DestroyMe");
    EXPECT_FALSE(b->IsInvoking("DestroyMe"));
    StepSeconds(3.0);
    EXPECT_EQ(b->destroyed, 0);

    GameObject* cgo = GameObject::Create("c");
    Invokable* c = cgo->AddComponent<Invokable>();
    c->Invoke("DestroyMe", 0.5f);
    Object::Destroy(cgo);
    StepSeconds(1.0);  // dropped silently
    EXPECT_EQ(Log::CountContaining("Exception"), 0);

    Invokable* r = GameObject::Create("r")->AddComponent<Invokable>();
    r->InvokeRepeating("DestroyMe", 0.5f, 0.5f);
    // Calls fall at 0.5, 1.0, 1.5 and 2.0 s. The extra hundredth puts the end past the fourth,
    // well before the fifth at 2.5 s.
    StepSeconds(2.01);
    EXPECT_EQ(r->destroyed, 4);
}

TEST_F(FrameTest, BoundCallsPassTheirArgumentAndUnknownNamesWarnOnce) {
    Invokable* a = GameObject::Create("a")->AddComponent<Invokable>();
    BoundCallList list;
    list.Add(a, "SetSoundVolume", 0.25f);
    list.Run();
    EXPECT_FLOAT_EQ(a->volume, 0.25f);
    // The empty last field means no stored argument, unlike the 0.25f bound above.
    BoundCall slider{Ref<Component>(a), "SetSoundVolume", {}};
    slider.Run(0.75f);  // no constant: the slider's value goes through
    EXPECT_FLOAT_EQ(a->volume, 0.75f);
    Receivers::Call(*a, "NoSuchMethod");
    Receivers::Call(*a, "NoSuchMethod");
    EXPECT_EQ(Log::CountContaining("no receiver named 'NoSuchMethod'", LogLevel::Warning), 1);
    Receivers::SendMessage(a->gameObject(), "SetSoundVolume", 0.5f);
    EXPECT_FLOAT_EQ(a->volume, 0.5f);
}

TEST_F(FrameTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    std::vector<std::string> loaded;
    // The order of these calls gives the build index, so LoadSceneNow(0) loads "Startup".
    engine().AddToBuild("Startup", [](Scene&) { GameObject::Create("boot")->AddComponent<Survivor>(); });
    engine().AddToBuild("Menu", [](Scene&) {});
    engine().AddToBuild("Game", [](Scene&) { GameObject::Create("level"); });
    engine().LoadSceneNow(0);
    EXPECT_EQ(Survivor::copies, 1);
    auto sub = SceneManager::sceneLoaded().Subscribe([&](const std::string& n) { loaded.push_back(n); });
    auto op = SceneManager::LoadSceneAsync("Game");
    // Set before the first step, so that no frame can activate the scene.
    op->allowSceneActivation = false;
    Step(5);
    // The load waits here, with the scene not yet active and sceneLoaded not yet raised.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(loaded.empty());
    op->allowSceneActivation = true;
    Step(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(loaded, std::vector<std::string>{"Game"});
    EXPECT_NE(GameObject::Find("level"), nullptr);
    EXPECT_NE(GameObject::Find("boot"), nullptr);  // survived the load

    SceneManager::LoadScene("Startup");  // a second boot object is made and destroys itself
    Step(2);
    EXPECT_EQ(Survivor::copies, 1);
    // The one left is the first object: it was carried over the load, and the new one lost the
    // claim.
    EXPECT_EQ(GameObject::FindObjectsWithName("boot").size(), 1u);

    SceneManager::LoadScene("Nowhere");
    Step(1);
    // An unknown scene name logs an error and leaves the active scene in place.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Startup");
    EXPECT_EQ(Log::CountContaining("'Nowhere'", LogLevel::Error), 1);
}

namespace {
struct LateModule final : EngineModule {
    int renders = 0;
    void OnRender() override { ++renders; }
};
struct SpawningModule final : EngineModule {
    // Runs every frame, but RequireModule returns the module already there, so its render count is
    // kept.
    void OnNavigation() override { Engine::Current().RequireModule<LateModule>(); }
};
}  // namespace

TEST_F(FrameTest, AModuleMadeInsideAHookJoinsTheFollowingHooks) {
    engine().RequireModule<SpawningModule>();
    Step(2);
    ASSERT_NE(engine().GetModule<LateModule>(), nullptr);
    // Two frames give two renders, so the module joined in the very frame that made it; joining a
    // frame later would give 1.
    EXPECT_EQ(engine().GetModule<LateModule>()->renders, 2);
}

namespace {
struct ProbeModule final : EngineModule {};
// Asks for the probe while the engine takes its modules down.
struct AskingModule final : EngineModule {
    ~AskingModule() override {
        if (Engine* e = Engine::TryCurrent()) *seen = e->GetModule<ProbeModule>();
    }
    // Points outside the module, because the answer is read after the module is gone.
    ProbeModule** seen = nullptr;
};
}  // namespace

TEST_F(FrameTest, AModuleLookupSeesModulesAddedLaterAndNoneThatAreGone) {
    // A lookup that found nothing is not kept past the module's arrival.
    EXPECT_EQ(engine().GetModule<ProbeModule>(), nullptr);
    ProbeModule& probe = engine().RequireModule<ProbeModule>();
    EXPECT_EQ(engine().GetModule<ProbeModule>(), &probe);
    // Asked again so that a remembered answer is checked as well as a fresh one.
    EXPECT_EQ(engine().GetModule<ProbeModule>(), &probe);
    // Modules go down in reverse order: the probe, made after the asker, is
    // gone when the asker goes and must not be handed out.
    ProbeModule* seen = &probe;
    {
        EngineOptions o;
        o.headless = true;
        Engine second(o);
        // The asker must be made before the probe, or it would go down first and still find the
        // probe.
        second.RequireModule<AskingModule>().seen = &seen;
        second.RequireModule<ProbeModule>();
        ASSERT_NE(second.GetModule<ProbeModule>(), nullptr);
    }
    // It started out as the address of the first engine's probe, so null can only have come from
    // the asker's destructor, run when the second engine left its scope.
    EXPECT_EQ(seen, nullptr);
}

TEST_F(FrameTest, BoundCallsCanShowAndHideObjects) {
    GameObject* panel = GameObject::Create("panel");
    BoundCallList hide;
    hide.Add(panel, "SetActive", false);
    hide.Run();
    EXPECT_FALSE(panel->activeSelf());
    BoundCallList toggle;  // a toggle passes its value
    toggle.Add(panel, "SetActive");
    // No argument was bound, so the value given to Run decides.
    toggle.Run(true);
    EXPECT_TRUE(panel->activeSelf());
    BoundCallList wrong;
    wrong.Add(panel, "Explode");
    wrong.Run();
    EXPECT_EQ(Log::CountContaining("GameObject has no receiver 'Explode'", LogLevel::Warning), 1);
}
