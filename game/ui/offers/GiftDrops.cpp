/*
 * Runs a repeating gift cycle: DropBox counts down, places the drop, lets it stay for a time and
 * starts over. GiftBox shows the HUD's offer while the player is inside its trigger, and taking a
 * reward ends the cycle early and shows an ad. LandedOnFloor raises a static flag on touching
 * terrain, which FollowDropBox reads and clears in its update.
 */
#include "game/ui/offers/GiftDrops.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/PauseWhileShown.h"
#include "game/ui/hud/UIGame.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& g, bool on) {
    if (engine::GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
}

void ShowGiftOffer(bool on) {
    if (Game::UI::UIGame* hud = Game::UI::UIGame::Instance())
        Game::UI::PauseWhileShown::Show(hud->watchVideoGift.get(), on);
}

}  // namespace

// The root's tag counts too, so an untagged collider deep in the player's hierarchy is still
// recognised.
bool IsPlayerCollider(const engine::Collider& other) {
    const engine::GameObject& g = other.gameObject();
    return g.CompareTag("Player") || g.transform().root().gameObject().CompareTag("Player");
}

// ---- the drop box ----

std::string DropBox::TimeText(float secondsLeft) {
    // The added second keeps 00:00 for the landing: 90.5 s left becomes 91 and shows 01:31, 0.2 s
    // shows 00:01, and the -1 passed by Landed gives 00:00.
    const float shown = secondsLeft + 1.f;
    const int64_t whole = shown > 0.f ? static_cast<int64_t>(std::floor(shown)) : 0;
    return engine::Format("{0:00}:{1:00}", whole / 60, whole % 60);
}

void DropBox::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("FreeGemsRewardedVideo", &DropBox::FreeGemsRewardedVideo);
    t.Add("FreeCashRewardedVideo", &DropBox::FreeCashRewardedVideo);
}

void DropBox::Awake() {
    engine::Instance<DropBox>::Set(this);
    stayTime_ = timeToStay;
}

void DropBox::OnDestroy() { engine::Instance<DropBox>::Clear(this); }

void DropBox::Start() {
    // Taken again so that a stay time set after Awake is the one Restart refills from.
    stayTime_ = timeToStay;
    timerIsRunning = true;
    IsGiftBox = true;
}

void DropBox::Update() {
    if (!IsGiftBox) return;
    if (timerIsRunning) {
        if (timeRemaining > 0.f) {
            timeRemaining -= engine::Time::deltaTime();
            if (timeRemaining <= 0.f) {
                Landed();
            } else if (engine::Text* t = timeText.get()) {
                const std::string s = TimeText(timeRemaining);
                if (t->text != s) t->text = s;
            }
        }
    } else if (timeRemaining == 0.f) {
        // Landed stores exactly 0, so the equality test holds for as long as the drop is out.
        // `timeToStay` itself is used up here.
        timeToStay -= engine::Time::deltaTime();
        if (timeToStay <= 0.f) {
            // The drop is about to be hidden, so its offer goes with it, wherever the player
            // stands.
            ShowGiftOffer(false);
            Restart();
        }
    }
    // Comes after both phases, so a landing or restart in this update switches the animator at
    // once.
    if (engine::Animator* a = giftanimation.get()) {
        const bool playing = timeRemaining != 0.f;
        if (a->enabled() != playing) a->SetEnabled(playing);
    }
}

void DropBox::Landed() {
    timeRemaining = 0.f;
    timerIsRunning = false;
    if (engine::Text* t = timeText.get()) t->text = TimeText(-1.f);
    if (engine::GameObject* drop = Drop.get()) {
        if (engine::Transform* at = SpawnPos.get()) {
            drop->transform().SetPosition(at->position());
            // The same drop object is used every cycle, so its body is moved too and its old speed
            // cleared before it is shown.
            if (auto* body = drop->GetComponent<engine::Rigidbody>()) {
                body->SetPosition(at->position());
                body->SetVelocity({});
            }
        }
        drop->SetActive(true);
    }
    Show(giftBoxIcon, true);
}

void DropBox::Restart() {
    Show(giftBoxIcon, false);
    Show(Drop, false);
    timeRemaining = kCountdown;
    timeToStay = stayTime_;
    timerIsRunning = true;
}

// With no ad ready it returns before changing anything, so the offer and the drop stay. Otherwise
// the id is stored before the ad is shown, so it is in place once the ad runs.
void DropBox::Reward(int32_t id, const char* placement) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->IsRewardedReady()) {
        engine::Log::Info("DropBox: no rewarded ad loaded for '{}'", placement);
        return;
    }
    ShowGiftOffer(false);
    Restart();
    Data_Darnwick::currentAdId = id;
    ads->ShowRewarded(placement);
}

void DropBox::FreeGemsRewardedVideo() { Reward(kGemsReward, "drop_gems"); }
void DropBox::FreeCashRewardedVideo() { Reward(kCashReward, "drop_cash"); }

// ---- the gift trigger ----

void GiftBox::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayerCollider(other)) ShowGiftOffer(true);
}

void GiftBox::OnTriggerExit(engine::Collider& other) {
    if (IsPlayerCollider(other)) ShowGiftOffer(false);
}

// ---- the follower and the landing flag ----

void FollowDropBox::Update() {
    // Moves to the box once per reported landing. Without one, it goes to the origin while a
    // countdown runs and stays put while the drop is out.
    engine::GameObject* box = dropBox.get();
    if (LandedOnFloor::OnFloor && box) {
        transform().SetPosition(box->transform().position());
    } else if (DropBox* drop = DropBox::instance(); drop && drop->timeRemaining > 0.f) {
        transform().SetPosition({});
    }
    // Cleared in every update, so a landing counts once and the next needs a new collision.
    LandedOnFloor::OnFloor = false;
}

void LandedOnFloor::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* g = collision.gameObject.get();
    if (g && g->layer == engine::LayerMask::NameToLayer("Terrain")) OnFloor = true;
}
