/*
 * Gives the in-world ad SDK the name of the camera's object, before initialising it at start and
 * again on a camera change; a null camera is skipped.
 */
#include "game/services/ads/GadsmeInit.h"

#include "engine/core/objects/GameObject.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/SdkModule.h"

namespace {
void HandOver(engine::Camera* camera) {
    if (camera) engine::SdkModule::Get().inGameAd().SetCamera(camera->gameObject().name);
}
}  // namespace

void GadsmeInit::Start() {
    HandOver(mainCamera.get());
    engine::SdkModule::Get().inGameAd().Initialize();
}

void GadsmeInit::OnGamePhaseChange(engine::Camera* newCamera) { HandOver(newCamera); }
