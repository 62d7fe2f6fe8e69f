// The game-analytics service's adapter as the game calls it: progression
// events with a status and a name. For now it only records them; sending
// comes with the analytics layer.
#pragma once

#include <string>
#include <vector>

enum class GAProgressionStatus { Start = 0, Complete = 1, Fail = 2 };

class GameAnalytics {
public:
    static constexpr size_t kRecordLimit = 100;  // events remembered

    struct Progression {
        GAProgressionStatus status;
        std::string name;
    };

    static void NewProgressionEvent(GAProgressionStatus status, const std::string& name);

    static const std::vector<Progression>& Reported();
    static void ClearReported();
};
