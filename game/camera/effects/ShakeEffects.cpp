// The smooth random shakes and the explosion push.
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/SmoothRandom.h"

using engine::Quat;
using engine::Vec3;

Vec3 ShakeEffect::ShakeOffset(float size) const { return SmoothRandom::GetVector3(Speed) * size; }

void ShakeEffect::ApplyWorldShake(engine::Transform& cam, Vec3 offset) {
    // Takes the previous offset out before adding the new one: a pitch of 10 that includes 2 from
    // the last frame becomes 11 for an offset of 3.
    cam.SetRotation(Quat::Euler(cam.eulerAngles() - lastOffset + offset));
    lastOffset = offset;
}

void CameraShake::OnUpdate() {
    currentSize = Faded(Size);
    const Vec3 offset = ShakeOffset(currentSize);
    lastOffset = offset;
    // Replaces the local rotation outright, so no earlier offset needs subtracting here.
    if (engine::Transform* cam = CameraTransform()) cam->SetLocalRotation(Quat::Euler(offset));
}

void WorldShake::OnUpdate() {
    currentSize = Faded(Size);
    const Vec3 offset = ShakeOffset(currentSize);
    if (engine::Transform* cam = CameraTransform()) ApplyWorldShake(*cam, offset);
}

void ExplosionCFX::Init() {
    ShakeEffect::Init();
    spring = Spring{};
}

void ExplosionCFX::OnPlay() {
    ShakeEffect::OnPlay();
    spring.Setup(Mass, Distance, Strength, Damping);
    positionShare.Reset();
    v0 = {};
    if (engine::Transform* cam = CameraTransform()) {
        const Vec3 to = position - cam->position();
        // A camera practically at the explosion has no usable direction; v0 then stays zero and
        // only the shake is seen. The direction is fixed for the whole play.
        if (to.magnitude() >= 0.00001f) v0 = to.normalized();
    }
}

void ExplosionCFX::OnUpdate() {
    const float displacement = spring.Calculate(DeltaTime());
    currentSize = Faded(Size);
    engine::Transform* cam = CameraTransform();
    if (!cam) return;
    ApplyWorldShake(*cam, ShakeOffset(currentSize));
    // The fade weight scales the push separately from the shake, whose size is already faded.
    positionShare.Apply(*cam, v0 * (displacement * FadeFactor()));
}
