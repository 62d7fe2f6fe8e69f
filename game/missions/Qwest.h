// Open-world quests: a Qwest is a named chain of tasks with a reward. Its
// tasks run one at a time; each waits for game events (or decides at once in
// its TaskStart) and moves the quest on with MoveToTask(NextTask), or back with
// MoveBackToTask(PrevTask). Moving on to no task resolves the quest: end
// dialog, log line, reward, then the dispatcher records it and offers its
// follow-ups.
//
// Ownership: a quest list owns its quests (std::shared_ptr); a quest owns its
// tasks (TasksList). Links between tasks (NextTask, PrevTask) and between
// quests (ParentQwest, QwestTree) are weak, so chains and loops own nothing;
// CurrentQwest and currentTask are plain back pointers into that ownership.
//
// Rules of this game beyond the plain chain:
// - MoveToTask is a loop, not a recursion: a task that moves the quest from
//   inside its own TaskStart (or Finished) has its move queued and served by
//   the outer call, so a chain of tasks that decide at once runs in one call.
//   One call serves at most kMaxTaskSteps moves; at the cap it logs an error and
//   leaves the quest on the task it reached (two tasks moving to each other at
//   once would otherwise never end).
// - Moving back to no task keeps the quest on its current task: only a forward
//   move to no task resolves it.
// - A quest the dispatcher would not resolve now (another timed quest runs) is
//   asked before anything is paid, and then stays on its current task.
// - MoveToTask and GetQwestStatus on a quest with no current task (never
//   started) log and do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "game/combat/factions/Faction.h"
#include "game/foundation/serialization/TypeOf.h"
#include "game/missions/IEvent.h"
#include "game/ui/minimap/MarkForMiniMap.h"

inline auto DescribeType(Game::GlobalComponent::Serialization::TypeTag<Faction>) {
    using E = Faction;
    return Game::GlobalComponent::Serialization::Enum<E>(
        "Faction", {{"NoneFaction", E::NoneFaction}, {"Player", E::Player}, {"Civilian", E::Civilian},
                    {"Gang", E::Gang}, {"Police", E::Police}, {"Military", E::Military},
                    {"Rednecks", E::Rednecks}, {"Mafia", E::Mafia}, {"Yakuza", E::Yakuza},
                    {"Transformer", E::Transformer}, {"BossMafia", E::BossMafia}});
}

namespace Game::GlobalComponent::Qwest {

class Qwest;

struct FactionRelationReward {
    ::Faction Faction = ::Faction::NoneFaction;
    float ChangeRelationValue = 0.f;  // added to the player's relation

    static Serialization::Record<FactionRelationReward> DescribeType() {
        return Serialization::Record<FactionRelationReward>("Game.GlobalComponent.Qwest.FactionRelationReward")
            .Field("Faction", &FactionRelationReward::Faction)
            .Field("ChangeRelationValue", &FactionRelationReward::ChangeRelationValue);
    }
};

// What a quest, a career level or an achievement pays.
class UniversalReward {
public:
    int32_t ExperienceReward = 0;
    int32_t MoneyReward = 0;
    bool RewardInGems = false;  // pay MoneyReward as gems
    int32_t ItemRewardID = 0;   // an id the item registry does not know gives nothing
    std::vector<FactionRelationReward> RelationRewards;

    // Pays, in this order: money (or gems), experience, the item, the relations;
    // each paid part logs its line.
    void GiveReward() const;

    static Serialization::Record<UniversalReward> DescribeType() {
        return Serialization::Record<UniversalReward>("Game.GlobalComponent.Qwest.UniversalReward")
            .Field("ExperienceReward", &UniversalReward::ExperienceReward)
            .Field("MoneyReward", &UniversalReward::MoneyReward)
            .Field("RewardInGems", &UniversalReward::RewardInGems)
            .Field("ItemRewardID", &UniversalReward::ItemRewardID)
            .Field("RelationRewards", &UniversalReward::RelationRewards);
    }
};

// A dialog text is played only when it is longer than this many characters.
inline constexpr size_t MinCharDialogLength = 2;
bool PassesDialogLength(const std::string& dialog);

// The base of every task kind. The base never advances by itself.
class BaseTask : public IEvent {
public:
    std::string TaskText;            // its line in the quest list
    std::weak_ptr<BaseTask> NextTask;  // none: success resolves the quest
    std::weak_ptr<BaseTask> PrevTask;  // where a kind falls back to
    float AdditionalTimer = 0.f;     // s added to a running countdown when it starts
    std::string DialogData;          // played when it starts
    std::string EndDialogData;       // played when it finishes
    engine::Ref<engine::Transform> Target;  // what the arrow and the map mark show
    Qwest* CurrentQwest = nullptr;   // set by Init

    // Plays DialogData unless a massacre task runs.
    virtual void TaskStart();
    virtual void Init(Qwest& qwest) { CurrentQwest = &qwest; }
    // Plays EndDialogData and clears Target.
    virtual void Finished();
    virtual std::string TaskStatus() const { return TaskText; }
    virtual engine::Transform* TaskTarget() const { return Target.get(); }

    static void StartDialog(const std::string& dialog);

    static Serialization::Record<BaseTask> DescribeType();
};

class Qwest {
public:
    static constexpr int32_t kMaxTaskSteps = 64;  // task moves one MoveToTask call serves

    std::string Name;        // unique key; recorded when resolved
    std::string QwestTitle;  // shown in the log and the quest list
    UniversalReward Rewards;
    bool ShowQwestCompletePanel = false;
    float TimerValue = 0.f;  // s; above 0 a timed quest
    bool RepeatableQuest = false;
    int32_t MMMarkId = -1;   // child index of its start mark in the map-mark list; -1 none
    engine::Ref<UI::MarkForMiniMap> MarkForMiniMap;  // cache of that mark; never stored
    std::vector<std::shared_ptr<BaseTask>> TasksList;  // element 0 runs first
    std::weak_ptr<Qwest> ParentQwest;  // offered once the parent is resolved
    std::vector<std::weak_ptr<Qwest>> QwestTree;  // offered when this one is resolved
    engine::Vec3 StartPosition;
    float AdditionalStartPointRadius = 0.f;
    std::string StartDialog;
    std::string EndDialog;
    BaseTask* currentTask = nullptr;

    Qwest() = default;
    explicit Qwest(std::vector<std::shared_ptr<BaseTask>> tasks);

    bool IsTimeQwest() const { return TimerValue > 0.f; }

    // Starts the quest: dialog, tasks' Init, countdown, log line, first task.
    void Init();
    // Moves on to `next`, or resolves the quest when `next` is null.
    void MoveToTask(BaseTask* next);
    // Falls back to `prev`; with none the quest stays on its current task.
    void MoveBackToTask(BaseTask* prev);

    BaseTask* GetCurrentTask() const { return currentTask; }
    std::string GetQwestStatus() const;
    engine::Transform* GetQwestTarget() const { return currentTask ? currentTask->TaskTarget() : nullptr; }
    void StartSelectedDialog(const std::string& dialog) const;

    static Serialization::Record<Qwest> DescribeType();

private:
    void Step(BaseTask* next);
    void Resolve();

    bool moving_ = false;        // inside MoveToTask: further moves are queued
    bool hasPending_ = false;
    BaseTask* pending_ = nullptr;
};

}  // namespace Game::GlobalComponent::Qwest
