// The base of every camera effect: a timed motion of the rendering camera
// (the child of the camera rig's pivot) with a fade-in and a fade-out,
// stepped once per frame by the EffectManager before the rig is posed.
//
// Per frame while playing (PostUpdate): timeout grows by the frame time;
// the fade state is FadeIn while timeout < FadeIn, FadeOut once
// timeout > Length - FadeOut (that wins), else Full; past Length a Loop
// effect plays again, any other stops; OnUpdate runs in every case, also in
// the frame the effect stopped.
//
// Decisions:
// - An effect is initialised once: by Create<T>, by a Play() before its
//   Start (so an effect played at once moves the camera from its first
//   frame), else when it starts. Play() on an effect still without a camera
//   looks for the player camera's again.
// - Effects move the camera by replacing their own contribution of the last
//   frame, never by adding to it, so nothing is left over once the fades
//   have brought the amplitude to zero.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/render/camera/Camera.h"

class CameraEffect : public engine::Behaviour {
public:
    enum class FadeState { FadeIn = 0, Full = 1, FadeOut = 2 };

    bool Loop = false;
    float Length = 1.f;   // s
    float FadeIn = 0.5f;  // s
    float FadeOut = 0.5f; // s
    float timeout = 0.f;  // s since played
    float timeoutNormalized = 0.f;
    float fadeInNormalized = 0.f;
    float fadeOutNormalized = 0.f;
    FadeState fadeState = FadeState::FadeIn;
    engine::Ref<engine::Camera> camera;  // the rendering camera
    bool Playing = false;

    // Clears Playing and takes the player camera's rendering camera.
    virtual void Init();
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnUpdate() {}

    // Restarts the effect from the beginning (fades cut to 0..Length).
    void Play();
    void Stop();
    // Takes the effect off the manager.
    void Delete();
    void PostUpdate();

protected:
    void Start() override;

    // The camera's transform, or null when there is no camera.
    engine::Transform* CameraTransform() const;
    // An amplitude `a` through the current fade: a (2u^2 - u^3) fading in,
    // a (1 - w)(1 - w^2) fading out, a at full.
    float Faded(float a) const;
    // The fade weight alone (Faded(1)).
    float FadeFactor() const { return Faded(1.f); }
    float DeltaTime() const;

private:
    bool initialised_ = false;
};
