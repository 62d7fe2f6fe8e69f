/*
 * Runs quests from offer to end and hands game events to their current tasks and to the
 * achievements. In mode 0 waking fills allQwests and offers the quests that are due; StartQwest
 * moves one from availableQwests to ActiveQwests, and QwestResolved or QwestFailed takes it out
 * and puts its followers, or the quest itself, on the map. Events enter through GameEvent, which
 * passes them to ToQuests and ToAchievements. While CurrentTimeQwest is set, other quests cannot
 * resolve and are passed over by events. MarkedQwest is the quest the arrow and MMMark point to.
 */
#include "game/missions/GameEventManager.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/Achievement.h"
#include "game/missions/NewLevel.h"
#include "game/missions/QwestList.h"
#include "game/missions/QwestProfile.h"
#include "game/missions/QwestStart.h"
#include "game/ui/log/InGameLogManager.h"
#include "game/ui/minimap/MarkForMiniMap.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/marks/UIMarkManager.h"

namespace Game::GlobalComponent::Qwest {

namespace {

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
    for (const auto& o : objects) {
        if (o) o->SetActive(on);
    }
}

// Starts the timed quest clip on true and stops it on false; without a BackgroundMusic nothing
// happens.
void Music(bool timedQuest) {
    if (BackgroundMusic* music = BackgroundMusic::instance()) {
        if (timedQuest) {
            music->PlayTimeQuestClip();
        } else {
            music->StopTimeQuestClip();
        }
    }
}

}  // namespace

GameEventManager* GameEventManager::Instance() { return engine::Instance<GameEventManager>::Find(); }

// Turns a caller's raw pointer into the shared one from the list. Holding that copy keeps the
// quest alive while it is erased from the lists. A null or unlisted q gives null.
GameEventManager::QwestPtr GameEventManager::Find(const Qwest* q, const std::vector<QwestPtr>& list) const {
    const auto it = std::ranges::find_if(list, [&](const QwestPtr& p) { return p.get() == q; });
    return it == list.end() ? nullptr : *it;
}

// ---- waking ----

void GameEventManager::Awake() {
    // Done for each manager that wakes, even one that does not become the instance below, because
    // events reach the quests only through this owner.
    if (auto* event = dynamic_cast<GameEvent*>(Event.get())) event->owner = engine::Ref<GameEventManager>(this);
    if (!engine::Instance<GameEventManager>::exists()) {
        engine::Instance<GameEventManager>::Set(this);
        if (UI::UIGame* hud = UI::UIGame::Instance()) {
            exitInMenu_ = hud->OnExitInMenu.Subscribe(this, [this] { OnExitInMenu(); });
            pausePanelOpen_ = hud->OnPausePanelOpen.Subscribe(this, [this] { OnPausePanelOpen(); });
        } else {
            engine::Log::Error("GameEventManager woke before the HUD; menu and pause saves are not wired");
        }
    }
    // Must run before SetModeAndLevel: that call shows the marks of the offered quests, and hiding
    // the whole list afterwards would wipe them out again.
    if (MapMarksListTransform) {
        for (int i = 0; i < MapMarksListTransform->childCount(); ++i) {
            if (auto* mark = MapMarksListTransform->GetChild(i)->gameObject().GetComponent<UI::MarkForMiniMap>()) {
                mark->HideIcon();
            }
        }
    }
    SetModeAndLevel();
    activeAchievements.clear();
    allAchievements.clear();
    for (Achievement* a : gameObject().GetComponentsInChildren<Achievement>(true)) {
        a->Init();
        allAchievements.emplace_back(a);
    }
    // Saving before loading writes the records as they stand after Init over the stored ones, so
    // the load that follows reads those back instead of the old progress.
    if (AchievmentsReset) SaveAchievements();
    LoadAchievements();
    // Has to follow the load, since isDone comes from the stored record. An achievement already
    // done is left out and hears no events.
    for (const auto& a : allAchievements) {
        if (a && !a->achiveParams.isDone) activeAchievements.push_back(a);
    }
}

void GameEventManager::OnDestroy() { engine::Instance<GameEventManager>::Clear(this); }

