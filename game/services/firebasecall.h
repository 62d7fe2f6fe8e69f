// The main analytics service's adapter and the services' start-up component.
// Events are named, without parameters, and dropped until the service has
// initialised (`firebaseInitialized`).
#pragma once

#include <string>

#include "engine/core/Component.h"

class firebasecall : public engine::Behaviour {
public:
    // The first adapter that woke, or null (callers check).
    static firebasecall* Instance();

    bool firebaseInitialized = false;  // events are dropped until set

    void Event(const std::string& name);

protected:
    void Awake() override;
    void OnDestroy() override;
};
