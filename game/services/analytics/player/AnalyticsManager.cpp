/*
 * Passes each event to the adapters on this object and decides which of them may receive it. Awake
 * claims the shared slot, gathers the adapters and settles the measurement switch; Start then
 * sends the first two events, which rely on all three. A manager that loses the claim does
 * neither. The enum overloads in the base class turn their type into a name and end in the virtual
 * overloads here, where the fan-out happens.
 */
#include "game/services/analytics/player/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/math/Random.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/services/analytics/player/AnalyticsAdapters.h"

namespace Common::Analytics {

BaseAnalyticsManager* BaseAnalyticsManager::Instance() { return engine::Instance<BaseAnalyticsManager>::TryGet(); }

void BaseAnalyticsManager::Awake() {
    // The first manager to wake wins. A later one destroys its whole object and leaves claimed_
    // false, which is how derived classes learn that they lost.
    if (BaseAnalyticsManager* first = Instance(); first && first != this) {
        Destroy(&gameObject());
        return;
    }
    engine::Instance<BaseAnalyticsManager>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
    claimed_ = true;
}

void BaseAnalyticsManager::OnDestroy() { engine::Instance<BaseAnalyticsManager>::Clear(this); }

// The base versions drop the event, so a plain BaseAnalyticsManager can be called without any
// adapters.
void BaseAnalyticsManager::SendEvent(const std::string&, const std::string&, const std::string&) {}
void BaseAnalyticsManager::SendEvent(const std::string&, const std::string&, int) {}
void BaseAnalyticsManager::SendEvent(const std::string&) {}

bool AnalyticsManager::GoogleAnalyticIsEnable() {
    // The key's presence is tested, not its value, so a stored false counts as an answer and is
    // not drawn again.
    if (Game::GlobalComponent::BaseProfile::HasKey(GoogleAnalyticStateKey)) return Game::GlobalComponent::BaseProfile::ResolveValue<bool>(GoogleAnalyticStateKey, false);
    const bool on = EnableGoogleAnalyticForThisUser();
    Game::GlobalComponent::BaseProfile::StoreValue(on, GoogleAnalyticStateKey);
    return on;
}

bool AnalyticsManager::EnableGoogleAnalyticForThisUser() {
    // The + 1 with a strict comparison lets the draws 1 to 5 pass: 5 < 6 holds, 6 < 6 does not.
    return engine::Random::Range(1, 100) < UsersPercentWithGoogleAnalytics + 1;  // 1..99 < 6
}

void AnalyticsManager::Awake() {
    BaseAnalyticsManager::Awake();
    // The return in the base Awake leaves only that method, so the lost claim has to be checked
    // again here.
    if (!claimed_) return;
    for (BaseAnalyticsAdapter* a : gameObject().GetComponents<BaseAnalyticsAdapter>())
        adapters_.emplace_back(a);
    sendEventsInGoogle = GoogleAnalyticIsEnable();
}

void AnalyticsManager::Start() {
    if (!claimed_) return;
    // The qualified name picks the non-virtual enum overload; its inner call is still virtual, so
    // the event reaches the adapters.
    BaseAnalyticsManager::SendEvent(EventsActionsTypes::U, "GoogleAnal", sendEventsInGoogle ? "enabled" : "disabled");
    BaseAnalyticsManager::SendEvent(EventsActionsTypes::T, "Session", "start");
}

template <class F>
void AnalyticsManager::ForEach(F&& f) {
    for (const engine::Ref<BaseAnalyticsAdapter>& ref : adapters_) {
        BaseAnalyticsAdapter* a = ref.get();
        // Adapters that no longer exist are passed over. The switch holds back measurement
        // adapters only; the others get every event.
        if (!a || (a->isMeasurement() && !sendEventsInGoogle)) continue;
        f(*a);
    }
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) {
    // Written ahead of the adapter filter, so the line appears even when no adapter takes the
    // event.
    if (EnableDebug) engine::Log::Debug("Analytics: Dummy event hit. '{}.{} = {}'", eventName, valueName, value);
    ForEach([&](BaseAnalyticsAdapter& a) { a.SendEvent(eventName, valueName, value); });
}
void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    if (EnableDebug) engine::Log::Debug("Analytics: Dummy event hit. '{}.{} = {}'", eventName, valueName, value);
    ForEach([&](BaseAnalyticsAdapter& a) { a.SendEvent(eventName, valueName, value); });
}
void AnalyticsManager::SendEvent(const std::string& eventName) {
    if (EnableDebug) engine::Log::Debug("Analytics: Dummy event hit. '{}'", eventName);
    ForEach([&](BaseAnalyticsAdapter& a) { a.SendEvent(eventName); });
}

}  // namespace Common::Analytics
