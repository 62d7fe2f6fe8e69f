/*
 * Resolves event labels to value pairs and passes them to the player analytics manager. The table
 * is static, so it outlives the helper that filled it and serves performers in later scenes. A
 * performer only holds an action, a label and two switches; the pair is looked up at each send, so
 * a helper must have woken first.
 */
#include "game/services/analytics/player/AnalyticsEventHelper.h"

#include "engine/core/Log.h"
#include "game/services/analytics/player/AnalyticsManager.h"

namespace Common::Analytics {
namespace {
std::map<EventsLabels, AnalyticsEvent>& Table() {
    static std::map<EventsLabels, AnalyticsEvent> table;
    return table;
}
bool& Inited() {
    static bool inited = false;
    return inited;
}
}  // namespace

const std::map<EventsLabels, AnalyticsEvent>& AnalyticsEventHelper::eventDictionary() { return Table(); }
bool AnalyticsEventHelper::inited() { return Inited(); }
void AnalyticsEventHelper::ResetForTests() {
    Table().clear();
    Inited() = false;
}

void AnalyticsEventHelper::Awake() {
    // The flag is set even when Events is empty, so a first helper without events still shuts out
    // the later ones.
    if (Inited()) return;
    Inited() = true;
    // If a label occurs twice in Events, the last entry wins.
    for (const AnalyticsEvent& e : Events) Table()[e.EventLabel] = e;
}

void AnalyticsEventHelper::SendAnalyticsEvent(EventsActionsTypes actionType, EventsLabels label) {
    // Disabled is a performer's default label, so one left unset sends nothing and logs nothing.
    if (label == EventsLabels::Disabled) return;
    auto it = Table().find(label);
    if (it == Table().end()) {
        engine::Log::Debug("Analytics: no labelled event for label {}: nothing sent", static_cast<int>(label));
        return;
    }
    // Without a manager the event is dropped silently.
    if (BaseAnalyticsManager* m = BaseAnalyticsManager::Instance())
        m->SendEvent(actionType, it->second.ValueName, it->second.Value);
}

void AnalyticsEventPerformer::OnEnable() {
    if (SendEventOnEnable) AnalyticsEventHelper::SendAnalyticsEvent(ActionType, Label);
}

void AnalyticsEventPerformer::DeclareReceivers(engine::ReceiverTable& t) {
    // Calling the base first keeps the receivers it declares alongside "OnClick".
    Behaviour::DeclareReceivers(t);
    t.Add("OnClick", &AnalyticsEventPerformer::OnClick);
}

void AnalyticsEventPerformer::OnClick() {
    if (SendEventOnClick) AnalyticsEventHelper::SendAnalyticsEvent(ActionType, Label);
}

}  // namespace Common::Analytics
