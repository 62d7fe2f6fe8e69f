// The street's gift drop and gift trigger: the countdown's text, the drop and
// its icon at its end, the stay and the restart, the rewards only with a
// rewarded ad loaded, and the trigger's offer pausing without undoing another
// panel's pause.
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/PauseWhileShown.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/GiftDrops.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Lets a test walk a collider into and out of the trigger.
class WalkedGiftBox : public GiftBox {
public:
    // Calls the trigger callback directly, so the test needs neither overlapping shapes nor a
    // physics step.
    void Enter(Collider& c) { OnTriggerEnter(c); }
    void Leave(Collider& c) { OnTriggerExit(c); }
};

// Wires a DropBox to a HUD offer, an icon, a countdown text and a spawn point. The tests write
// timeRemaining to jump to the end of a countdown instead of stepping through a whole one.
class GiftDropTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        RectTransform* canvas = ui::CreateCanvas("Canvas").rectTransform();
        GameObject* hudObject = GameObject::Create("Hud");
        hud = hudObject->AddComponent<Game::UI::UIGame>();
        GameObject& offer = ui::CreateRect("GiftOffer", *canvas, {}, {}, {10, 10}).gameObject();
        // Hidden before PauseWhileShown is added, so building the scene does not pause the game.
        offer.SetActive(false);
        offer.AddComponent<Game::UI::PauseWhileShown>();
        hud->watchVideoGift = Ref<GameObject>(&offer);
        GameObject* root = GameObject::Create("DropBox");
        // The box stays inactive until its references are set, because enabling it starts the
        // countdown.
        root->SetActive(false);
        drop = root->AddComponent<DropBox>();
        drop->Drop = Ref<GameObject>(GameObject::Create("Drop", &root->transform()));
        drop->Drop->SetActive(false);
        drop->giftBoxIcon = Ref<GameObject>(&ui::CreateRect("Icon", *canvas, {}, {}, {10, 10}).gameObject());
        drop->giftBoxIcon->SetActive(false);
        drop->timeText = Ref<Text>(&ui::CreateText("Time", *canvas, {}, {}, {10, 10}, ""));
        GameObject* spawn = GameObject::Create("Spawn");
        // Away from the origin, so a drop that was never moved to its spawn point would be
        // noticed.
        spawn->transform().SetPosition({3.f, 8.f, 4.f});
        drop->SpawnPos = Ref<Transform>(&spawn->transform());
        root->SetActive(true);
        // One frame passes here, so the countdown is already running when a test begins.
        Step();
    }
    bool OfferShown() const { return hud->watchVideoGift->activeSelf(); }

    AdsManager* ads = nullptr;
    Game::UI::UIGame* hud = nullptr;
    DropBox* drop = nullptr;
};

TEST_F(GiftDropTest, TheCountdownShowsTheTimeLeftPlusOne) {
    const struct {
        float left;
        const char* text;
    } cases[] = {{59.5f, "01:00"}, {58.5f, "00:59"}, {60.f, "01:01"}, {0.2f, "00:01"}, {119.f, "02:00"}};
    // The text shows the whole seconds of the time left plus one: 59.5 gives 60.5 and so 01:00,
    // and 60 gives 61 and so 01:01. A running countdown thus never reads 00:00.
    for (const auto& c : cases) EXPECT_EQ(DropBox::TimeText(c.left), c.text) << c.left;
    EXPECT_TRUE(drop->timerIsRunning);
    // Adds the frame that the step is about to take off, so the countdown ends the step at about
    // 59.5.
    drop->timeRemaining = 59.5f + float(frameDelta);
    Step();
    EXPECT_EQ(drop->timeText->text, "01:00");
}

