// The game scene's quest registry and game-event hub. It switches the three
// sets of mode objects by the chosen game mode; in open-world mode (0) it reads
// the quest list (the shipped text, the code-built chain, then the editor's
// text) and offers every quest not yet resolved whose parent is resolved. It
// starts, resolves and fails quests, keeps the resolved-quest record and the
// marked quest that the arrow and the target map mark follow, and keeps the
// achievements under its object (loaded when it wakes, saved on application
// pause, quit, exit to the menu and when the pause panel opens).
//
// Game events go through `Event`: events 0-5 and 10 reach the current task of
// every active quest (only the running timed quest's while one runs), then
// events 0-9 reach the active achievements; each is delivered over copies of
// the lists taken when it was raised, so handlers may start, resolve or fail
// quests. A quest that is no longer active when its turn comes is skipped, and
// a handler that fails is logged without stopping the delivery.
//
// Rules beyond the plain steps:
// - StartQwest takes the quest off the offered list and hides its start mark
//   before Init, and marks (or times) it only when it is still active after Init:
//   a quest that ends inside its own Init is neither marked nor timed, and a
//   repeatable one re-offered inside Init stays offered.
// - CanResolve tells a quest, before it pays, whether QwestResolved would take
//   it: only an active quest, and while a timed quest runs only that one.
// - "QwestStatus" is read afresh at each resolution, since offering
//   "Steal a car 2" wipes it with the progress keys.
// - The HUD facade wakes first; without one the menu and pause saves are not
//   wired (logged).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/core/objects/GameObject.h"
#include "game/missions/IEvent.h"
#include "game/missions/Qwest.h"

class Achievement;
class ModesAndLevelsManager;

namespace Game::GlobalComponent::Qwest {

class GameEventManager : public engine::Behaviour {
public:
    using QwestPtr = std::shared_ptr<Qwest>;
    static constexpr const char* kStealACar2 = "Steal a car 2";

    // The game-event object: hands each event to the quests and achievements.
    class GameEvent final : public IEvent {
    public:
        engine::Ref<GameEventManager> owner;

        void NpcKilledEvent(engine::Vec3 position, Faction faction, Character::HitEntity* victim, Character::HitEntity* killer) override;
        void PickedQwestItemEvent(engine::Vec3 position, QwestPickupType type, BaseTask* task) override;
        void PointReachedEvent(engine::Vec3 position, BaseTask* task) override;
        void PointReachedByVehicleEvent(engine::Vec3 position, BaseTask* task, Vehicle* vehicle) override;
        void GetIntoVehicleEvent(Vehicle* vehicle) override;
        void GetOutVehicleEvent(Vehicle* vehicle) override;
        void PickUpCollectionEvent(const std::string& collectionName) override;
        void GetLevelEvent(int32_t level) override;
        void GetShopEvent() override;
        void VehicleDrawingEvent(Vehicle* vehicle) override;
        void BuyItemEvent(Game::Items::GameItem* item) override;
    };

    // The registered dispatcher; when none is, the scene is searched; null without one.
    static GameEventManager* Instance();

    std::shared_ptr<IEvent> Event = std::make_shared<GameEvent>();
    engine::Ref<ModesAndLevelsManager> modesAndLevelsManager;  // the running level, or none
    std::string QwestData;         // quest list text of the editor
    std::string SerializedQwests;  // quest list text shipped with the scene
    engine::Ref<UI::MarkForMiniMap> MMMark;  // follows the marked quest's target
    engine::Ref<engine::Transform> MapMarksListTransform;  // a quest's MMMarkId is a child index here
    std::vector<engine::Ref<engine::GameObject>> questPickUps;
    engine::Ref<engine::GameObject> QwestStartPrefab;  // carries a QwestStart
    engine::Ref<engine::GameObject> QwestPointPrefab;
    engine::Ref<engine::GameObject> QwestVehiclePointPrefab;
    QwestPtr MarkedQwest;
    QwestPtr CurrentTimeQwest;
    bool MassacreTaskActive = false;
    bool AchievmentsReset = false;
    std::vector<engine::Ref<Achievement>> activeAchievements;
    std::vector<engine::Ref<Achievement>> allAchievements;
    std::vector<QwestPtr> ActiveQwests;
    std::vector<QwestPtr> availableQwests;
    std::vector<QwestPtr> allQwests;
    std::vector<QwestPtr> nextQuests;
    std::vector<engine::Ref<engine::GameObject>> OpenWorldObjects;
    std::vector<engine::Ref<engine::GameObject>> CareerModeObjects;
    std::vector<engine::Ref<engine::GameObject>> MissionModeObjects;
    engine::Ref<engine::Behaviour> EnemySpawnController;  // enabled by the HUD in career mode

    bool TaskSelectionAvailable() const { return !MassacreTaskActive; }
    bool TimeQwestActive() const { return CurrentTimeQwest != nullptr; }

    void StartQwest(Qwest* q);
    void QwestResolved(Qwest* q);
    void QwestFailed(Qwest* q);
    bool CanResolve(const Qwest* q) const;
    void RefreshQwestArrow();

    void PlaceQuestOnMap(const QwestPtr& q);
    void GenerateQwestStartPoint(const QwestPtr& q);
    void ToggleQwestMark(Qwest& q, bool on);
    void SetModeAndLevel();
    void SetModeObjects(int mode);
    void SaveAchievements();
    void LoadAchievements();

    QwestPtr Find(const Qwest* q, const std::vector<QwestPtr>& list) const;
    bool IsActive(const Qwest* q) const { return Find(q, ActiveQwests) != nullptr; }

    // Delivery (the game-event object calls these): to quests, then to achievements.
    template <class F>
    void ToQuests(const char* eventName, F&& call);
    template <class F>
    void ToAchievements(const char* eventName, F&& call);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void OnExitInMenu() { SaveAchievements(); }
    void OnPausePanelOpen() { SaveAchievements(); }
    void MarkFirstActive();

    engine::Subscription exitInMenu_;
    engine::Subscription pausePanelOpen_;
};

}  // namespace Game::GlobalComponent::Qwest