void GameEventManager::OnApplicationPause(bool paused) {
    // Saves on the way into the pause only; resuming writes nothing.
    if (paused) SaveAchievements();
}

void GameEventManager::OnApplicationQuit() { SaveAchievements(); }

// Goes through allAchievements, not the active ones, so records that are already done are written
// too.
void GameEventManager::SaveAchievements() {
    for (const auto& a : allAchievements) {
        if (a) a->SaveAchiev();
    }
}

void GameEventManager::LoadAchievements() {
    for (const auto& a : allAchievements) {
        if (a) a->LoadAchiev();
    }
}

// ---- modes and offering ----

void GameEventManager::SetModeAndLevel() {
    const int mode = Preferences::Instance().GameMode();
    // Quests belong to mode 0 alone: in other modes no list is read and nothing is offered.
    if (mode != 0) {
        SetModeObjects(mode);
        return;
    }
    SetModeObjects(0);
    for (auto& q : ReadQwestListOrEmpty(SerializedQwests, "SerializedQwests")) allQwests.push_back(std::move(q));
    for (auto& q : NewLevel::GetNewLevels()) allQwests.push_back(std::move(q));
    for (auto& q : ReadQwestListOrEmpty(QwestData, "QwestData")) allQwests.push_back(std::move(q));
    const QwestProfile::StatusRecord status = QwestProfile::QwestStatus();
    // A quest is offered when its own name is not in the status and its parent is absent or
    // already there. With A the parent of B, an empty status offers A only, and a status holding A
    // offers B only. Presence of the name decides; the stored flag is not read.
    for (const QwestPtr& q : allQwests) {
        if (!q || status.contains(q->Name)) continue;
        const QwestPtr parent = q->ParentQwest.lock();
        if (!parent || status.contains(parent->Name)) PlaceQuestOnMap(q);
    }
}

// In each mode the other two lists are switched off before its own is switched on, so an object
// that sits in two lists ends up active. A mode outside 0 to 2 leaves the objects as they are.
void GameEventManager::SetModeObjects(int mode) {
    switch (mode) {
        case 0:
            SetAll(CareerModeObjects, false);
            SetAll(MissionModeObjects, false);
            SetAll(OpenWorldObjects, true);
            break;
        case 1:
            SetAll(MissionModeObjects, false);
            SetAll(OpenWorldObjects, false);
            SetAll(CareerModeObjects, true);
            break;
        case 2:
            SetAll(OpenWorldObjects, false);
            SetAll(CareerModeObjects, false);
            SetAll(MissionModeObjects, true);
            break;
        default: break;
    }
}

void GameEventManager::PlaceQuestOnMap(const QwestPtr& q) {
    if (!q) return;
    // StartQwest accepts only quests in this list, so a quest has to pass through here before it
    // can begin.
    availableQwests.push_back(q);
    GenerateQwestStartPoint(q);
}

void GameEventManager::GenerateQwestStartPoint(const QwestPtr& q) {
    // Without a prefab the quest gets no start trigger, but its map mark below is still shown.
    if (QwestStartPrefab) {
        try {
            PoolManager& pools = PoolManager::Instance();
            QwestStart* start = pools.GetFromPool<QwestStart>(QwestStartPrefab.get());
            if (start) {
                // The trigger is pooled, so it drops its quest before going back; otherwise an
                // idle trigger would still refer to the old one.
                pools.AddBeforeReturnEvent(start, [](engine::GameObject* o) {
                    if (auto* s = o ? o->GetComponent<QwestStart>() : nullptr) s->qwest.reset();
                });
                start->qwest = q;
                start->transform().SetLocalPosition(q->StartPosition);
                // A radius of 0 keeps the scale at 1, and a radius of 2 gives 3 on all three axes.
                const float scale = 1.f + q->AdditionalStartPointRadius;
                start->transform().SetLocalScale({scale, scale, scale});
            }
        } catch (const std::exception& e) {
            engine::Log::Error("GameEventManager: no start trigger for '{}': {}", engine::ForLog(q->Name), e.what());
        }
    }
    // Outside the try, so a failure to set up the trigger does not cost the quest its mark.
    ToggleQwestMark(*q, true);
}

