/*
 * Carries a quest from its start, through its tasks, to its payment. Init binds the tasks to the
 * quest and starts the first; from then on tasks drive it through MoveToTask, which either steps
 * to another task or, given none, resolves the quest. Resolving asks the dispatcher for leave,
 * pays the reward and hands the quest back to the dispatcher. Scene services such as the log,
 * timer and shop are looked up at each use, and a missing one skips its part.
 */
#include "game/missions/Qwest.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "game/character/info/LevelManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/serialization/Boxed.h"
#include "game/missions/DialogManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestTimerManager.h"
#include "game/ui/log/InGameLogManager.h"
#include "game/ui/items/ItemsManager.h"
#include "game/ui/shop/ShopManager.h"

namespace Game::GlobalComponent::Qwest {

namespace {

void LogLine(MessageType type, const std::string& text) {
    if (InGameLogManager* log = InGameLogManager::TryInstance()) {
        log->RegisterNewMessage(type, text);
    } else {
        engine::Log::Once("qwest.nolog", "Qwest: no message log in the scene; lines are not shown");
    }
}

// "amount", followed by " + bonus" at VIP level 1 or more.
std::string AmountWithVipBonus(int32_t amount, PlayerInfoType kind) {
    // Builds text only and pays nothing. The multiplier is read as a percentage: 50 on an amount
    // of 200 gives a bonus of 200 * 50 / 100 = 100.
    std::string text = std::to_string(amount);
    if (PlayerInfoManager::VipLevel() >= 1) {
        const float bonus = PlayerInfoManager::GetVipMult(kind) * static_cast<float>(amount) / 100.f;
        text += " + " + engine::Format("{0}", bonus);
    }
    return text;
}

// A member written as null and ignored when read: scene and run-time links.
template <class T>
Serialization::Record<T>& EmptyLink(Serialization::Record<T>& record, std::string name) {
    return record.Property(
        std::move(name), [](const T&) { return Boxed(); }, [](T&, Boxed&&) {});
}

}  // namespace

bool PassesDialogLength(const std::string& dialog) {
    size_t characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. A three-letter Cyrillic
    // word takes six bytes but counts as 3 and passes; "OK" counts as 2 and does not.
    for (const unsigned char c : dialog) {
        if ((c & 0xC0) != 0x80) ++characters;  // count code points, not bytes
    }
    return characters > MinCharDialogLength;
}

// ---- reward ----

void UniversalReward::GiveReward() const {
    // Amounts of zero or below are skipped, so a negative reward never takes money away.
    if (MoneyReward >= 1) {
        LogLine(RewardInGems ? MessageType::Gems : MessageType::Money,
                AmountWithVipBonus(MoneyReward, PlayerInfoType::Money));
        if (RewardInGems) {
            PlayerInfoManager::SetGems(PlayerInfoManager::Gems() + MoneyReward);
        } else {
            PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, MoneyReward, true);
        }
    }
    if (ExperienceReward >= 1) {
        // The text is built before the experience is added, so it shows the bonus as it stood
        // before AddExperience ran.
        const std::string text = AmountWithVipBonus(ExperienceReward, PlayerInfoType::Experience);
        if (LevelManager* levels = LevelManager::Instance()) {
            levels->AddExperience(ExperienceReward, true);
        } else {
            engine::Log::Error("UniversalReward: no level keeper; {} experience not paid", ExperienceReward);
        }
        LogLine(MessageType::Experience, text);
    }
    Items::ItemsManager* registry = Items::ItemsManager::Instance();
    if (Items::GameItem* item = registry ? registry->GetItem(ItemRewardID) : nullptr) {
        LogLine(MessageType::Item, item->ShopVariables.Name);
        Shop::ShopManager* shop = Shop::ShopManager::Instance();
        auto* weapon = dynamic_cast<Items::GameItemWeapon*>(item);
        // A weapon the player already owns is paid as ammunition of its type. For an item that is
        // no weapon the cast gives null, and the item is given normally.
        if (weapon && shop && shop->BoughtAlredy(weapon)) {
            if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(weapon->AmmoType);
        } else if (shop) {
            shop->Give(item, false);
        } else {
            engine::Log::Error("UniversalReward: no shop; item {} not given", ItemRewardID);
        }
    }
    if (!RelationRewards.empty()) {
        FactionsManager* factions = engine::Instance<FactionsManager>::TryGet();
        for (const FactionRelationReward& r : RelationRewards) {
            // Tested inside the loop, with a break, so a missing manager is logged once however
            // many relations are listed.
            if (!factions) {
                engine::Log::Error("UniversalReward: no factions manager; relation change not paid");
                break;
            }
            factions->ChangePlayerRelations(r.Faction, r.ChangeRelationValue);
            factions->SavePlayerRelations();
        }
    }
}

