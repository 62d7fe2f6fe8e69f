// The autoplay bot: plays "Game" through the same virtual controls the
// on-screen controls and keys publish ("Horizontal", "Vertical", "Sprint",
// "Jump", "Reset"), as an input source polled in the input phase. It only
// looks at the world (the hero's or the car's pose, the player camera's
// heading, the navigation mesh, the city's road graph) and never calls game
// code. The same seed gives the same run (the bot seeds the camera shakes'
// noise too, which otherwise comes from the clock).
//
// On foot: a goal 12-60 m away sampled on the navigation mesh (walkable and
// jump areas, never water) with a complete path; it walks the path's
// corners, camera-relative as a thumb on the stick would, sprints on long
// straight legs (a coin per goal), jumps when it pushes and does not move, or
// when the next corner is a step up. A knocked-down hero gets "Reset" after
// 3 s. The path is planned again every 2 s from where the hero is.
// It swings on the rope ("Swing" held) now and then where the game lets a
// swing start and the bot can see room for it: on the ground, not swimming or
// climbing, with the camera looking along a straight leg at least 25 m long
// (the swing flies where the camera looks), and 8-16 s (seeded) after the
// last swing (the game's own cool-down is 1 s); the first may come in the
// first 16 s. When a swing is due on such a leg but the camera looks
// elsewhere (walking towards the camera, the camera does not turn by
// itself), it drags the camera round towards the leg as a finger on the
// look pad would, a quarter of the angle left each frame. It holds the
// button 1.6-2.8 s (the take-off from the ground takes 0.8 s) and lets go
// early when the leg's corner comes nearer than 4 m plus a second at the
// present speed, so the release's burst ends near the path. The drop after
// the release is a superhero landing (no fall damage); the path is planned
// again from wherever the hero lands. A swing counts once the rope is
// drawn (the hero's swing joint is on).
// Driving (`drive`): the car follows the city's vehicle road graph, node to
// node, a random turn at every crossing (never back unless it is a dead end),
// aimed at the right-hand lane; slower into turns; it backs off for 2 s when
// it pushes and does not move. Each node reached is a goal. It heeds the
// traffic lights as a driver reads them: a red light's stop line (the stop
// boxes a red switches on, on the traffic-obstacle layer) within 35 m ahead,
// on its side of the street (9 m beside its line) and holding traffic going
// its way (the box lies before its light, which stands at the crossing's
// middle), slows it to stop 2.5 m short; it goes on when the light turns and
// the box is gone (a stop counts at the line or queued behind a car waiting
// before it). A car already on the box drives on. Waiting at a red is not "no progress"
// for up to 30 s; a light that stays red longer counts as stuck.
// It keeps its distance from the vehicle ahead as a driver does: a car
// (on the vehicles' layer) in a 1 m-radius sweep 25 m along its heading
// slows it to stop 5 m behind; after 6 s held behind one it drives on for 3 s
// regardless (round a parked or jammed car, backing off first if it pushes
// against it).
// Both: the watchdog's rules (AutoplayWatchdog.h); a stuck goal is dropped
// for a new one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/autoplay/AutoplayWatchdog.h"
#include "engine/core/objects/Object.h"
#include "engine/input/InputSource.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace content::autoplay {

// splitmix64: the same numbers on every platform and standard library.
class AutoplayRandom {
public:
    explicit AutoplayRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Unit();  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    bool Coin() { return (Next() & 1u) != 0; }

private:
    uint64_t state_;
};

struct AutoplayOptions {
    uint64_t seed = 1;
    bool drive = false;
};

class AutoplayBot final : public engine::InputSource {
public:
    explicit AutoplayBot(AutoplayOptions options);
    ~AutoplayBot() override;

    void Poll(int frameCount, engine::InputFeed& feed) override;

    const AutoplayFigures& figures() const { return watchdog_.figures(); }
    const AutoplayWatchdog& watchdog() const { return watchdog_; }

private:
    struct Body {
        engine::Vec3 position, velocity, forward;
        bool active = false;
        const engine::Rigidbody* rigidbody = nullptr;  // the car's or the hero's, if any
    };
    struct Road;

    // The buttons the bot holds this frame.
    struct Buttons {
        bool sprint = false, jump = false, reset = false, swing = false;
        float look = 0.f;  // "Mouse X": a finger dragging the camera sideways
    };

    bool FindBody(Body& body);
    void Publish(engine::InputFeed& feed, float x, float y, Buttons buttons);
    void Publish(engine::InputFeed& feed, float x, float y) { Publish(feed, x, y, Buttons{}); }
    // On foot.
    void Walk(const Body& body, float now, engine::InputFeed& feed);
    bool PickGoal(engine::Vec3 from);
    bool Plan(engine::Vec3 from);
    float RemainingPath(engine::Vec3 from) const;
    // Whether to hold "Swing" this frame (starting, holding or letting go).
    float SwingLook(float now, engine::Vec3 dir, engine::Vec3 camForward, float stickForward, float legLength) const;
    bool HoldSwing(const Body& body, float now, float stickForward, float legLength);
    bool RopeDrawn() const;
    // Driving.
    void Drive(const Body& body, float now, engine::InputFeed& feed);
    void PickNearestNode(engine::Vec3 from, engine::Vec3 forward);
    void NextNode();
    engine::Vec3 LaneTarget() const;
    // Metres to the red light's stop line straight ahead, or a negative number.
    float RedLightAhead(const Body& body);
    // Metres to the nearest other vehicle straight ahead, or a negative number.
    float CarAhead(const Body& body) const;

    AutoplayOptions options_;
    AutoplayRandom random_;
    AutoplayWatchdog watchdog_;
    engine::Ref<engine::GameObject> hero_;
    engine::Vec3 last_;
    bool hasLast_ = false;
    bool floorKnown_ = false;
    float inactiveFor_ = 0;
    float stillFor_ = 0;  // s pushing without moving
    int jumpFrames_ = 0;  // frames the jump stays pressed
    bool sprintThisGoal_ = false;
    // Published state, so buttons change only on an edge.
    Buttons held_;

    // On foot.
    bool hasGoal_ = false;
    engine::Vec3 goal_;
    std::vector<engine::Vec3> corners_;
    size_t corner_ = 0;
    float planAt_ = 0;
    float swingUntil_ = -1;   // game time the held swing is let go; below now: none held
    float nextSwingAt_ = 0;   // no new swing before this game time
    bool swingCounted_ = false;

    // Driving.
    std::unique_ptr<Road> road_;
    int from_ = -1, to_ = -1;
    float reverseFor_ = 0;
    uint32_t stopLayerMask_ = 0;  // the traffic lights' stop boxes; 0: none in this world
    bool waitingAtRed_ = false;
    float redWaitStart_ = 0;
    float heldBehindCar_ = 0;    // s held behind the vehicle ahead
    float ignoreCarAhead_ = 0;   // s left driving on past it
};

}  // namespace content::autoplay