void GameEventManager::ToggleQwestMark(Qwest& q, bool on) {
    // An id of -1 means the quest has no mark, which is not reported.
    if (q.MMMarkId == -1) return;
    // The id is the child index under MapMarksListTransform. The component found is kept in the
    // quest, so later calls skip the lookup; an id out of range finds nothing and ends in the log
    // message below.
    if (!q.MarkForMiniMap && MapMarksListTransform && q.MMMarkId >= 0 &&
        q.MMMarkId < MapMarksListTransform->childCount()) {
        q.MarkForMiniMap = MapMarksListTransform->GetChild(q.MMMarkId)->gameObject().GetComponent<UI::MarkForMiniMap>();
    }
    UI::MarkForMiniMap* mark = q.MarkForMiniMap.get();
    if (!mark) {
        engine::Log::Once("qwest.mark." + q.Name, "GameEventManager: quest '{}' has no map mark {}", engine::ForLog(q.Name),
                          q.MMMarkId);
        return;
    }
    if (on) {
        // Moved before it is switched on, so it does not become active at its former place.
        mark->transform().SetPosition(q.StartPosition);
        mark->gameObject().SetActive(true);
        mark->ShowIcon();
    } else {
        mark->HideIcon();
        mark->gameObject().SetActive(false);
    }
}

// ---- quest states ----

void GameEventManager::StartQwest(Qwest* q) {
    // A running timed quest blocks the start of others; the request is dropped, not queued.
    if (TimeQwestActive()) return;
    const QwestPtr quest = Find(q, availableQwests);
    if (!quest) return;
    // Must be listed as active before Init runs, because Init may end the quest, and QwestResolved
    // and QwestFailed look for it only in ActiveQwests.
    ActiveQwests.push_back(quest);
    std::erase(availableQwests, quest);
    ToggleQwestMark(*quest, false);
    quest->Init();
    if (!IsActive(q)) return;  // it ended inside Init
    // The newest quest takes over the marking, even if another one was marked.
    MarkedQwest = quest;
    RefreshQwestArrow();
    if (quest->IsTimeQwest()) {
        CurrentTimeQwest = quest;
        Music(true);
    }
}

// The same conditions QwestResolved applies, offered as a question: the quest is active, and no
// other quest is the timed one.
bool GameEventManager::CanResolve(const Qwest* q) const {
    if (!IsActive(q)) return false;
    return !CurrentTimeQwest || CurrentTimeQwest.get() == q;
}

void GameEventManager::QwestResolved(Qwest* q) {
    if (CurrentTimeQwest && CurrentTimeQwest.get() != q) return;
    const QwestPtr quest = Find(q, ActiveQwests);
    if (!quest) return;
    // If a timed quest is set here it is this one, as the first check turned the others away.
    if (CurrentTimeQwest) {
        CurrentTimeQwest.reset();
        Music(false);
    }
    nextQuests.clear();
    std::erase(ActiveQwests, quest);
    // A repeatable quest is offered again itself. It is not entered in the status, and its
    // QwestTree is not opened.
    if (quest->RepeatableQuest) {
        nextQuests.push_back(quest);
    } else {
        QwestProfile::StatusRecord status = QwestProfile::QwestStatus();
        // Written only for a new name, so an entry that already exists keeps its value and the
        // profile is not stored again.
        if (!status.contains(quest->Name)) {
            status[quest->Name] = true;
            QwestProfile::SetQwestStatus(status);
        }
        for (const auto& next : quest->QwestTree) {
            // The tree holds weak links; a follower that no longer exists is skipped.
            if (QwestPtr n = next.lock()) nextQuests.push_back(std::move(n));
        }
    }
    // The loop runs over a copy, so a change to the nextQuests member while quests are being
    // placed cannot disturb it.
    const std::vector<QwestPtr> offer = nextQuests;
    for (const QwestPtr& next : offer) {
        PlaceQuestOnMap(next);
        // Happens when this quest is offered, not when it is finished.
        if (next->Name == kStealACar2) BaseProfile::ClearBaseDataAtlastLevel();
    }
    // Comes after the erase, so the finished quest cannot be picked again.
    if (MarkedQwest == quest) MarkFirstActive();
}

