// Labelled analytics events: scene data names an event per label; buttons and
// panels send them by label through their performer.
//
// The first helper that wakes in a run fills the label table (later helpers
// add nothing). A label with no event in the table sends nothing (a debug
// line says so) rather than failing.
#pragma once

#include <map>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"
#include "game/services/analytics/player/AnalyticsTypes.h"

namespace Common::Analytics {

class AnalyticsEventHelper : public engine::Behaviour {
public:
    std::vector<AnalyticsEvent> Events;

    static void SendAnalyticsEvent(EventsActionsTypes actionType, EventsLabels label);
    static const std::map<EventsLabels, AnalyticsEvent>& eventDictionary();
    static bool inited();
    // Tests: forgets the table, as a new run would.
    static void ResetForTests();

protected:
    void Awake() override;
};

// On a button or panel: sends (ActionType, Label) when enabled and/or clicked.
class AnalyticsEventPerformer : public engine::Behaviour {
public:
    EventsActionsTypes ActionType = EventsActionsTypes::UN;
    EventsLabels Label = EventsLabels::Disabled;
    bool SendEventOnEnable = false;
    bool SendEventOnClick = false;

    // The button's click (wired by the scene to the receiver "OnClick").
    void OnClick();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
};

}  // namespace Common::Analytics