TEST_F(GiftDropTest, AtZeroTheDropShowsStaysAndTheCountdownRestarts) {
    // Less than one frame, so the next step reaches the end.
    drop->timeRemaining = 0.01f;
    Step();
    // Exactly 0: the overshoot of the last frame is cut off and not kept as a negative rest.
    EXPECT_EQ(drop->timeRemaining, 0.f);
    EXPECT_FALSE(drop->timerIsRunning);
    EXPECT_TRUE(drop->Drop->activeSelf());
    EXPECT_EQ(drop->Drop->transform().position(), (Vec3{3.f, 8.f, 4.f})) << "at its spawn point";
    EXPECT_TRUE(drop->giftBoxIcon->activeSelf());
    EXPECT_FALSE(OfferShown()) << "the offer waits for the player at the box";
    EXPECT_EQ(Time::timeScale(), 1.f);
    StepSeconds(29.0);
    EXPECT_TRUE(drop->Drop->activeSelf()) << "the drop stays 30 s";
    // Brings the stay to 30.5 s, just past its 30 s.
    StepSeconds(1.5);
    EXPECT_FALSE(drop->Drop->activeSelf());
    EXPECT_FALSE(drop->giftBoxIcon->activeSelf());
    EXPECT_TRUE(drop->timerIsRunning);
    // The restart came up to half a second ago, so the value may already be a little below the
    // full countdown.
    EXPECT_GT(drop->timeRemaining, 59.f);
    drop->timeRemaining = 0.01f;  // the next round stays its full 30 s again
    Step();
    StepSeconds(29.0);
    EXPECT_TRUE(drop->Drop->activeSelf());
}

// Both rewards run on the same box, one after the other. The second round works because taking the
// first reward hides the drop and starts the countdown again.
TEST_F(GiftDropTest, TheRewardsNeedALoadedRewardedAd) {
    const struct {
        bool gems;
        int32_t id;
        const char* placement;
    } cases[] = {{true, 3, "drop_gems"}, {false, 1, "drop_cash"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        auto take = [&] { c.gems ? drop->FreeGemsRewardedVideo() : drop->FreeCashRewardedVideo(); };
        drop->timeRemaining = 0.01f;
        Step();
        // Shown through PauseWhileShown, as no gift trigger stands in this scene.
        Game::UI::PauseWhileShown::Show(hud->watchVideoGift.get(), true);  // the player reached the box
        ads->rewardedReady = false;
        // Cleared so that the id checked below can only come from the second take().
        Data_Darnwick::currentAdId = 0;
        take();
        // The list keeps the requests of the earlier round, so it need not be empty. It must just
        // not end with this placement.
        EXPECT_TRUE(ads->rewardedRequests.empty() || ads->rewardedRequests.back() != c.placement);
        EXPECT_TRUE(OfferShown()) << "nothing happens without an ad";
        ads->rewardedReady = true;
        take();
        EXPECT_EQ(Data_Darnwick::currentAdId, c.id);
        ASSERT_FALSE(ads->rewardedRequests.empty());
        EXPECT_EQ(ads->rewardedRequests.back(), c.placement);
        EXPECT_FALSE(OfferShown());
        EXPECT_FALSE(drop->Drop->activeSelf());
        // No frame passes after take(), so the countdown must stand at its full length.
        EXPECT_FLOAT_EQ(drop->timeRemaining, DropBox::kCountdown);
        EXPECT_TRUE(drop->timerIsRunning);
    }
}

TEST_F(GiftDropTest, TheGiftTriggerShowsTheOfferWhileThePlayerStandsInIt) {
    auto* gift = GameObject::Create("Gift")->AddComponent<WalkedGiftBox>();
    GameObject* player = GameObject::Create("Player");
    player->tag = "Player";
    // The collider sits on an untagged child of the player, so the trigger has to find the
    // "Player" tag further up the hierarchy.
    GameObject* body = GameObject::Create("Body", &player->transform());
    auto* collider = body->AddComponent<BoxCollider>();
    auto* stranger = GameObject::Create("Npc")->AddComponent<BoxCollider>();
    gift->Enter(*stranger);
    EXPECT_FALSE(OfferShown());
    gift->Enter(*collider);
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(Time::timeScale(), 0.f);
    gift->Leave(*collider);
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(Time::timeScale(), 1.f);

    // Each pause is a request of its own, and time runs again once none is held. Leaving the
    // trigger gives back the offer's request and not this one.
    TimeScaleRequest pausePanel = TimeScale::Pause();  // another panel paused the game
    gift->Enter(*collider);
    gift->Leave(*collider);
    EXPECT_EQ(Time::timeScale(), 0.f) << "the other panel's pause survives";
    pausePanel.Release();
}

}  // namespace
