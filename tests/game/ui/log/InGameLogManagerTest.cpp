/*
 * Checks how game messages are turned into coloured text and how they pass over the screen as log
 * lines. A table test covers the formatting alone; the others run a real log on a small canvas and
 * move time forward by hand. Registered messages wait in messageStack, come up one per show time
 * into showedMessage, and leave when a fourth line comes up or their life time ends. Their text
 * objects are taken from the PoolManager and go back to it, so its in-use count shows whether a
 * line was returned twice or not at all.
 */
#include <string>
#include <vector>

#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/log/InGameLogManager.h"
#include "tests/support/Headless.h"

using namespace Game::GlobalComponent;
using engine::GameObject;

namespace {

// One row of the table: the raw text passed in, the text expected on screen and its colour.
struct FormatCase {
    MessageType type;
    const char* input;
    const char* shown;
    engine::Color color;
};

TEST(InGameLogFormat, EveryTypeHasItsFormatAndColour) {
    const std::vector<FormatCase> cases = {
        {MessageType::Money, "250", "250$", {0.8f, 1.f, 0.8f, 1.f}},
        {MessageType::HealthPack, "25", "+25HP", {1.f, 0.8f, 0.8f, 1.f}},
        {MessageType::Item, "Pistol", "Pistol", {0.7f, 0.4f, 0.7f, 1.f}},
        {MessageType::Bullets, "mm9", "mm9 ammo", {0.8f, 0.8f, 0.8f, 1.f}},
        {MessageType::QuestItem, "Case", "Case", {0.8f, 0.8f, 1.f, 1.f}},
        {MessageType::QuestStart, "Heist", "'Heist' starting.", {1.f, 1.f, 0.8f, 1.f}},
        {MessageType::QuestFinished, "Heist", "'Heist' complete!", {1.f, 1.f, 0.8f, 1.f}},
        {MessageType::QuestFailed, "Heist", "'Heist' failed!", {1.f, 0.f, 0.f, 1.f}},
        {MessageType::SitInCar, "Car", "Car", {1.f, 0.8f, 0.1f, 1.f}},
        {MessageType::AddQuestTime, "10", "+10 seconds", {1.f, 0.5f, 0.5f, 1.f}},
        {MessageType::RadioName, "Rock FM", "Rock FM", {0.f, 0.5f, 1.f, 1.f}},
        {MessageType::Enegry, "35", "+35 enegry", {1.f, 0.5f, 1.f, 1.f}},
        {MessageType::Experience, "500", "+500 EXP", {0.f, 0.8f, 0.f, 1.f}},
        {MessageType::Gems, "5", "+5 Gems", {1.f, 1.f, 1.f, 1.f}},
        {MessageType::Collect, "You have collected 1 / 5 of Stars", "+You have collected 1 / 5 of Stars",
         {1.f, 1.f, 1.f, 1.f}},
        {MessageType::NegativeMoney, "-100", "-100$", {1.f, 0.f, 0.f, 1.f}},
    };
    // A message type added without a row here fails at this line. The check compares counts only,
    // so a type listed twice would hide one that is left out.
    ASSERT_EQ(cases.size(), static_cast<size_t>(kMessageTypeCount));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(InGameLogManager::FormatMessage(c.type, c.input), c.shown);
        const engine::Color got = InGameLogManager::ColorOf(c.type);
        EXPECT_FLOAT_EQ(got.r, c.color.r);
        EXPECT_FLOAT_EQ(got.g, c.color.g);
        EXPECT_FLOAT_EQ(got.b, c.color.b);
        // Alpha is compared with a fixed 1, so every type must be fully opaque.
        EXPECT_FLOAT_EQ(got.a, 1.f);
    }
}

class InGameLogTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // With frames of 0.05 s, a show time of 0.5 s is about ten frames, so the waits below keep
        // a margin of some hundredths of a second around each limit.
        frameDelta = 0.05;
        HeadlessTest::SetUp();
        GameObject::Create("PoolManager")->AddComponent<PoolManager>();
        auto& canvas = engine::ui::CreateCanvas("HUD");
        auto& root = *canvas.rectTransform();
        panel_ = &engine::ui::CreateRect("LogPanel", root, {0.5f, 0.5f}, {0, 0}, {400, 300});
        // The offset {10, 20} differs from the panel's, so a line found there must have taken its
        // place from this rect.
        start_ = &engine::ui::CreateRect("StartPosition", root, {0.5f, 0.5f}, {10, 20}, {400, 40});
        sample_ = &engine::ui::CreateText("TextSample", root, {0.5f, 0.5f}, {0, 0}, {400, 40}, "");
        sample_->gameObject().SetActive(false);
        GameObject* logObject = GameObject::Create("InGameLog");
        log_ = logObject->AddComponent<InGameLogManager>();
        log_->TextSample = sample_;
        log_->InGameLogPanel = &panel_->transform();
        log_->StartTextPosition = start_;
        log_->StartedShowTime = 0.5f;
        log_->MessageLifeTime = 3.f;
        StepSeconds(1.0);  // past the first show time

    }
    // The time scale is shared by all tests, so it is put back here even when a test ends early
    // while time stands still.
    void TearDown() override {
        engine::Time::SetTimeScale(1.f);
        HeadlessTest::TearDown();
    }
    // Copies the texts in the order of showedMessage, oldest line first.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& line : log_->showedMessage) texts.push_back(line->text);
        return texts;
    }
    // Numbers the messages from 0 on each call, so they show as "0$", "1$" and so on, and a second
    // call repeats the same texts.
    void Register(int count) {
        for (int i = 0; i < count; ++i) log_->RegisterNewMessage(MessageType::Money, std::to_string(i));
    }

    engine::RectTransform* panel_ = nullptr;
    engine::RectTransform* start_ = nullptr;
    engine::Text* sample_ = nullptr;
    InGameLogManager* log_ = nullptr;
};