// Unlike QwestResolved this has no check for the timed quest, so an ordinary quest can fail while
// a timed one runs.
void GameEventManager::QwestFailed(Qwest* q) {
    const QwestPtr quest = Find(q, ActiveQwests);
    if (!quest) return;
    if (quest->currentTask) quest->currentTask->Finished();
    std::erase(ActiveQwests, quest);
    if (MarkedQwest == quest) MarkFirstActive();
    // A failed quest goes straight back on the map and can be started again.
    PlaceQuestOnMap(quest);
    if (InGameLogManager* log = InGameLogManager::TryInstance()) {
        log->RegisterNewMessage(MessageType::QuestFailed, quest->QwestTitle);
    }
    if (PointSoundManager* sounds = PointSoundManager::Instance()) {
        sounds->PlaySoundAtPoint(engine::Vec3::zero(), "QwestFailed");
    }
    // Only the failure of the timed quest itself ends the timed state and its music.
    if (CurrentTimeQwest == quest) {
        CurrentTimeQwest.reset();
        Music(false);
    }
}

void GameEventManager::MarkFirstActive() {
    // StartQwest appends, so the front is the quest that has been active longest. With none active
    // the marking is cleared and the arrow goes off.
    MarkedQwest = ActiveQwests.empty() ? nullptr : ActiveQwests.front();
    RefreshQwestArrow();
}

void GameEventManager::RefreshQwestArrow() {
    UI::UIMarkManager* marks = UI::UIMarkManager::Instance();
    if (!marks) return;
    engine::Transform* target = MarkedQwest ? MarkedQwest->GetQwestTarget() : nullptr;
    // The arrow needs both a target and the profile's arrow setting. It is set only when this
    // method runs, so it has to be called again after MarkedQwest changes.
    if (target && QwestProfile::QwestArrow()) {
        marks->TargetStaticMark = engine::Ref<engine::Transform>(target);
        marks->ActivateStaticMark(true);
    } else {
        marks->ActivateStaticMark(false);
    }
}

void GameEventManager::Update() {
    UI::MarkForMiniMap* mark = MMMark.get();
    if (!mark) return;
    if (!mark->gameObject().activeSelf() && mark->enabled()) mark->gameObject().SetActive(true);
    // Asked for each frame, so the minimap mark follows a moving target and a change of target.
    // The arrow setting plays no part here.
    engine::Transform* target = MarkedQwest ? MarkedQwest->GetQwestTarget() : nullptr;
    if (target) {
        mark->transform().SetPosition(target->position());
        mark->ShowIcon();
    } else {
        mark->HideIcon();
    }
}

// ---- delivery ----

template <class F>
void GameEventManager::ToQuests(const char* eventName, F&& call) {
    // A handler may start, resolve or fail quests, which changes ActiveQwests; looping over it
    // directly would break the iteration. A quest started by this event is not in the copy and
    // does not hear it.
    const std::vector<QwestPtr> quests = ActiveQwests;
    for (const QwestPtr& q : quests) {
        // Read again for each quest. With A, timed T and B active, A is passed over and T hears
        // the event; if T resolves during it, the timed state is gone and B hears it too.
        if (CurrentTimeQwest && q != CurrentTimeQwest) continue;
        // The copy may still hold a quest that an earlier handler ended, so being active is
        // checked again.
        if (!IsActive(q.get()) || !q->currentTask) continue;
        // The try is inside the loop, so one failing task does not keep the event from the
        // remaining quests.
        try {
            call(*q->currentTask);
        } catch (const std::exception& e) {
            engine::Log::Error("GameEventManager: {} failed in quest '{}': {}", eventName, engine::ForLog(q->Name), e.what());
        }
    }
}

// Timed quests have no influence here: achievements hear their events while one runs. The list is
// copied because handlers may change it, and references that have become empty are skipped.
template <class F>
void GameEventManager::ToAchievements(const char* eventName, F&& call) {
    const std::vector<engine::Ref<Achievement>> achievements = activeAchievements;
    for (const auto& a : achievements) {
        if (!a) continue;
        try {
            call(*a);
        } catch (const std::exception& e) {
            engine::Log::Error("GameEventManager: {} failed in achievement '{}': {}", eventName, engine::ForLog(a->achievementName),
                               e.what());
        }
    }
}

