// Shared set-up for the animator tests: the module, a few small clips, a
// controller made from JSON text, and components that record what the
// animator sends them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/animator/AnimatorModule.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Mathf.h"
#include "tests/support/Headless.h"

namespace anim_test {

using namespace engine;

// Records the events it receives, in order.
class EventLog : public Behaviour {
public:
    std::vector<std::string> heard;
    std::vector<float> values;
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& h : heard) n += h == name;
        return n;
    }
    void Beat() { heard.push_back("Beat"); }
    void ClimbStart() { heard.push_back("ClimbStart"); }
    void ClimbEnd() { heard.push_back("ClimbEnd"); }
    void Later() { heard.push_back("Later"); }
    void Amount(float v) {
        heard.push_back("Amount");
        values.push_back(v);
    }
    static void DeclareReceivers(ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("Beat", &EventLog::Beat);
        t.Add("ClimbStart", &EventLog::ClimbStart);
        t.Add("ClimbEnd", &EventLog::ClimbEnd);
        t.Add("Later", &EventLog::Later);
        t.Add("Amount", &EventLog::Amount);
    }
};

// Counts state callbacks by (callback, state name) across every instance.
class CountingBehaviour : public StateMachineBehaviour {
public:
    static std::map<std::string, int>& Calls() {
        static std::map<std::string, int> calls;
        return calls;
    }
    static int Of(const std::string& what, const std::string& state) { return Calls()[what + " " + state]; }
    void OnStateEnter(Animator&, const AnimatorStateInfo& i, int) override { ++Calls()["Enter " + i.name]; }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int) override { ++Calls()["Update " + i.name]; }
    void OnStateExit(Animator&, const AnimatorStateInfo& i, int) override { ++Calls()["Exit " + i.name]; }
    void OnStateMachineEnter(Animator&, int) override { ++Calls()["GroupEnter"]; }
    void OnStateMachineExit(Animator&, int) override { ++Calls()["GroupExit"]; }
};

class AnimTest : public test::HeadlessTest {
protected:
    void SetUp() override;
    // An object with an animator playing `json` (parsed as "test").
    Animator* Make(const std::string& json, const std::string& name = "Actor");
    static std::shared_ptr<const AnimatorController> Controller(const std::string& json);
    static AnimatorStateInfo Current(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0); }
};

}  // namespace anim_test
