// The main analytics service's adapter as the game calls it. For now it only
// records the event names; sending comes with the analytics layer.
#pragma once

#include <string>
#include <vector>

class firebasecall {
public:
    static constexpr size_t kRecordLimit = 100;  // events remembered

    // Made on first use: an event sent early is never lost for want of an adapter.
    static firebasecall& Instance();

    void Event(const std::string& name);

    const std::vector<std::string>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    std::vector<std::string> events_;
};
