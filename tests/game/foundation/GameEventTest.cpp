/*
 * Checks how a GameEvent walks its listeners when it is raised: from the last registered to the
 * first, once each, coping with removals made during the walk and stopping at a response that
 * throws. Each listener's response calls Hear on a Recorder beside it, which appends the object's
 * name to the shared g_order. The tests compare that list with the expected order and clear it
 * between raises.
 */
#include <string>
#include <vector>

#include "game/foundation/GameEvent.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Events::GameEvent;
using Game::Events::GameEventListener;

namespace {

std::vector<std::string> g_order;

// Records its name; may unregister listeners or raise during its response.
class Recorder : public Behaviour {
public:
    // Held as weak references and checked before use, so a listener that has been destroyed is
    // skipped.
    std::vector<Ref<GameEventListener>> toRemove;
    std::shared_ptr<GameEvent> event;
    bool raise = false;
    void Hear() {
        g_order.push_back(gameObject().name);
        for (auto& r : toRemove) {
            if (auto* l = r.get()) event->UnregisterListener(l);
        }
        if (raise) throw std::runtime_error("response failed");
    }
    static void DeclareReceivers(ReceiverTable& t) { t.Add("Hear", &Recorder::Hear); }
};

class GameEventTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_order.clear();
        event = std::make_shared<GameEvent>("Test");
    }
    // The object is inactive while it is put together because enabling the listener registers it,
    // and Event must be set by then. The order of Make calls is therefore the order of
    // registration.
    GameEventListener* Make(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* rec = go->AddComponent<Recorder>();
        rec->event = event;
        go->SetActive(false);
        auto* l = go->AddComponent<GameEventListener>();
        l->Event = event;
        l->Response.Add(rec, "Hear");
        go->SetActive(true);
        return l;
    }
    std::shared_ptr<GameEvent> event;
};

}  // namespace

TEST_F(GameEventTest, RaisesFromLastToFirstAndRegistersOnce) {
    GameEventListener* a = Make("A");
    Make("B");
    Make("C");
    event->RegisterListener(a);  // registering again keeps one entry and its place
    event->Raise();
    EXPECT_EQ(g_order, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(event->eventListeners.size(), 3u);

    g_order.clear();
    a->gameObject().SetActive(false);  // disabled before the raise: not called
    event->Raise();
    EXPECT_EQ(g_order, (std::vector<std::string>{"C", "B"}));

    g_order.clear();
    a->gameObject().SetActive(true);  // re-enabled: registered again, now last
    event->Raise();
    EXPECT_EQ(g_order, (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(GameEventTest, ResponseRemovingSeveralListenersNeitherCrashesNorRepeats) {
    GameEventListener* a = Make("A");
    GameEventListener* b = Make("B");
    GameEventListener* c = Make("C");
    // C's response removes B and C itself: the walk must clamp and go on with A
    auto* rc = c->GetComponent<Recorder>();
    // With A, B and C at indexes 0 to 2, the walk stands at 2 when C removes two entries. Only
    // index 0 is left, so stepping down to 1 would read past the end.
    rc->toRemove = {Ref<GameEventListener>(b), Ref<GameEventListener>(c)};
    event->Raise();
    EXPECT_EQ(g_order, (std::vector<std::string>{"C", "A"}));

    // A's response removes everything below and above it: nobody runs twice
    g_order.clear();
    GameEventListener* d = Make("D");
    // The earlier raise left A alone, so the list is now A, D. D answers first, then A empties the
    // list while it is being walked.
    a->GetComponent<Recorder>()->toRemove = {Ref<GameEventListener>(a), Ref<GameEventListener>(d)};
    event->Raise();
    EXPECT_EQ(g_order, (std::vector<std::string>{"D", "A"}));
}

TEST_F(GameEventTest, AnErrorInAResponseEndsTheRaise) {
    Make("A");
    GameEventListener* b = Make("B");
    Make("C");
    b->GetComponent<Recorder>()->raise = true;
    event->Raise();
    // A is registered first and would come last, so its absence shows that the walk ended at B.
    EXPECT_EQ(g_order, (std::vector<std::string>{"C", "B"}));
    EXPECT_GE(Log::CountContaining("response failed", LogLevel::Error), 1);
}
