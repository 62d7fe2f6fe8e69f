// The player analytics' adapters: components on the manager's object, each
// handing the manager's events to one service.
//
// GoogleAnalyticsAdapter -> the measurement client, only while the driver
// (::Analytics) has initialised it: category "d-category", action = the name;
// a text value becomes the label valueName + "." + value, a number becomes
// label valueName with that value; a bare name has neither.
// UnityAnalyticsAdapter -> the engine's analytics service: a custom event
// named name + "_" + valueName + "_" + value, or the bare name.
// Nothing leaves while the privacy gate is closed (the services drop it).
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "game/services/analytics/player/AnalyticsTypes.h"

namespace Common::Analytics {

class BaseAnalyticsAdapter : public engine::Behaviour {
public:
    void SendEvent(EventsActionsTypes type, const std::string& valueName, const std::string& value) {
        SendEvent(std::string(ActionName(type)), valueName, value);
    }
    void SendEvent(EventsActionsTypes type, const std::string& valueName, int value) {
        SendEvent(std::string(ActionName(type)), valueName, value);
    }
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/,
                           const std::string& /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/, int /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/) {}
    // The measurement adapter is the one the manager skips for most installs.
    virtual bool isMeasurement() const { return false; }
};

class GoogleAnalyticsAdapter : public BaseAnalyticsAdapter {
public:
    static constexpr const char* kCategory = "d-category";
    using BaseAnalyticsAdapter::SendEvent;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;
    bool isMeasurement() const override { return true; }
};

class UnityAnalyticsAdapter : public BaseAnalyticsAdapter {
public:
    static constexpr const char* Separator = "_";
    using BaseAnalyticsAdapter::SendEvent;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;
};

}  // namespace Common::Analytics