// ---- task ----

void BaseTask::StartDialog(const std::string& dialog) {
    if (!PassesDialogLength(dialog)) return;
    if (DialogManager* dialogs = DialogManager::Instance()) dialogs->StartDialog(dialog);
}

void BaseTask::TaskStart() {
    // With no dispatcher in the scene, no massacre task counts as running and the dialog plays.
    const GameEventManager* events = GameEventManager::Instance();
    if (!(events && events->MassacreTaskActive)) StartDialog(DialogData);
}

// Once Target is cleared, the base TaskTarget returns null until something sets it again.
void BaseTask::Finished() {
    StartDialog(EndDialogData);
    Target.reset();
}

Serialization::Record<BaseTask> BaseTask::DescribeType() {
    Serialization::Record<BaseTask> r("Game.GlobalComponent.Qwest.BaseTask");
    r.Field("TaskText", &BaseTask::TaskText)
        .Field("NextTask", &BaseTask::NextTask)
        .Field("PrevTask", &BaseTask::PrevTask)
        .Field("AdditionalTimer", &BaseTask::AdditionalTimer)
        .Field("DialogData", &BaseTask::DialogData)
        .Field("EndDialogData", &BaseTask::EndDialogData);
    EmptyLink(r, "Target");
    EmptyLink(r, "CurrentQwest");
    return r;
}

// ---- quest ----

Qwest::Qwest(std::vector<std::shared_ptr<BaseTask>> tasks) : TasksList(std::move(tasks)) {
    // The raw pointer stays valid because TasksList keeps the task alive. Setting it here gives
    // the quest a status and a target even before Init.
    currentTask = TasksList.empty() ? nullptr : TasksList.front().get();
}

void Qwest::StartSelectedDialog(const std::string& dialog) const { BaseTask::StartDialog(dialog); }

std::string Qwest::GetQwestStatus() const {
    if (!currentTask) {
        engine::Log::Warning("Qwest '{}': status asked with no current task", engine::ForLog(Name));
        return QwestTitle;
    }
    return QwestTitle + ": " + currentTask->TaskStatus();
}

void Qwest::Init() {
    // Only the first task is required; null entries further on are skipped by the loop below.
    if (TasksList.empty() || !TasksList.front()) {
        engine::Log::Error("Qwest '{}' has no first task and cannot start", engine::ForLog(Name));
        return;
    }
    StartSelectedDialog(StartDialog);
    // Every task is bound before the first one starts, because a first task that decides at once
    // can move on to a later task, which then needs its CurrentQwest.
    for (const auto& task : TasksList) {
        if (task) task->Init(*this);
    }
    if (IsTimeQwest()) {
        // The countdown starts before the first task does, so a task that moves on or resolves at
        // once finds it already running to extend or end.
        if (QwestTimerManager* timer = QwestTimerManager::TryInstance()) {
            timer->StartCountdown(TimerValue, this);
        } else {
            engine::Log::Error("Qwest '{}': {}", engine::ForLog(Name), QwestTimerManager::kInstanceMissing);
        }
    }
    LogLine(MessageType::QuestStart, QwestTitle);
    // Going back to the front lets a repeated quest start over. TaskStart comes last because it
    // may resolve the whole quest before it returns.
    currentTask = TasksList.front().get();
    currentTask->TaskStart();
}

void Qwest::MoveBackToTask(BaseTask* prev) {
    if (!prev) {
        engine::Log::Info("Qwest '{}': no task to go back to; it stays on its current task", engine::ForLog(Name));
        return;
    }
    MoveToTask(prev);
}

