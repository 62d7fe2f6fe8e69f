/*
 * Drives one timed effect from setup to stop. Start or an earlier Play registers and initialises
 * it once; Play then rewinds the clock, and PostUpdate turns elapsed time into a fade state before
 * handing over to the OnUpdate hook. Subclass steps read that state through Faded, so the fade
 * fields must be set before OnUpdate runs.
 */
#include "game/camera/effects/CameraEffect.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Interpolation.h"
#include "game/camera/PlayerCamera.h"

using Game::CameraUtils::Interpolation;

void CameraEffect::Init() {
    initialised_ = true;
    Playing = false;
    if (PlayerCamera* player = PlayerCamera::Instance()) camera = player->camera;
}

void CameraEffect::Start() {
    if (initialised_) return;
    if (EffectManager* manager = EffectManager::Instance()) manager->Register(this);
    Init();
}

void CameraEffect::Play() {
    // Init clears Playing, so this setup has to come before Playing is set below.
    if (!initialised_) {
        if (EffectManager* manager = EffectManager::Instance()) manager->Register(this);
        Init();
    } else if (!camera) {
        if (PlayerCamera* player = PlayerCamera::Instance()) camera = player->camera;
    }
    timeout = 0.f;
    Playing = true;
    // The cut is written back to the fields: Length 0.3 turns a FadeIn of 0.5 into 0.3 for later
    // plays too. The inner max keeps the clamp's bounds ordered when Length is negative.
    FadeIn = std::clamp(FadeIn, 0.f, std::max(Length, 0.f));
    FadeOut = std::clamp(FadeOut, 0.f, std::max(Length, 0.f));
    OnPlay();
}

void CameraEffect::Stop() {
    Playing = false;
    OnStop();
}

void CameraEffect::Delete() {
    if (EffectManager* manager = EffectManager::Instance()) manager->Delete(this);
}

void CameraEffect::PostUpdate() {
    timeout += DeltaTime();
    timeoutNormalized = Length > 0.f ? std::clamp(timeout / Length, 0.f, 1.f) : 1.f;
    fadeState = FadeState::Full;
    if (FadeIn > 0.f) {
        if (timeout < FadeIn) {
            fadeInNormalized = timeout / FadeIn;
            fadeState = FadeState::FadeIn;
        } else {
            fadeInNormalized = 1.f;
        }
    }
    if (FadeOut > 0.f) {
        if (timeout > Length - FadeOut) {
            fadeOutNormalized = (timeout - (Length - FadeOut)) / FadeOut;
            fadeState = FadeState::FadeOut;
        } else {
            fadeOutNormalized = 0.f;
        }
    }
    if (timeout > Length) {
        if (Loop) {
            Play();
        } else {
            Playing = false;
            OnStop();
        }
    }
    OnUpdate();
}

engine::Transform* CameraEffect::CameraTransform() const {
    engine::Camera* cam = camera.get();
    return cam ? &cam->transform() : nullptr;
}

float CameraEffect::Faded(float a) const {
    switch (fadeState) {
        // The curve runs on 1 - u, which gives 2u^2 - u^3: halfway through the fade-in the
        // amplitude is 0.375 a.
        case FadeState::FadeIn: return Interpolation::LerpS3(0.f, a, 1.f - fadeInNormalized);
        case FadeState::FadeOut: return Interpolation::LerpS2(a, 0.f, fadeOutNormalized);
        case FadeState::Full: break;
    }
    return a;
}

float CameraEffect::DeltaTime() const { return engine::Time::deltaTime(); }
