// The career-mode A/B switch, read once per install. The first start waits
// for the game-analytics service's remote values and stores the answer of
// "caroff" ("0" on, "1" off, anything else off) with the mark that it came;
// every later start reads the stored answer and asks nothing.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"

class RemoteAbTestingController : public engine::Behaviour {
public:
    static constexpr const char* kCareerPrefKey = "AB_TestingPrefForCareerMode";
    static constexpr const char* kReceivedKey = "ABTestingRecieved";
    static constexpr const char* kRemoteKey = "caroff";

    static RemoteAbTestingController* Instance();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRemoteValues();
    engine::Subscription remoteValues_;
};
