// One test of the first-run benchmark and the groups they run in. A test
// starts on Init, measures for about DetectingTime seconds and reports its
// score once on EndTestingEvent (main thread only, a plain engine event).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent {

class PerformanceTest : public engine::Behaviour {
public:
    bool IsEnd = false;               // the test has reported
    bool IsNotReturnResults = false;  // its score is not counted
    float DetectingTime = 5.f;        // s
    float Result = 0.f;
    engine::Event<float, PerformanceTest*> EndTestingEvent;

    virtual void Init() = 0;
    virtual float GetResult() { return Result; }
    virtual void EndTesting() = 0;

    // Marks the test ended and reports `result`.
    void CallEndTestingEvent(float result, PerformanceTest* test);

    static void DeclareReceivers(engine::ReceiverTable& t);
};

struct TestGroup {
    std::string Name;
    std::vector<engine::Ref<PerformanceTest>> PerformanceTests;
};

}  // namespace Game::GlobalComponent
