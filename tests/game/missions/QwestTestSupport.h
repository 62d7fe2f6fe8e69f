// Small quests for the quest tests: task kinds that decide at once, fall
// back, or wait for a reached point, and a fixture with the scene pieces a
// quest pays and logs through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "game/character/info/LevelManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/Achievement.h"
#include "game/missions/DialogManager.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/Qwest.h"
#include "game/missions/QwestList.h"
#include "game/missions/QwestTimerManager.h"
#include "game/ui/log/InGameLogManager.h"
#include "game/ui/items/ItemsManager.h"
#include "game/ui/shop/ShopManager.h"
#include "tests/support/Headless.h"

namespace qtest {

using namespace Game::GlobalComponent;
using namespace Game::GlobalComponent::Qwest;
using Quest = Game::GlobalComponent::Qwest::Qwest;

// Moves on as soon as it starts.
class ImmediateTask : public BaseTask {
public:
    void TaskStart() override {
        BaseTask::TaskStart();
        CurrentQwest->MoveToTask(NextTask.lock().get());
    }
    static auto DescribeType() { return Serialization::Record<ImmediateTask>("Tests.ImmediateTask").Base<BaseTask>(); }
};

// Falls back as soon as it starts.
class BackTask : public BaseTask {
public:
    void TaskStart() override {
        BaseTask::TaskStart();
        CurrentQwest->MoveBackToTask(PrevTask.lock().get());
    }
    static auto DescribeType() { return Serialization::Record<BackTask>("Tests.BackTask").Base<BaseTask>(); }
};

// Remembers every game event it hears, by name, in its own list and in a
// shared journal (as "who:event"); `onHear` runs after each.
template <class Base>
class Hearing : public Base {
public:
    using Vehicle = IEvent::Vehicle;
    std::string who;
    std::vector<std::string>* journal = nullptr;
    std::vector<std::string> heard;
    std::function<void(const char*)> onHear;

    void Hear(const char* name) {
        heard.emplace_back(name);
        if (journal) journal->push_back(who + ":" + name);
        if (onHear) onHear(name);
    }
    virtual void OnPoint(BaseTask* /*task*/) {}

    void NpcKilledEvent(engine::Vec3, Faction, Game::Character::HitEntity*, Game::Character::HitEntity*) override { Hear("NpcKilled"); }
    void PickedQwestItemEvent(engine::Vec3, QwestPickupType, BaseTask*) override { Hear("PickedQwestItem"); }
    void PointReachedEvent(engine::Vec3, BaseTask* task) override {
        Hear("PointReached");
        OnPoint(task);
    }
    void PointReachedByVehicleEvent(engine::Vec3, BaseTask*, Vehicle*) override { Hear("PointReachedByVehicle"); }
    void GetIntoVehicleEvent(Vehicle*) override { Hear("GetIntoVehicle"); }
    void GetOutVehicleEvent(Vehicle*) override { Hear("GetOutVehicle"); }
    void PickUpCollectionEvent(const std::string&) override { Hear("PickUpCollection"); }
    void GetLevelEvent(int32_t) override { Hear("GetLevel"); }
    void GetShopEvent() override { Hear("GetShop"); }
    void VehicleDrawingEvent(Vehicle*) override { Hear("VehicleDrawing"); }
    void BuyItemEvent(Game::Items::GameItem*) override { Hear("BuyItem"); }
};

// Waits for its own point, then moves on; hears everything.
class WaitTask : public Hearing<BaseTask> {
public:
    std::string Note;  // a kind field, to see it survive the text

    void OnPoint(BaseTask* task) override {
        if (task == this) CurrentQwest->MoveToTask(NextTask.lock().get());
    }
    static auto DescribeType() {
        return Serialization::Record<WaitTask>("Tests.WaitTask").Field("Note", &WaitTask::Note).Base<BaseTask>();
    }
};

inline void RegisterTestKinds() {
    RegisterTaskKind<ImmediateTask>();
    RegisterTaskKind<BackTask>();
    RegisterTaskKind<WaitTask>();
}

// Tasks of one quest chained in order (NextTask and PrevTask).
inline std::shared_ptr<Quest> MakeQwest(const std::string& name, std::vector<std::shared_ptr<BaseTask>> tasks) {
    for (size_t i = 0; i + 1 < tasks.size(); ++i) {
        tasks[i]->NextTask = tasks[i + 1];
        tasks[i + 1]->PrevTask = tasks[i];
    }
    auto q = std::make_shared<Quest>(std::move(tasks));
    q->currentTask = nullptr;  // not started
    q->Name = name;
    q->QwestTitle = name;
    return q;
}

class QwestFixture : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterTestKinds();
        Preferences::ResetInstance();  // read afresh from this test's stored settings (open world)
        engine::GameObject* scene = engine::GameObject::Create("Managers");
        scene->AddComponent<PoolManager>();
        scene->AddComponent<PlayerInfoManager>();
        scene->AddComponent<LevelManager>();
        log = scene->AddComponent<InGameLogManager>();  // no start position: lines only wait
        items = scene->AddComponent<Game::Items::ItemsManager>();
        shop = scene->AddComponent<Game::Shop::ShopManager>();
        ammo = scene->AddComponent<AmmoManager>();
        factions = scene->AddComponent<FactionsManager>();
        timer = scene->AddComponent<QwestTimerManager>();
        dialogs = scene->AddComponent<DialogManager>();
        Step();
    }
    // The lines logged so far, oldest first.
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (const auto& m : log->messageStack) texts.push_back(m.text);
        return texts;
    }

    InGameLogManager* log = nullptr;
    Game::Items::ItemsManager* items = nullptr;
    Game::Shop::ShopManager* shop = nullptr;
    AmmoManager* ammo = nullptr;
    FactionsManager* factions = nullptr;
    QwestTimerManager* timer = nullptr;
    DialogManager* dialogs = nullptr;
};

}  // namespace qtest
