// The player analytics' manager: the single instance (kept across loads)
// fans each event out to the adapters on its own object.
//
// The measurement adapter gets events only for the installs drawn into the
// measurement share: "EnableGoogleAnalytic" is drawn once per install as
// (a whole number from 1 to 99) < 6, i.e. 5 of 99, stored in the profile and
// read back ever after. On start it sends (U, "GoogleAnal", "enabled" or
// "disabled") and (T, "Session", "start"). With EnableDebug each event is
// also written as a debug line.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/services/analytics/player/AnalyticsTypes.h"

namespace Common::Analytics {

class BaseAnalyticsAdapter;

class BaseAnalyticsManager : public engine::Behaviour {
public:
    static BaseAnalyticsManager* Instance();
    bool EnableDebug = false;

    void SendEvent(EventsActionsTypes type, const std::string& valueName, const std::string& value) {
        SendEvent(std::string(ActionName(type)), valueName, value);
    }
    void SendEvent(EventsActionsTypes type, const std::string& valueName, int value) {
        SendEvent(std::string(ActionName(type)), valueName, value);
    }
    virtual void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value);
    virtual void SendEvent(const std::string& eventName, const std::string& valueName, int value);
    virtual void SendEvent(const std::string& eventName);
    void SendIntEvent(const std::string& eventName, const std::string& valueName, int value) {
        SendEvent(eventName, valueName, value);
    }

protected:
    void Awake() override;
    void OnDestroy() override;
    // False when another manager was first (this object is then destroyed).
    bool claimed_ = false;
};

class AnalyticsManager : public BaseAnalyticsManager {
public:
    static constexpr const char* GoogleAnalyticStateKey = "EnableGoogleAnalytic";
    static constexpr int UsersPercentWithGoogleAnalytics = 5;

    // The stored switch, drawn and stored on first use.
    static bool GoogleAnalyticIsEnable();
    // A fresh draw, not stored (kept for completeness; nothing calls it).
    static bool EnableGoogleAnalyticForThisUser();

    bool sendEventsInGoogle = false;
    const std::vector<engine::Ref<BaseAnalyticsAdapter>>& adapters() const { return adapters_; }

    using BaseAnalyticsManager::SendEvent;
    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;

protected:
    void Awake() override;
    void Start() override;

private:
    template <class F>
    void ForEach(F&& f);
    std::vector<engine::Ref<BaseAnalyticsAdapter>> adapters_;
};

}  // namespace Common::Analytics
