/*
 * Turns action types, amounts and durations into the short texts that events carry. The functions
 * keep no state and can be called in any order.
 */
#include "game/services/analytics/player/AnalyticsTypes.h"

namespace Common::Analytics {

const char* ActionName(EventsActionsTypes type) {
    switch (type) {
        case EventsActionsTypes::UN: return "UN";
        case EventsActionsTypes::T: return "T";
        case EventsActionsTypes::M: return "M";
        case EventsActionsTypes::P: return "P";
        case EventsActionsTypes::AM: return "AM";
        case EventsActionsTypes::AS: return "AS";
        case EventsActionsTypes::U: return "U";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UN";
}

// Integer division cuts rather than rounds: 1999 gives "1k". Negative amounts stay in full.
std::string Short(long long v) { return v <= 999 ? std::to_string(v) : std::to_string(v / 1000) + "k"; }

std::string TimeLabel(int minutes) {
    // 60 still gives "60M", while 119 gives "1H".
    return minutes < 61 ? std::to_string(minutes) + "M" : std::to_string(minutes / 60) + "H";
}

std::string Bucket(long long v, const std::vector<int>& bounds) {
    if (bounds.empty()) return {};
    // Neighbouring ranges share a bound and the lower one wins: with {0, 10, 20}, 10 gives "0-10"
    // and 25 gives "20+".
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        if (bounds[i] <= v && v <= bounds[i + 1]) return std::to_string(bounds[i]) + "-" + std::to_string(bounds[i + 1]);
    return std::to_string(bounds.back()) + "+";
}

}  // namespace Common::Analytics
