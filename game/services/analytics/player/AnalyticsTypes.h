// The player analytics' vocabulary: action types (whose member names are the
// event names sent), event labels, the labelled-event record, and the label
// texts the play-time controller builds.
//
// Labels (the rules the reports rely on):
//   Short(v): v in decimal up to 999, else whole thousands + "k" (12500 -> "12k").
//   TimeLabel(m): m + "M" below 61 minutes, else whole hours + "H" (61 -> "1H").
//   Bucket(v, a): "a[i]-a[i+1]" for the first i with a[i] <= v <= a[i+1];
//     otherwise the last bound + "+" (values below the first bound included:
//     a report label, nothing in play depends on it); empty bounds -> "".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Common::Analytics {

enum class EventsActionsTypes { UN = 0, T = 1, M = 2, P = 3, AM = 4, AS = 5, U = 6 };
const char* ActionName(EventsActionsTypes type);  // "UN", "T", ...

enum class EventsLabels {
    Disabled = 0, GamePlayed20sec, MoneyEarned, MoneySpent, TotalTimeInGame, ExitToMenu, Settings, Quests,
    Upgrades, Achievments, Shop, BackToGame, InAppGems, Weapon, Skins, Bonuses, Money, Patrons, Superpowers,
    Vehicles
};

struct AnalyticsEvent {
    std::string Name;
    EventsActionsTypes ActionType = EventsActionsTypes::UN;
    EventsLabels EventLabel = EventsLabels::Disabled;
    std::string ValueName;
    std::string Value;
};

std::string Short(long long v);
std::string TimeLabel(int minutes);
std::string Bucket(long long v, const std::vector<int>& bounds);

}  // namespace Common::Analytics
