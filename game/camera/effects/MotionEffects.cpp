// The recoil kick, the nod and the head shake.
#include <algorithm>
#include <cmath>

#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/Interpolation.h"

using Game::CameraUtils::Interpolation;
using engine::Vec3;

void FireKick::OnPlay() {
    KickTime = std::clamp(KickTime, 0.f, std::max(Length, 0.f));
    lastAngle = 0.f;
}

float FireKick::KickAt(float time) const {
    if (time < KickTime) return Interpolation::LerpS2(0.f, KickAngle, time / KickTime);
    const float back = Length - KickTime;
    if (!(back > 0.f)) return 0.f;
    return Interpolation::LerpS(KickAngle, 0.f, std::min((time - KickTime) / back, 1.f));
}

void FireKick::OnUpdate() {
    const float a = KickAt(timeout);
    if (engine::Transform* cam = CameraTransform()) {
        Vec3 e = cam->eulerAngles();
        // Only the change since the last frame is applied: a kick growing from 1 to 1.25 lowers
        // the pitch by 0.25.
        e.x += lastAngle - a;
        cam->SetEulerAngles(e);
    }
    lastAngle = a;
}

void Oscillation::OnPlay() {
    lastValue = 0.f;
    if (engine::Transform* cam = CameraTransform()) origPos = cam->position();
    currPos = origPos;
}

void Oscillation::OnUpdate() {
    engine::Transform* cam = CameraTransform();
    if (!cam) return;
    switch (fadeState) {
        case FadeState::FadeIn:
            currentSize = Faded(Angle);
            currPos = origPos;
            break;
        case FadeState::Full:
            currentSize = Angle;
            currPos = origPos;
            break;
        case FadeState::FadeOut:
            currentSize = Interpolation::LerpS2(Angle, 0.f, fadeOutNormalized);
            // The hold loosens as the fade-out proceeds: at 0 the camera sits at origPos, at 0.5
            // it is 0.625 of the way to its current position, at 1 it is left where it is.
            currPos = Interpolation::LerpS2(origPos, cam->position(), fadeOutNormalized);
            break;
    }
    const float value = currentSize * std::sin(timeout * Speed);
    cam->SetPosition(currPos);
    // Turn gets the difference of two swings, so other rotation of the camera is kept.
    Turn(*cam, value - lastValue);
    lastValue = value;
}

void Yes::Turn(engine::Transform& cam, float delta) {
    Vec3 e = cam.eulerAngles();
    e.x += delta;
    cam.SetEulerAngles(e);
}

void No::Turn(engine::Transform& cam, float delta) {
    Vec3 e = cam.localEulerAngles();
    e.y += delta;
    cam.SetLocalEulerAngles(e);
}