namespace {

// Who hears an event: events 0-5 quests then achievements, 6-9 only
// achievements, 10 only quests.
enum class Audience { QuestsAndAchievements, AchievementsOnly, QuestsOnly };

// The shared path of the events below. Quests are served completely before achievements, and
// without a manager the event is dropped.
template <class F>
void Deliver(GameEventManager* manager, const char* eventName, Audience audience, F&& call) {
    if (!manager) return;
    // The call is passed on as it is, not forwarded, because the achievements may need it again
    // after the quests.
    if (audience != Audience::AchievementsOnly) manager->ToQuests(eventName, call);
    if (audience != Audience::QuestsOnly) manager->ToAchievements(eventName, call);
}

}  // namespace

// The lambda captures the arguments by reference, which holds because Deliver runs it before
// returning; it must not be stored for later.
void GameEventManager::GameEvent::NpcKilledEvent(engine::Vec3 position, Faction faction, Character::HitEntity* victim,
                                                 Character::HitEntity* killer) {
    Deliver(owner.get(), "NpcKilledEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.NpcKilledEvent(position, faction, victim, killer); });
}
// The task goes unfiltered to each listener, so a listener that cares whose item it was has to
// compare it itself.
void GameEventManager::GameEvent::PickedQwestItemEvent(engine::Vec3 position, QwestPickupType type, BaseTask* task) {
    Deliver(owner.get(), "PickedQwestItemEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.PickedQwestItemEvent(position, type, task); });
}
void GameEventManager::GameEvent::PointReachedEvent(engine::Vec3 position, BaseTask* task) {
    Deliver(owner.get(), "PointReachedEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.PointReachedEvent(position, task); });
}
void GameEventManager::GameEvent::PointReachedByVehicleEvent(engine::Vec3 position, BaseTask* task, Vehicle* vehicle) {
    Deliver(owner.get(), "PointReachedByVehicleEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.PointReachedByVehicleEvent(position, task, vehicle); });
}
void GameEventManager::GameEvent::GetIntoVehicleEvent(Vehicle* vehicle) {
    Deliver(owner.get(), "GetIntoVehicleEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.GetIntoVehicleEvent(vehicle); });
}
void GameEventManager::GameEvent::GetOutVehicleEvent(Vehicle* vehicle) {
    Deliver(owner.get(), "GetOutVehicleEvent", Audience::QuestsAndAchievements,
            [&](IEvent& l) { l.GetOutVehicleEvent(vehicle); });
}
// Active quests do not hear this one, whatever their current task.
void GameEventManager::GameEvent::PickUpCollectionEvent(const std::string& collectionName) {
    Deliver(owner.get(), "PickUpCollectionEvent", Audience::AchievementsOnly,
            [&](IEvent& l) { l.PickUpCollectionEvent(collectionName); });
}
void GameEventManager::GameEvent::GetLevelEvent(int32_t level) {
    Deliver(owner.get(), "GetLevelEvent", Audience::AchievementsOnly, [&](IEvent& l) { l.GetLevelEvent(level); });
}
void GameEventManager::GameEvent::GetShopEvent() {
    Deliver(owner.get(), "GetShopEvent", Audience::AchievementsOnly, [&](IEvent& l) { l.GetShopEvent(); });
}
void GameEventManager::GameEvent::VehicleDrawingEvent(Vehicle* vehicle) {
    Deliver(owner.get(), "VehicleDrawingEvent", Audience::AchievementsOnly,
            [&](IEvent& l) { l.VehicleDrawingEvent(vehicle); });
}
// While a timed quest runs, only that quest hears the purchase.
void GameEventManager::GameEvent::BuyItemEvent(Game::Items::GameItem* item) {
    Deliver(owner.get(), "BuyItemEvent", Audience::QuestsOnly, [&](IEvent& l) { l.BuyItemEvent(item); });
}

}  // namespace Game::GlobalComponent::Qwest
