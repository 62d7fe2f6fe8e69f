// The stomp bounce and the fall dip.
#include <algorithm>

#include "game/camera/effects/CameraEffects.h"

using engine::Vec3;

void PositionShare::Apply(engine::Transform& cam, Vec3 share) {
    // Takes back the share added last time before adding the new one: going from 0.2 to 0.3 moves
    // the camera by 0.1, so the offsets don't pile up.
    cam.SetPosition(cam.position() - last + share);
    last = share;
}

void SpringEffect::Init() {
    CameraEffect::Init();
    spring = Spring{};
    SetupSpring();
}

void Stomp::OnPlay() {
    SetupSpring();
    positionShare.Reset();
}

void Stomp::OnUpdate() {
    const float displacement = spring.Calculate(DeltaTime());
    if (engine::Transform* cam = CameraTransform()) positionShare.Apply(*cam, Vec3::up() * (displacement * FadeFactor()));
}

void Fall::OnPlay() {
    SetupSpring();
    forceFramesLeft = ForceFrames;
    positionShare.Reset();
}

void Fall::OnUpdate() {
    if (forceFramesLeft > 0) {
        // Added before the step so the kick already shows in this frame's displacement; it is
        // given once per frame, not scaled by time.
        spring.AddForce(Force);
        --forceFramesLeft;
    }
    const float displacement = spring.Calculate(DeltaTime());
    // The cap grows with the impact: a velocity of 5 gives 1, and 10 or more gives 2.
    DistanceMax = std::clamp(ImpactVelocity / 10.f, 0.f, 1.f) * 2.f;
    const float dip = std::min(displacement, DistanceMax) * FadeFactor();
    if (engine::Transform* cam = CameraTransform()) positionShare.Apply(*cam, Vec3::down() * dip);
}
