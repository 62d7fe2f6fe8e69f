/*
 * Readies the animator module, an empty call count and five named one-second clips before each
 * animator test, and turns JSON text into a controller and an object playing it. Controllers refer
 * to clips and behaviours by name, so the names are registered in SetUp, before a test parses its
 * text.
 */
#include "tests/engine/anim/AnimFixture.h"

#include "engine/math/AnimationCurve.h"

namespace anim_test {

void AnimTest::SetUp() {
    HeadlessTest::SetUp();
    engine().RequireModule<AnimatorModule>();
    // The counts live in a static map that outlasts a test, so they start from empty here.
    CountingBehaviour::Calls().clear();
    StateMachineBehaviours::Register<CountingBehaviour>("Counting");
    AnimationClips::Register("Test.Loop1", [] { return AnimationClip("Test.Loop1", 1.f, true); });
    AnimationClips::Register("Test.Once1", [] { return AnimationClip("Test.Once1", 1.f, false); });
    AnimationClips::Register("Test.Beat", [] {
        AnimationClip c("Test.Beat", 1.f, true);
        c.Event(0.5f, "Beat");
        return c;
    });
    AnimationClips::Register("Test.Climb", [] {
        AnimationClip c("Test.Climb", 1.f, false);
        c.Event(0.2f, "ClimbStart").Event(0.8f, "ClimbEnd");
        return c;
    });
    AnimationClips::Register("Test.Walk2", [] {
        AnimationClip c("Test.Walk2", 1.f, true);
        c.RootVelocity({0.f, 0.f, 2.f});
        return c;
    });
}

std::shared_ptr<const AnimatorController> AnimTest::Controller(const std::string& json) {
    return AnimatorController::Parse(json, "test");
}

Animator* AnimTest::Make(const std::string& json, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    // The log sits on the animator's own object, where clip events such as "Beat" are delivered.
    go->AddComponent<EventLog>();
    Animator* a = go->AddComponent<Animator>();
    a->SetController(Controller(json));
    return a;
}

}  // namespace anim_test
