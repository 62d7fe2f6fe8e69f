// The ten camera effect kinds. Angles are degrees; each effect replaces its
// own share of the last frame (rotation or position), so other motion of
// the camera stays intact.
//
//   CameraShake      smooth random turn, as the camera's rotation under the pivot
//   CameraShakeMild, Earthquake, SprintShake
//                    the same turn added to the camera's world rotation
//   FireKick         the view kicks up by KickAngle over KickTime, eases back by Length
//   Yes, No          a nod (world pitch) or head shake (local yaw), Angle sin(t Speed),
//                    the camera held at its start point until the fade-out
//   Stomp            a spring bounce up
//   Fall             a spring dip down, at most 2 m x clamp01(ImpactVelocity / 10)
//   ExplosionCFX     a shake and a spring push along the line to `position`
//
// Decisions:
// - The spring effects' fades weigh the displacement by the fade weight
//   (0..1), so a dip never exceeds its cap.
// - FireKick: KickTime is clamped to 0..Length; with no time left to ease
//   back (KickTime = Length, or Length 0) the kick is over at once; the
//   ease-back progress stops at 1 in the frame after Length.
// - The springs' Mass defaults to 1 (a spring at 0 does not move).
#pragma once

#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "game/camera/effects/CameraEffect.h"
#include "game/camera/effects/Spring.h"

// The shared state of the smooth random shakes.
class ShakeEffect : public CameraEffect {
public:
    float Size = 1.f;   // degrees
    float Speed = 10.f;
    engine::Vec3 lastOffset;
    float currentSize = 0.f;

    void OnPlay() override { lastOffset = {}; }

protected:
    // This frame's offset at `size`.
    engine::Vec3 ShakeOffset(float size) const;
    // World rotation := Euler(world Euler - last offset + offset).
    void ApplyWorldShake(engine::Transform& cam, engine::Vec3 offset);
};

class CameraShake final : public ShakeEffect {
public:
    void OnUpdate() override;
};

// The shakes that turn the camera in world space.
class WorldShake : public ShakeEffect {
public:
    void OnUpdate() override;
};

class CameraShakeMild final : public WorldShake {};
class Earthquake final : public WorldShake {};
class SprintShake final : public WorldShake {};

class FireKick final : public CameraEffect {
public:
    float KickTime = 0.f;   // s to the full kick
    float KickAngle = 0.f;  // degrees
    float lastAngle = 0.f;  // the kick of the last frame

    void OnPlay() override;
    void OnUpdate() override;
    // The kick at `time` since played.
    float KickAt(float time) const;
};

// A nod or head shake: Angle sin(timeout Speed).
class Oscillation : public CameraEffect {
public:
    float Angle = 1.f;   // degrees
    float Speed = 10.f;  // radians per second
    float lastValue = 0.f;
    float currentSize = 0.f;
    engine::Vec3 origPos;
    engine::Vec3 currPos;

    void OnPlay() override;
    void OnUpdate() override;

protected:
    virtual void Turn(engine::Transform& cam, float delta) = 0;
};

class Yes final : public Oscillation {
protected:
    void Turn(engine::Transform& cam, float delta) override;
};

class No final : public Oscillation {
protected:
    void Turn(engine::Transform& cam, float delta) override;
};

// Moves the camera's world position by a share that replaces the last one.
struct PositionShare {
    engine::Vec3 last;
    void Reset() { last = {}; }
    void Apply(engine::Transform& cam, engine::Vec3 share);
};

// The spring set-up the bounce, the dip and the push share.
class SpringEffect : public CameraEffect {
public:
    float Mass = 1.f;
    float Distance = 0.f;
    float Strength = 0.f;
    float Damping = 0.f;
    Spring spring;

    void Init() override;

protected:
    void SetupSpring() { spring.Setup(Mass, Distance, Strength, Damping); }

public:
    PositionShare positionShare;  // what the effect added to the camera last frame
};

class Stomp final : public SpringEffect {
public:
    void OnPlay() override;
    void OnUpdate() override;
};

class Fall final : public SpringEffect {
public:
    float Force = 0.f;        // added to the spring's velocity per force frame
    int ForceFrames = 0;
    float ImpactVelocity = 0.f;  // m/s, set by the caller before Play
    int forceFramesLeft = 0;
    float DistanceMax = 0.f;  // m, this frame's cap on the dip

    void OnPlay() override;
    void OnUpdate() override;
};

class ExplosionCFX final : public ShakeEffect {
public:
    float Mass = 1.f;
    float Distance = 0.f;
    float Strength = 0.f;
    float Damping = 0.f;
    engine::Vec3 position;  // the explosion's point
    Spring spring;
    engine::Vec3 v0;  // unit direction from the camera to the explosion

    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;

    PositionShare positionShare;
};
