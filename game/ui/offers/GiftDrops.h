// The street's gift offers: a gift box that drops on a timer and offers gems
// or cash for a watched ad, a gift trigger that opens the same HUD offer,
// the box follower and its landing flag, and the hero boxes (CharacterBox)
// that let the player claim a hero for a while.
//
// The drop's countdown: every frame while it runs, the frame time comes off
// `timeRemaining` and the text shows whole minutes and seconds of the time
// left + 1 ("01:00" at 59.5 s, "00:59" at 58.5 s). When it runs out the
// timer stops with `timeRemaining` exactly 0 and the drop (at its spawn
// point, from where it falls) and the HUD's gift icon show; the box then
// stays `timeToStay` seconds of game time before it hides and the countdown
// starts again from 60. Taking either reward also restarts it. The rewards
// do nothing while no rewarded ad is loaded on either network.
//
// Decision: the HUD's gift offer does not open by itself when the drop lands:
// it holds a pause while shown, so it would freeze the street at every round
// (and the stay, counted in game time, would never run out while it is up).
// The drop carries a gift trigger instead: the player walks to the landed box
// to open the offer.
//
// The gift trigger shows the HUD's gift offer while the player stands in it
// and hides it when he leaves; the offer's own pause request freezes the
// game, so another panel's pause survives its hiding.
//
// `timeToSpawn`, `timeToHide` and `GiftBox::gift` are scene data nothing reads.
#pragma once

#include <cstdint>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/physics/Collider.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

class DropBox : public engine::Behaviour {
public:
    static constexpr float kCountdown = 60.f;  // s
    static constexpr int32_t kGemsReward = 3, kCashReward = 1;

    // The scene's drop box, set when it wakes; null without one.
    static DropBox* instance() { return engine::Instance<DropBox>::TryGet(); }

    float timeToSpawn = 0.f, timeToHide = 0.f;  // not read
    engine::Ref<engine::GameObject> Drop;       // the dropped box
    engine::Ref<engine::Transform> SpawnPos;
    engine::Ref<engine::Animator> giftanimation;
    engine::Ref<engine::Image> giftImage;
    float timeRemaining = kCountdown;  // s
    float timeToStay = 30.f;           // s the drop stays after the countdown
    bool timerIsRunning = false;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::GameObject> giftBoxIcon;
    bool IsGiftBox = true;

    // The rewards of the HUD's gift offer.
    void FreeGemsRewardedVideo();
    void FreeCashRewardedVideo();

    // "mm:ss" of whole minutes and seconds of (secondsLeft + 1).
    static std::string TimeText(float secondsLeft);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Landed();
    void Restart();
    void Reward(int32_t id, const char* placement);

    float stayTime_ = 30.f;  // the scene's timeToStay, for every round
};

// A trigger in the street that opens the HUD's gift offer.
class GiftBox : public engine::Behaviour {
public:
    int32_t gift = 0;  // not read

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Sits on the drop's landing point once it landed, else at the world origin
// while the countdown runs.
class FollowDropBox : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> dropBox;

protected:
    void Update() override;
};

// Raises the shared landing flag when its object touches the "Terrain" layer.
class LandedOnFloor : public engine::Behaviour {
public:
    static inline bool OnFloor = false;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

// An empty marker.
class DoubleReward : public engine::Behaviour {};

// The player is the other collider's object or its root.
bool IsPlayerCollider(const engine::Collider& other);
