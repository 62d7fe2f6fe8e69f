/*
 * Exercises the quest dispatcher: offering, starting, timing, marking, resolving and failing
 * quests, and passing game events on to quests and achievements. A test builds its quests in code,
 * and Wake writes them out as text for the dispatcher to read when it is activated. From then on
 * the tests look quests up by name, because the dispatcher works on its own copies. Listening
 * tasks and the achievement append to one shared journal, so the order of its entries is the order
 * of delivery. The last tests cover when achievements are saved and which game mode offers quests.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/QwestProfile.h"
#include "game/missions/QwestStart.h"
#include "game/ui/minimap/MarkForMiniMap.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/marks/UIMarkManager.h"
#include "tests/game/missions/QwestTestSupport.h"

using namespace qtest;
using engine::GameObject;
using Strings = std::vector<std::string>;

namespace {

class RecordingAchievement final : public Hearing<Achievement> {};

class DispatchTest : public QwestFixture {
protected:
    void SetUp() override {
        QwestFixture::SetUp();
        // Wake fetches this template by name for QwestStartPrefab, so it has to be registered
        // before any test wakes a dispatcher.
        engine::Templates::Register("TestQwestStart", [](GameObject& g) { g.AddComponent<QwestStart>(); });
        GameObject::Create("HUD")->AddComponent<Game::UI::UIGame>();
        marks = GameObject::Create("UIMarks")->AddComponent<Game::UI::UIMarkManager>();
        music = GameObject::Create("Music")->AddComponent<BackgroundMusic>();
    }

    // Wakes a dispatcher over `quests` (as the shipped text) with a recording achievement.
    GameEventManager& Wake(const QwestList& quests) {
        GameObject* root = GameObject::Create("GameEventManager");
        // The object stays inactive while its fields, map marks and achievement are put in place.
        // SetActive(true) at the end wakes it with everything set; a dispatcher woken earlier
        // would find no quest text.
        root->SetActive(false);
        dispatcher = root->AddComponent<GameEventManager>();
        // The dispatcher gets text, not these objects. Changes a test makes to its own quests
        // after Wake do not reach it, so later access goes through Named.
        dispatcher->SerializedQwests = WriteQwestList(quests);
        dispatcher->QwestStartPrefab = engine::Templates::Prototype("TestQwestStart");
        GameObject* list = GameObject::Create("MapMarks");
        // A quest's MMMarkId is the index of its mark in this list, so tests can use ids 0 to 6.
        // Each icon is shown first, which makes it visible that the dispatcher hides them on
        // waking.
        for (int i = 0; i < 7; ++i) {
            GameObject* m = GameObject::Create("Mark" + std::to_string(i));
            m->transform().SetParent(&list->transform());
            m->AddComponent<Game::UI::MarkForMiniMap>()->ShowIcon();
        }
        dispatcher->MapMarksListTransform = &list->transform();
        // As a child of the inactive root, the achievement wakes together with the dispatcher,
        // after its name and journal are set.
        GameObject* a = GameObject::Create("Achievement");
        a->transform().SetParent(&root->transform());
        achievement = a->AddComponent<RecordingAchievement>();
        achievement->who = "achievement";
        achievement->journal = &journal;
        root->SetActive(true);
        return *dispatcher;
    }
    // Searches every quest the dispatcher has read, whatever its state. An unknown name gives
    // null, which TaskOf would dereference, so pass only names given to Wake.
    std::shared_ptr<Quest> Named(const std::string& name) const {
        for (const auto& q : dispatcher->allQwests) {
            if (q->Name == name) return q;
        }
        return nullptr;
    }
    Strings Names(const std::vector<std::shared_ptr<Quest>>& list) const {
        Strings names;
        for (const auto& q : list) names.push_back(q->Name);
        return names;
    }
    // Gives the quest's first task. The cast to a reference throws std::bad_cast when that task is
    // not a WaitTask, as with the quest built on ImmediateTask.
    WaitTask& TaskOf(const std::string& name) const { return dynamic_cast<WaitTask&>(*Named(name)->TasksList[0]); }
    void Start(const std::string& name) { dispatcher->StartQwest(Named(name).get()); }
    // Names the first task of each named quest after it, for the journal.
    void Listen(const Strings& names) {
        // Works on the dispatcher's copies, so it must come after Wake. Tasks share the fixture's
        // journal by pointer, which keeps entries from different listeners in one sequence.
        for (const auto& n : names) {
            TaskOf(n).who = n;
            TaskOf(n).journal = &journal;
        }
    }
    // Each quest gets a single task of its own. With no second task to go to, MoveToTask(nullptr)
    // is what ends such a quest.
    static QwestList Waiting(const Strings& names) {
        QwestList list;
        for (const auto& n : names) list.push_back(MakeQwest(n, {std::make_shared<WaitTask>()}));
        return list;
    }

    GameEventManager* dispatcher = nullptr;
    RecordingAchievement* achievement = nullptr;
    Game::UI::UIMarkManager* marks = nullptr;
    BackgroundMusic* music = nullptr;
    Strings journal;
};

// Quests hear an event in the order they were started, and achievements come after them. Some
// events go to one side only, which the two flags in the table record.
TEST_F(DispatchTest, EachEventReachesItsListenersQuestsFirst) {
    Wake(Waiting({"P", "Q"}));
    Start("P");
    Start("Q");
    Listen({"P", "Q"});
    IEvent& e = *dispatcher->Event;
    const struct {
        const char* name;
        std::function<void()> raise;
        bool quests, achievements;
    } events[] = {
        {"NpcKilled", [&] { e.NpcKilledEvent({}, Faction::Gang, nullptr, nullptr); }, true, true},
        {"PickedQwestItem", [&] { e.PickedQwestItemEvent({}, QwestPickupType::Case, nullptr); }, true, true},
        {"PointReached", [&] { e.PointReachedEvent({}, nullptr); }, true, true},
        {"PointReachedByVehicle", [&] { e.PointReachedByVehicleEvent({}, nullptr, nullptr); }, true, true},
        {"GetIntoVehicle", [&] { e.GetIntoVehicleEvent(nullptr); }, true, true},
        {"GetOutVehicle", [&] { e.GetOutVehicleEvent(nullptr); }, true, true},
        {"PickUpCollection", [&] { e.PickUpCollectionEvent("Stars"); }, false, true},
        {"GetLevel", [&] { e.GetLevelEvent(3); }, false, true},
        {"GetShop", [&] { e.GetShopEvent(); }, false, true},
        {"VehicleDrawing", [&] { e.VehicleDrawingEvent(nullptr); }, false, true},
        {"BuyItem", [&] { e.BuyItemEvent(nullptr); }, true, false},
    };
    // For NpcKilled the expected journal is "P:NpcKilled", "Q:NpcKilled", "achievement:NpcKilled".
    // BuyItem leaves off the last entry and GetShop has only the last. Comparing the whole journal
    // also catches double delivery.
    for (const auto& ev : events) {
        SCOPED_TRACE(ev.name);
        journal.clear();
        ev.raise();
        Strings expected;
        if (ev.quests) expected = {std::string("P:") + ev.name, std::string("Q:") + ev.name};
        if (ev.achievements) expected.push_back(std::string("achievement:") + ev.name);
        EXPECT_EQ(journal, expected);
    }
}

// While a timed quest runs, it shuts the other quests out of quest events, new starts and
// resolving. Achievements keep hearing events, and the rest of the quests go on once it ends.
TEST_F(DispatchTest, WhileATimedQuestRunsOnlyItHearsQuestEventsAndOnlyItResolves) {
    QwestList quests = Waiting({"P", "T", "R"});
    // A timer above zero makes T the timed quest. P gets the money reward, so a change in money
    // shows whether P was really resolved.
    quests[1]->TimerValue = 30.f;
    quests[0]->Rewards.MoneyReward = 50;
    Wake(quests);
    // P has to start first: once T is running, StartQwest turns other quests away, as R shows
    // below.
    Start("P");
    Start("T");
    Listen({"P", "T"});
    EXPECT_EQ(dispatcher->CurrentTimeQwest, Named("T"));
    EXPECT_EQ(dispatcher->MarkedQwest, Named("T"));
    EXPECT_TRUE(music->timeQuestClipOn);

    dispatcher->Event->GetIntoVehicleEvent(nullptr);
    EXPECT_EQ(journal, (Strings{"T:GetIntoVehicle", "achievement:GetIntoVehicle"}));

    Start("R");
    EXPECT_EQ(Names(dispatcher->ActiveQwests), (Strings{"P", "T"}));

    const int32_t money = PlayerInfoManager::Money();
    // P's attempt to finish is dropped without effect: no reward is paid and P stays active, so it
    // can be finished later.
    Named("P")->MoveToTask(nullptr);
    EXPECT_EQ(PlayerInfoManager::Money(), money);
    EXPECT_EQ(Names(dispatcher->ActiveQwests), (Strings{"P", "T"}));

    // Resolving T clears the timer quest, switches its music off and hands the mark to P, the
    // remaining active quest.
    Named("T")->MoveToTask(nullptr);
    EXPECT_EQ(dispatcher->CurrentTimeQwest, nullptr);
    EXPECT_FALSE(music->timeQuestClipOn);
    EXPECT_EQ(dispatcher->MarkedQwest, Named("P"));
    // The same call that was ignored above now resolves P and pays the 50 exactly once.
    Named("P")->MoveToTask(nullptr);
    EXPECT_EQ(PlayerInfoManager::Money(), money + 50);
    EXPECT_TRUE(dispatcher->ActiveQwests.empty());
}

// The task resolves its quest while StartQwest is still running. The steps after the task's init
// must notice that the quest is gone, or its mark and 20-second countdown would outlast it. It is
// still recorded as resolved.
TEST_F(DispatchTest, AQuestResolvedInsideItsInitIsNeitherMarkedNorTimed) {
    auto q = MakeQwest("Quick", {std::make_shared<ImmediateTask>()});
    q->TimerValue = 20.f;
    Wake({q});
    Start("Quick");
    EXPECT_TRUE(dispatcher->ActiveQwests.empty());
    EXPECT_EQ(dispatcher->MarkedQwest, nullptr);
    EXPECT_EQ(dispatcher->CurrentTimeQwest, nullptr);
    EXPECT_FALSE(timer->countdown);
    EXPECT_TRUE(QwestProfile::QwestStatus().contains("Quick"));
}

TEST_F(DispatchTest, AHandlerThatFailsAQuestMidDeliveryLeavesTheOthersServed) {
    Wake(Waiting({"A", "B"}));
    Start("A");
    Start("B");
    Listen({"A", "B"});
    // The handler takes A out of the active list during delivery and then throws. Delivery must
    // therefore survive both a list that changes under it and an exception from one listener: B
    // and the achievement still get the event.
    TaskOf("A").onHear = [&](const char*) {
        dispatcher->QwestFailed(Named("A").get());
        throw std::runtime_error("handler broke");
    };
    dispatcher->Event->PointReachedEvent({}, nullptr);
    EXPECT_EQ(journal, (Strings{"A:PointReached", "B:PointReached", "achievement:PointReached"}));
    EXPECT_EQ(Names(dispatcher->ActiveQwests), (Strings{"B"}));
    EXPECT_EQ(Lines().back(), "'A' failed!");
}

TEST_F(DispatchTest, OnlyQuestsWhoseParentIsResolvedAreOfferedAndRecordedOnesAreSkipped) {
    auto head = MakeQwest("Head", {std::make_shared<WaitTask>()});
    auto child = MakeQwest("Child", {std::make_shared<WaitTask>()});
    auto loose = MakeQwest("Loose", {std::make_shared<WaitTask>()});
    // The link is set in both directions: ParentQwest on the child and QwestTree on the parent.
    child->ParentQwest = head;
    head->QwestTree.push_back(child);
    head->MMMarkId = 3;
    const QwestList quests = {head, child, loose};
    {
        Wake(quests);
        EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"Head", "Loose"}));
        auto* mark =
            dispatcher->MapMarksListTransform->GetChild(3)->gameObject().GetComponent<Game::UI::MarkForMiniMap>();
        auto* other =
            dispatcher->MapMarksListTransform->GetChild(2)->gameObject().GetComponent<Game::UI::MarkForMiniMap>();
        // Being offered is what shows a quest's map mark. Head has mark 3, so only that one of the
        // two is drawn, and starting Head takes it away again.
        EXPECT_TRUE(mark->drawing);
        EXPECT_FALSE(other->drawing);  // every mark is hidden when the dispatcher wakes
        Start("Head");
        EXPECT_FALSE(mark->drawing);
        EXPECT_FALSE(mark->gameObject().activeSelf());
        engine::Object::Destroy(&dispatcher->gameObject());
        // Runs a frame after Destroy, so the first dispatcher is gone before the second one wakes.
        Step();
    }
    // With Head recorded as resolved, the next dispatcher skips it and offers Child in its place.
    // The same list can be used again because the first dispatcher worked on copies.
    QwestProfile::SetQwestStatus({{"Head", true}});
    Wake(quests);
    EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"Child", "Loose"}));
}

// A resolved repeatable quest returns to the offered list at once. It is left out of the saved
// status, since a recorded quest would be skipped at the next start.
TEST_F(DispatchTest, ARepeatableQuestComesBackUnrecorded) {
    auto q = MakeQwest("Again", {std::make_shared<WaitTask>()});
    q->RepeatableQuest = true;
    Wake({q});
    Start("Again");
    Named("Again")->MoveToTask(nullptr);
    EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"Again"}));
    EXPECT_FALSE(QwestProfile::QwestStatus().contains("Again"));
}

// The mark goes to the quest started last, here B. When B fails, the mark falls back to the first
// active quest, and B can be taken again.
TEST_F(DispatchTest, FailingTheMarkedQuestMarksTheFirstActiveAndOffersItAgain) {
    Wake(Waiting({"A", "B"}));
    Start("A");
    Start("B");
    EXPECT_EQ(dispatcher->MarkedQwest, Named("B"));
    dispatcher->QwestFailed(Named("B").get());
    EXPECT_EQ(dispatcher->MarkedQwest, Named("A"));
    EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"B"}));
    EXPECT_EQ(Lines().back(), "'B' failed!");
    dispatcher->QwestFailed(Named("B").get());  // not active: ignored
    EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"B"}));
}

// Resolving the first quest offers the second, and that offer wipes the quest status. The wipe
// comes after the first quest is recorded, so neither "Earlier" nor "Steal a car 1" survives.
TEST_F(DispatchTest, OfferingStealACar2ResetsProgressButKeepsMoneyAndLevel) {
    auto one = MakeQwest("Steal a car 1", {std::make_shared<WaitTask>()});
    auto two = MakeQwest("Steal a car 2", {std::make_shared<WaitTask>()});
    two->ParentQwest = one;
    one->QwestTree.push_back(two);
    QwestProfile::SetQwestStatus({{"Earlier", true}});
    Wake({one, two});
    // Money and level are set after Wake and before the offer, so the values checked below have
    // been through the reset.
    PlayerInfoManager::SetMoney(777);
    PlayerInfoManager::SetLevel(4);
    Start("Steal a car 1");
    Named("Steal a car 1")->MoveToTask(nullptr);
    EXPECT_EQ(Names(dispatcher->availableQwests), (Strings{"Steal a car 2"}));
    EXPECT_TRUE(QwestProfile::QwestStatus().empty());
    EXPECT_EQ(PlayerInfoManager::Money(), 777);
    EXPECT_EQ(PlayerInfoManager::Level(), 4);
    Start("Steal a car 2");
    Named("Steal a car 2")->MoveToTask(nullptr);
    const auto status = QwestProfile::QwestStatus();
    // Recording works normally after the reset: only the quest resolved since then is in the
    // status.
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status.contains("Steal a car 2"));
}

// The target is put on the task after the quest has started, so the arrow needs an explicit
// refresh to pick it up. Turning the arrow setting off likewise shows only after a refresh.
TEST_F(DispatchTest, TheArrowFollowsTheMarkedQuestsTarget) {
    Wake(Waiting({"A"}));
    Start("A");
    GameObject* target = GameObject::Create("Target");
    TaskOf("A").Target = &target->transform();
    dispatcher->RefreshQwestArrow();
    EXPECT_TRUE(marks->staticMarkActive);
    EXPECT_EQ(marks->TargetStaticMark.get(), &target->transform());
    QwestProfile::SetQwestArrow(false);
    dispatcher->RefreshQwestArrow();
    EXPECT_FALSE(marks->staticMarkActive);
}

TEST_F(DispatchTest, AchievementsAreSavedWhenThePausePanelOpens) {
    Wake({});
    achievement->achievementName = "Killer";
    achievement->achiveParams.achiveCounter = 5;
    Game::UI::UIGame::Instance()->OnPausePanelOpen.Invoke();
    // The counter in memory is overwritten, so the 5 read back can only come from what was saved
    // when the panel opened.
    achievement->achiveParams.achiveCounter = 0;
    achievement->LoadAchiev();
    EXPECT_EQ(achievement->achiveParams.achiveCounter, 5);
}

TEST_F(DispatchTest, AchievementsAreSavedWhenTheApplicationPausesNotWhenItResumes) {
    Wake({});
    achievement->achievementName = "Driver";
    achievement->achiveParams.achiveCounter = 3;
    engine().SimulatePause(true);
    // The counter changes between pause and resume. If resuming saved as well, loading would give
    // 4 instead of 3.
    achievement->achiveParams.achiveCounter = 4;
    engine().SimulatePause(false);
    achievement->LoadAchiev();
    EXPECT_EQ(achievement->achiveParams.achiveCounter, 3);
}

TEST_F(DispatchTest, OtherModesOfferNoQuests) {
    // The mode is set before waking, when the dispatcher decides whether to take up its quests. In
    // this mode even allQwests stays empty, so the quest given to Wake can be neither offered nor
    // found.
    Preferences::Instance().SetGameMode(2);
    Wake(Waiting({"A"}));
    EXPECT_TRUE(dispatcher->allQwests.empty());
    EXPECT_TRUE(dispatcher->availableQwests.empty());
}

}  // namespace
