/*
 * Checks how quests pay rewards, run through their tasks, and survive being written to text and
 * read back. Reward tests call GiveReward directly, while task tests build a quest with MakeQwest,
 * start it with Init and let the test task kinds push it on, so one Init call can run a whole
 * quest. Effects are read from the managers in the fixture's scene: balances, recorded gifts, the
 * timer, started dialogs and the log lines from Lines(), which pile up during a test. The list
 * tests compare object identity after a round trip, then feed in texts and link graphs that the
 * reader must refuse.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/missions/QwestProfile.h"
#include "tests/game/missions/QwestTestSupport.h"

using namespace qtest;
using Game::Items::GameItem;
using Game::Items::GameItemWeapon;
using Strings = std::vector<std::string>;

namespace {

class RewardTest : public QwestFixture {
protected:
    // Registers the item once its id and shop name are set. The returned reference lets a test
    // fill in fields of the concrete type afterwards, as the rifle's ammunition type is below.
    template <class T = GameItem>
    T& AddItem(int32_t id, const std::string& name) {
        T* item = engine::GameObject::Create(name)->AddComponent<T>();
        item->ID = id;
        item->ShopVariables.Name = name;
        items->Register(*item);
        return *item;
    }
};

TEST_F(RewardTest, AnEmptyRewardPaysAndLogsNothing) {
    // Both balances are read first and compared afterwards, so the test does not depend on what a
    // new player starts with.
    const int32_t money = PlayerInfoManager::Money(), gems = PlayerInfoManager::Gems();
    UniversalReward{}.GiveReward();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(PlayerInfoManager::Money(), money);
    EXPECT_EQ(PlayerInfoManager::Gems(), gems);
    EXPECT_TRUE(shop->given.empty());
    EXPECT_EQ(factions->m_RelationManager->CountPlayerRelations(), 0);
}

// At VIP level 2 the bonus is 20% on money or gems (100 gives 20) and 40% on experience (500 gives
// 200). For gems the bonus appears in the log line, yet the balance rises by the plain 100.
TEST_F(RewardTest, VipBonusShowsInTheLineAndGemsArePaidWithoutIt) {
    PlayerInfoManager::SetVipLevel(2);
    const int32_t gems = PlayerInfoManager::Gems(), money = PlayerInfoManager::Money();
    UniversalReward inGems;
    inGems.MoneyReward = 100;
    // Turns the same MoneyReward amount into gems; the money balance must then stay as it was.
    inGems.RewardInGems = true;
    inGems.GiveReward();
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 100);
    EXPECT_EQ(PlayerInfoManager::Money(), money);

    UniversalReward experience;
    experience.ExperienceReward = 500;
    experience.GiveReward();
    EXPECT_EQ(Lines(), (Strings{"+100 + 20 Gems", "+500 + 200 EXP"}));

    UniversalReward cash;
    cash.MoneyReward = 100;
    cash.GiveReward();
    EXPECT_EQ(PlayerInfoManager::Money(), money + 120);  // money takes the bonus
    // Cash lines have no leading plus sign, unlike gems and experience. Only the last line is
    // compared because the two earlier ones are still in the stack.
    EXPECT_EQ(Lines().back(), "100 + 20$");
}

TEST_F(RewardTest, ItemsAreGivenOrTopUpAmmunitionAndUnknownIdsGiveNothing) {
    auto& rifle = AddItem<GameItemWeapon>(7, "Rifle");
    rifle.AmmoType = AmmoTypes::NATO556mm;
    AddItem<GameItemWeapon>(8, "Pistol");
    AddItem(9, "Hat");
    // Ownership is what separates the two weapon rows: id 7 counts as bought and pays ammunition,
    // id 8 does not and is given as an item.
    shop->bought.insert(7);

    const struct {
        int32_t id;
        Strings lines;
        std::vector<AmmoTypes> ammo;
        std::vector<std::pair<int32_t, bool>> given;
    } cases[] = {
        {7, {"Rifle"}, {AmmoTypes::NATO556mm}, {}},  // a weapon already bought: its ammunition
        {8, {"Pistol"}, {}, {{8, false}}},           // a weapon not bought yet: the weapon
        {9, {"Hat"}, {}, {{9, false}}},
        {404, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The rows share one scene, so the log and both records are emptied first; otherwise a row
        // would also see what the rows before it paid.
        log->messageStack.clear();
        ammo->added.clear();
        shop->given.clear();
        UniversalReward r;
        r.ItemRewardID = c.id;
        r.GiveReward();
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(ammo->added, c.ammo);
        EXPECT_EQ(shop->given, c.given);
    }
}

// The order is proved by the log lines of money, experience and item. Relations add no line, so
// they are checked by value.
TEST_F(RewardTest, PartsArePaidInOrderMoneyExperienceItemRelations) {
    AddItem(9, "Hat");
    UniversalReward r;
    r.MoneyReward = 100;
    r.ExperienceReward = 50;
    r.ItemRewardID = 9;
    r.RelationRewards = {{Faction::Police, 5.f}, {Faction::Gang, -2.f}};
    r.GiveReward();
    EXPECT_EQ(Lines(), (Strings{"100$", "+50 EXP", "Hat"}));
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 5.f);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Gang), -2.f);
    // The police standing is never stored; the gang's is.
    const auto stored = BaseProfile::ResolveArray<float>(FactionsManager::PlayerRelationsValuesArrayName);
    // Stops the test here when nothing was stored, since reading an empty optional on the next
    // line would be undefined.
    ASSERT_TRUE(stored.has_value());
    // Two relations were paid but the array has a single element, -2 for the gang, so the skipped
    // police value leaves no placeholder behind.
    EXPECT_EQ(*stored, std::vector<float>{-2.f});
}

class TaskTest : public QwestFixture {};

// The extra time belongs to the task being entered. Moving to the second task adds its full 7.9 to
// the 30 on the clock, giving 37.9, while the log drops the fraction and says 7. No frame is
// stepped in between, so the clock has not run down.
TEST_F(TaskTest, ATimedQuestAddsATasksExtraTimeAndLogsItsWholeSeconds) {
    auto first = std::make_shared<WaitTask>();
    auto second = std::make_shared<WaitTask>();
    second->AdditionalTimer = 7.9f;
    auto q = MakeQwest("Heist", {first, second});
    q->TimerValue = 30.f;
    q->Init();
    EXPECT_TRUE(timer->countdown);
    EXPECT_FLOAT_EQ(timer->currentTimerValue, 30.f);
    // The event is handed straight to the task with the task itself as the point's owner, which is
    // the match WaitTask needs before it moves on.
    first->PointReachedEvent({}, first.get());
    EXPECT_EQ(q->GetCurrentTask(), second.get());
    EXPECT_FLOAT_EQ(timer->currentTimerValue, 37.9f);
    EXPECT_EQ(Lines(), (Strings{"'Heist' starting.", "+7 seconds"}));
    // The second task has no next task, so its move goes to null. On a running quest that means
    // completion, which also stops the countdown.
    second->PointReachedEvent({}, second.get());
    EXPECT_FALSE(timer->countdown);
    EXPECT_EQ(Lines().back(), "'Heist' complete!");
}

// Each ImmediateTask moves on from within its own TaskStart, so the moves nest inside Init and the
// quest is already complete when Init returns. The single reward and single panel entry show that
// unwinding those nested calls does not finish the quest again.
TEST_F(TaskTest, TasksThatDecideAtOnceResolveInsideInitAndPayOnce) {
    auto q = MakeQwest("Run", {std::make_shared<ImmediateTask>(), std::make_shared<ImmediateTask>(),
                               std::make_shared<ImmediateTask>()});
    q->TasksList[1]->DialogData = "Go on!";
    q->EndDialog = "Done, well done.";
    q->Rewards.MoneyReward = 10;
    q->ShowQwestCompletePanel = true;
    // The panel has to exist before Init, because completion happens during that call.
    auto* panel = engine::GameObject::Create("Results")->AddComponent<QwestCompletePanel>();
    const int32_t money = PlayerInfoManager::Money();
    q->Init();
    EXPECT_EQ(PlayerInfoManager::Money(), money + 10);
    EXPECT_EQ(panel->shown, (Strings{"Mission complete"}));
    EXPECT_EQ(Lines(), (Strings{"'Run' starting.", "'Run' complete!", "10$"}));
    EXPECT_EQ(dialogs->started, (Strings{"Go on!", "Done, well done."}));
}

// The first task has no previous one, so BackTask asks to go back to null. Unlike a forward move
// to null, this must neither complete the quest nor pay it.
TEST_F(TaskTest, GoingBackToNoTaskKeepsTheQuestOnItsTask) {
    auto back = std::make_shared<BackTask>();
    auto q = MakeQwest("Stay", {back, std::make_shared<WaitTask>()});
    q->Rewards.MoneyReward = 10;
    const int32_t money = PlayerInfoManager::Money();
    q->Init();
    EXPECT_EQ(q->GetCurrentTask(), back.get());
    EXPECT_EQ(PlayerInfoManager::Money(), money);
    EXPECT_EQ(Lines(), (Strings{"'Stay' starting."}));
}

TEST_F(TaskTest, TwoTasksMovingToEachOtherStopAtTheStepCap) {
    auto a = std::make_shared<ImmediateTask>();
    auto b = std::make_shared<ImmediateTask>();
    auto q = MakeQwest("Loop", {a, b});
    // MakeQwest has already linked a to b; this link back closes the ring, so each start triggers
    // another move and the chain has no end of its own.
    b->NextTask = a;
    q->Rewards.MoneyReward = 10;
    // Emptied so that the count below covers messages from this Init alone.
    engine::Log::ClearCapture();
    q->Init();
    EXPECT_EQ(engine::Log::CountContaining("stopped after 64 task moves", engine::LogLevel::Error), 1);
    // Reaching the cap is not completion: there is no completion line and no "10$" line, and the
    // quest still has a current task.
    EXPECT_EQ(Lines(), (Strings{"'Loop' starting."}));
    EXPECT_NE(q->GetCurrentTask(), nullptr);
}

TEST_F(TaskTest, AQuestNeverStartedAnswersSafely) {
    auto q = MakeQwest("Idle", {std::make_shared<WaitTask>()});
    q->TasksList[0]->TaskText = "wait";
    EXPECT_EQ(q->GetQwestStatus(), "Idle");
    // MakeQwest leaves the current task null. A move to null completes a running quest, but on one
    // that has not started it must do nothing, hence no log line.
    q->MoveToTask(nullptr);
    EXPECT_TRUE(Lines().empty());
    q->Init();
    // Once a task is current, its text follows the quest's title after a colon; before that the
    // title stands alone.
    EXPECT_EQ(q->GetQwestStatus(), "Idle: wait");
}

TEST_F(TaskTest, AQuestNameFromTheFileIsLoggedEscaped) {
    // The empty task list sends both Init and the status request down the paths that log the
    // quest's name. A raw line break in that name would make its tail look like a separate log
    // entry, so it must come out as the four characters \x0a.
    auto q = MakeQwest("Idle\n[f1 t0.00] forged", {});
    q->Init();
    // Called for the message it logs; the returned text does not matter here.
    q->GetQwestStatus();
    EXPECT_EQ(engine::Log::CountContaining("\n"), 0);
    EXPECT_EQ(engine::Log::CountContaining("Qwest 'Idle\\x0a[f1 t0.00] forged' has no first task"), 1);
    EXPECT_EQ(engine::Log::CountContaining("Qwest 'Idle\\x0a[f1 t0.00] forged': status asked"), 1);
}

// The limit counts characters, not bytes: two accented letters take four UTF-8 bytes and are still
// too short, while three plain letters pass.
TEST(DialogLength, OnlyTextsLongerThanTwoCharactersPlay) {
    EXPECT_FALSE(PassesDialogLength(""));
    EXPECT_FALSE(PassesDialogLength("ok"));
    EXPECT_FALSE(PassesDialogLength("\xc3\xa9\xc3\xa9"));  // two characters in four bytes
    EXPECT_TRUE(PassesDialogLength("yes"));
}

// A quest whose task list names the quest itself: the task slot would own
// its own owner.
constexpr const char* kSelfOwningTask =
    R"({"$content":[{"Name":"A","TasksList":[{"$ref":"0"}],"$id":"0"}],"$type":"Game.GlobalComponent.Qwest.Qwest[]"})";

class QwestListTest : public QwestFixture {
protected:
    // Builds a new pair of quests on each call, so a change made for one broken case cannot leak
    // into another. A and B refer to each other, and those links are read through lock(), so the
    // returned list is what keeps both quests alive.
    QwestList Sample() {
        auto w = std::make_shared<WaitTask>();
        w->Note = "kind field";
        auto a = MakeQwest("A", {std::make_shared<ImmediateTask>(), w, std::make_shared<BackTask>()});
        a->Rewards.RelationRewards = {{Faction::Mafia, 3.f}};
        a->StartPosition = {1, 2, 3};
        a->MMMarkId = 2;
        auto b = MakeQwest("B", {std::make_shared<WaitTask>()});
        b->ParentQwest = a;
        a->QwestTree.push_back(b);
        return {a, b};
    }
};

TEST_F(QwestListTest, WrittenAndReadBackTheLinksPointAtTheSameObjects) {
    const std::string text = WriteQwestList(Sample());
    const QwestList list = ReadQwestList(text);
    ASSERT_EQ(list.size(), 2u);
    const Quest& a = *list[0];
    // Compares pointers, not contents: the parent must be the very object in the list, and an
    // equal copy would fail.
    EXPECT_EQ(list[1]->ParentQwest.lock(), list[0]);
    ASSERT_EQ(a.QwestTree.size(), 1u);
    EXPECT_EQ(a.QwestTree[0].lock(), list[1]);
    ASSERT_EQ(a.TasksList.size(), 3u);
    EXPECT_NE(dynamic_cast<ImmediateTask*>(a.TasksList[0].get()), nullptr);
    auto* w = dynamic_cast<WaitTask*>(a.TasksList[1].get());
    // A null here means the task came back as another kind; the test stops before w is
    // dereferenced.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Note, "kind field");
    EXPECT_NE(dynamic_cast<BackTask*>(a.TasksList[2].get()), nullptr);
    EXPECT_EQ(a.TasksList[0]->NextTask.lock(), a.TasksList[1]);
    EXPECT_EQ(a.TasksList[2]->PrevTask.lock(), a.TasksList[1]);
    EXPECT_EQ(a.Rewards.RelationRewards[0].Faction, Faction::Mafia);
    EXPECT_EQ(a.MMMarkId, 2);
    EXPECT_FLOAT_EQ(a.StartPosition.z, 3.f);
    EXPECT_NE(text.find("\"Mafia\""), std::string::npos);  // enums by name
    EXPECT_NE(text.find("Tests.WaitTask"), std::string::npos);
    // Writing the list that was read must give the same text again, which also covers written
    // fields that have no check of their own above.
    EXPECT_EQ(WriteQwestList(list), text);
}

TEST_F(QwestListTest, BrokenTextsAreRefused) {
    const std::string good = WriteQwestList(Sample());
    // For faults that can be built as objects: changes a fresh sample and writes it out, so the
    // text is well formed and only its links are wrong.
    auto written = [&](const std::function<void(QwestList&)>& change) {
        QwestList list = Sample();
        change(list);
        return WriteQwestList(list);
    };
    // For faults in the text itself: edits the first match in the good text. In the dangling case
    // a 9 is put before an id, so a reference to 1 would become 91. A pattern that is not found
    // fails the test, because the unchanged text would be valid.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    // The reason is a fragment expected somewhere in the exception's message, so each row must be
    // refused for its own fault and not by an earlier check.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"unknown task kind", replaced("Tests.WaitTask", "Tests.Nope"), "missing task"},
        {"unknown list type", replaced(good.substr(good.rfind("\"$type\"")), "\"$type\":\"Nope[]\"}"), "holds nothing"},
        {"dangling ref", replaced("{\"$ref\":\"", "{\"$ref\":\"9"), "names no"},
        {"malformed", good.substr(0, good.size() / 2), "quest list refused"},
        {"too deep", std::string(600, '[') + std::string(600, ']'), "quest list refused"},
        {"no tasks",
         "{\"$content\":[{\"Name\":\"E\",\"TasksList\":[]}],\"$type\":\"Game.GlobalComponent.Qwest.Qwest[]\"}",
         "has no tasks"},
        {"a task shared by two quests", written([](QwestList& l) { l[0]->TasksList.push_back(l[1]->TasksList[0]); }),
         "quest 1 ('B') lists a task of quest 0 ('A')"},
        {"a task listed twice", written([](QwestList& l) { l[0]->TasksList.push_back(l[0]->TasksList[1]); }),
         "lists one task twice"},
        {"its own parent", written([](QwestList& l) { l[0]->ParentQwest = l[0]; }), "quest 0 ('A') is its own parent"},
        {"parents in a ring", written([](QwestList& l) { l[0]->ParentQwest = l[1]; }), "own parent's ancestor"},
        {"a task owning itself", kSelfOwningTask, "own itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadQwestList(c.text);
            // Reached only if the read did not throw. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "read";
        } catch (const QwestListException& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // Drops what the throwing read may have logged, so the count below belongs to the call
        // that returns an empty list instead of throwing.
        engine::Log::ClearCapture();
        EXPECT_TRUE(ReadQwestListOrEmpty(c.text, "test").empty());
        int lines = 0;
        // The comparison adds 1 for each entry at warning level or above; quieter entries are
        // ignored.
        for (const engine::LogEntry& e : engine::Log::Captured()) lines += e.level >= engine::LogLevel::Warning;
        EXPECT_EQ(lines, 1) << "refused whole, with one line";
    }
}

}  // namespace