TEST_F(InGameLogTest, InstanceRaisesWithoutALog) {
    engine::Object::Destroy(&log_->gameObject());
    // Destroy takes effect with the frame, so one step must pass before Instance is asked.
    Step();
    try {
        InGameLogManager::Instance();
        FAIL() << "no error";
    } catch (const engine::GameError& e) {
        EXPECT_STREQ(e.what(), "InGameLogManager is not initialized");
    }
}

TEST_F(InGameLogTest, LinesComeUpOnePerShowTimeAndTheOldestGoesWhenTheFourthComesUp) {
    Register(5);
    Step();
    ASSERT_EQ(Shown(), std::vector<std::string>({"0$"}));
    const engine::Text* first = log_->showedMessage[0].get();
    EXPECT_EQ(first->transform().parent(), &panel_->transform());
    EXPECT_EQ(first->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition(), (engine::Vec2{10, 20}));
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(first->color.g, 1.f);

    // Just over one show time, so exactly one more line comes up in each of these steps.
    StepSeconds(0.52);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$", "1$"}));
    StepSeconds(0.52);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$", "1$", "2$"}));
    StepSeconds(0.52);  // the fourth comes up and the oldest goes in the same frame
    EXPECT_EQ(Shown(), std::vector<std::string>({"1$", "2$", "3$"}));
    StepSeconds(0.52);
    EXPECT_EQ(Shown(), std::vector<std::string>({"2$", "3$", "4$"}));
    // Of the five messages, three are on screen and two have already gone, so none is left
    // waiting.
    EXPECT_TRUE(log_->messageStack.empty());
}

TEST_F(InGameLogTest, AnEarlyRemovedLineGoesBackToThePoolOnce) {
    Register(4);
    // The lines come up at about 0, 0.5, 1.0 and 1.5 s, so at 1.7 s the first has been pushed out
    // long before its 3 s are over.
    StepSeconds(1.7);  // four shown, the oldest removed early
    ASSERT_EQ(log_->showedMessage.size(), 3u);
    auto& pools = PoolManager::Instance();
    const int inUse = pools.ItemInUseCount;
    EXPECT_EQ(inUse, 3);
    StepSeconds(4.0);  // the early-removed line's routine was stopped: no second return
    EXPECT_TRUE(log_->showedMessage.empty());
    EXPECT_EQ(pools.ItemInUseCount, 0);
    Register(2);
    StepSeconds(0.6);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$", "1$"}));  // recycled lines live their full time
    StepSeconds(2.0);
    // The reused lines are at most 2.6 s old here, still under 3 s. A timer left over from their
    // earlier use would have taken them away sooner.
    EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(InGameLogTest, LinesExpireAfterTheirLifeTime) {
    Register(1);
    // 2.9 s is just short of the life time of 3 s, and the next 0.2 s go past it.
    StepSeconds(2.9);
    EXPECT_EQ(Shown().size(), 1u);
    StepSeconds(0.2);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount, 0);
}

TEST_F(InGameLogTest, AtTimeScaleZeroNothingAppearsOrExpires) {
    Register(1);
    StepSeconds(0.1);
    ASSERT_EQ(Shown().size(), 1u);
    engine::Time::SetTimeScale(0.f);
    Register(1);
    // Five seconds are longer than both the show time and the life time, so either one would show
    // if it ran on unscaled time.
    StepSeconds(5.0);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$"}));
    EXPECT_EQ(log_->messageStack.size(), 1u);
    engine::Time::SetTimeScale(1.f);
    // One show time later the waiting message comes up. The first line is still there, because the
    // stopped seconds did not count towards its age.
    StepSeconds(0.6);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$", "0$"}));
}

TEST_F(InGameLogTest, ManyMessagesWaitWhileHiddenWithoutTouchingThePool) {
    // An inactive start position holds messages back: they stay queued and take nothing from the
    // pool.
    start_->gameObject().SetActive(false);
    Register(150);
    StepSeconds(2.0);
    EXPECT_EQ(log_->messageStack.size(), 150u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount, 0);
    start_->gameObject().SetActive(true);
    // The first line comes up at once, the next at about 0.5 and 1.0 s; the fourth would need 1.5
    // s.
    StepSeconds(1.3);
    EXPECT_EQ(Shown(), std::vector<std::string>({"0$", "1$", "2$"}));
    // 82.5 s in total, more than the 75 s that 150 messages need at 0.5 s each.
    StepSeconds(150 * 0.55);
    EXPECT_TRUE(log_->messageStack.empty());
    StepSeconds(4.0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount, 0);
    EXPECT_LT(PoolManager::Instance().TotalItemsCount, 20);  // lines were reused, not one per message
}

}  // namespace