// Example: a move to B calls Step(B); B's TaskStart asks for C, which is only queued; Step returns
// and the loop then serves C. The call stack stays flat however long the chain is.
void Qwest::MoveToTask(BaseTask* next) {
    if (!currentTask) {
        engine::Log::Error("Qwest '{}': MoveToTask with no current task (not started)", engine::ForLog(Name));
        return;
    }
    if (moving_) {  // asked from inside a task's start or finish: served by the call below
        // Only the latest request is kept. The separate flag is needed because a null pending_ is
        // itself a valid request, to resolve the quest.
        pending_ = next;
        hasPending_ = true;
        return;
    }
    // Resets the state on every way out, exceptions included. If moving_ stayed set, all later
    // moves would be queued and never served.
    struct Guard {
        Qwest& q;
        ~Guard() {
            q.moving_ = false;
            q.hasPending_ = false;
            q.pending_ = nullptr;
        }
    } guard{*this};
    moving_ = true;
    BaseTask* target = next;
    for (int32_t steps = 0;; ++steps) {
        // Steps 0 to 63 are served; a 65th move is dropped, and the guard clears it from the
        // queue.
        if (steps == kMaxTaskSteps) {
            engine::Log::Error("Qwest '{}': stopped after {} task moves in one call (tasks moving to each other?)",
                               engine::ForLog(Name), kMaxTaskSteps);
            return;
        }
        // Cleared before serving, so the test below sees only a move requested during this step.
        hasPending_ = false;
        if (target) {
            Step(target);
        } else {
            Resolve();
        }
        // This reads a member after Resolve may have handed the quest to the dispatcher, so some
        // owner must keep the quest alive until MoveToTask returns.
        if (!hasPending_) return;
        target = pending_;
    }
}

// The old task finishes while it is still current. A move it requests from Finished is queued, so
// `next` still starts first, and a request from its TaskStart replaces the queued one.
void Qwest::Step(BaseTask* next) {
    currentTask->Finished();
    currentTask = next;
    if (IsTimeQwest() && next->AdditionalTimer > 0.f) {
        if (QwestTimerManager* timer = QwestTimerManager::TryInstance()) {
            timer->AddAdditionalTime(next->AdditionalTimer);
        }
        // The cast drops the fraction: for 12.7 the line says 12, while the timer is given the
        // full value.
        LogLine(MessageType::AddQuestTime, std::to_string(static_cast<int32_t>(next->AdditionalTimer)));
    }
    next->TaskStart();
    // Refreshed after TaskStart, so a target the task sets there is already in place.
    if (GameEventManager* events = GameEventManager::Instance()) events->RefreshQwestArrow();
}

void Qwest::Resolve() {
    GameEventManager* events = GameEventManager::Instance();
    // Asked before Finished, the dialog and the reward, none of which is undone here if the
    // dispatcher refuses.
    if (events && !events->CanResolve(this)) {
        engine::Log::Info("Qwest '{}' cannot be resolved now; it stays on its current task", engine::ForLog(Name));
        return;
    }
    // currentTask is not cleared on resolving; it keeps pointing at the last task until Init sets
    // it back to the first.
    currentTask->Finished();
    StartSelectedDialog(EndDialog);
    LogLine(MessageType::QuestFinished, QwestTitle);
    if (IsTimeQwest()) {
        if (QwestTimerManager* timer = QwestTimerManager::TryInstance()) timer->EndCountdown();
    }
    Rewards.GiveReward();
    if (ShowQwestCompletePanel) {
        if (QwestCompletePanel* panel = QwestCompletePanel::Instance()) {
            panel->ShowCompletedQwestInfo("Mission complete", Rewards);
        }
    }
    if (events) events->QwestResolved(this);
}

// currentTask and the move queue are not described, so a stored quest carries no progress through
// its tasks.
Serialization::Record<Qwest> Qwest::DescribeType() {
    Serialization::Record<Qwest> r("Game.GlobalComponent.Qwest.Qwest");
    r.Field("Name", &Qwest::Name)
        .Field("QwestTitle", &Qwest::QwestTitle)
        .Field("Rewards", &Qwest::Rewards)
        .Field("ShowQwestCompletePanel", &Qwest::ShowQwestCompletePanel)
        .Field("TimerValue", &Qwest::TimerValue)
        .Field("RepeatableQuest", &Qwest::RepeatableQuest)
        .Field("MMMarkId", &Qwest::MMMarkId);
    EmptyLink(r, "MarkForMiniMap");
    r.Field("TasksList", &Qwest::TasksList)
        .Field("ParentQwest", &Qwest::ParentQwest)
        .Field("QwestTree", &Qwest::QwestTree)
        .Field("StartPosition", &Qwest::StartPosition)
        .Field("AdditionalStartPointRadius", &Qwest::AdditionalStartPointRadius)
        .Field("StartDialog", &Qwest::StartDialog)
        .Field("EndDialog", &Qwest::EndDialog);
    return r;
}

}  // namespace Game::GlobalComponent::Qwest
